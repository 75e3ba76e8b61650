// The analyzer's screen as the C snapshot struct: its settings, trace A,
// limit line A as the judgement interprets it, the marker, the judgement
// and the worst margin of the trace to the line.
#pragma once

#include "sim/model/analyzer.h"
#include "sim/screen/gpibsim_screen.h"

namespace gpibsim {

// Fills the fields of layout `layout` (1 up to GPIBSIM_SCREEN_VERSION) and
// nothing beyond them, and sets `version` to it.
void FillScreen(const Analyzer& analyzer, gpibsim_screen& screen, unsigned layout);
// The newest layout.
inline void FillScreen(const Analyzer& analyzer, gpibsim_screen& screen) {
  FillScreen(analyzer, screen, GPIBSIM_SCREEN_VERSION);
}

}  // namespace gpibsim
