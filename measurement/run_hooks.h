// What a run needs from the layer that starts it: time, a way to let the
// window handle its pending events, whether the window asked to close, and
// where to report each pass as it starts and ends.
#pragma once

#include <functional>

#include "clock.h"
#include "pass_outcome.h"

namespace maskcheck {

// Processes the window's pending events once.
using PumpEvents = std::function<void()>;

struct RunHooks {
  Clock& clock;
  PumpEvents pump_events;
  // True once the window wants to close: the run makes no further passes.
  std::function<bool()> stop_requested;
  // Called as a pass starts (its number and the pass count) and once its
  // verdict line is logged. Either may be empty.
  std::function<void(int pass, int passes)> pass_started = {};
  std::function<void(const PassOutcome&)> pass_ended = {};
};

}  // namespace maskcheck
