// What a run needs from the layer that starts it: time, a way to let the
// window handle its pending events, and whether the window asked to close.
#pragma once

#include <functional>

#include "clock.h"

namespace maskcheck {

// Processes the window's pending events once.
using PumpEvents = std::function<void()>;

struct RunHooks {
  Clock& clock;
  PumpEvents pump_events;
  // True once the window wants to close: the run makes no further passes.
  std::function<bool()> stop_requested;
};

}  // namespace maskcheck
