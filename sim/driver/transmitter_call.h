// The transmitter's configuration call (gpibsim_transmitter.h) carried out
// on one bus: the process's own, or the shared bench's for a client.
#pragma once

#include "sim/driver/gpib_bus.h"
#include "sim/driver/gpibsim_transmitter.h"

namespace gpibsim {

// 0, -1 or -2 as gpibsim_transmitter_configure; fills the out fields.
int ConfigureTransmitterOn(SimBus& bus, gpibsim_transmitter* transmitter);

}  // namespace gpibsim
