// Whether two snapshots of the analyzer's screen show the same thing, so the
// screen window repaints only when the picture can have changed.
#pragma once

#include "sim/screen/gpibsim_screen.h"

namespace maskcheck {

// By the change count where both snapshots have one (version 2 on), else by
// the contents of the first layout.
bool SameScreen(const gpibsim_screen& a, const gpibsim_screen& b);

}  // namespace maskcheck
