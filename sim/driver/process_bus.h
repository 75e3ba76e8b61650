// The one simulated bus of the process (kept by the driver's C calls), for
// the library's other exported calls.
#pragma once

#include "sim/driver/gpib_bus.h"

namespace gpibsim {

SimBus& ProcessBus();

}  // namespace gpibsim
