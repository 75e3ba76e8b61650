// The analyzer's screen as the C snapshot struct: its settings, trace A,
// limit line A as the judgement interprets it, the marker, the judgement
// and the worst margin of the trace to the line.
#pragma once

#include "sim/model/analyzer.h"
#include "sim/screen/gpibsim_screen.h"

namespace gpibsim {

// Fills every field of the version 1 layout (and sets `version` to 1).
void FillScreen(const Analyzer& analyzer, gpibsim_screen& screen);

}  // namespace gpibsim
