// The one simulated bus of the process (kept by the driver's C calls), for
// the library's other exported calls: `use` runs with the bus lock held.
#pragma once

#include <functional>

#include "sim/gpib_bus.h"

namespace gpibsim {

void WithProcessBus(const std::function<void(SimBus&)>& use);

}  // namespace gpibsim
