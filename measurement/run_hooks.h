// What a run needs from the layer that starts it: time, a way to let the
// window handle its pending events, whether the window asked to close, and
// who is told of the run's events.
#pragma once

#include <functional>

#include "clock.h"
#include "run_observer.h"

namespace maskcheck {

// Processes the window's pending events once; called after every bus call
// of a run, after each pass line and once a poll of the averaging wait.
using PumpEvents = std::function<void()>;

struct RunHooks {
  Clock& clock;
  PumpEvents pump_events;
  // True once the window wants to close or the batch run was interrupted:
  // looked at before the reference and before each pass, the run makes no
  // further passes.
  std::function<bool()> stop_requested;
  // Told as each pass starts and once its verdict line is logged.
  RunObservers observers = {};
};

}  // namespace maskcheck
