// The simulated transmitter matched to the run: when the driver library has
// the simulator's transmitter call, each run first sets it to the chosen
// mask's signal kind and bandwidth at the run's centre frequency (compliant;
// the GPIBSIM_DUT* variables still win over what it sets).
#pragma once

#include "bus/driver_library.h"
#include "measurement/mask_settings.h"
#include "sim/driver/gpibsim_transmitter.h"

namespace maskcheck {

using TransmitterCallFn = int (*)(gpibsim_transmitter*);

// The driver's transmitter call, or null when it has none (a real driver).
TransmitterCallFn FindTransmitterCall(const DriverLibrary& driver);

// The configuration for a run with `settings`. For 11a and 11b the
// simulator's own default transmitter (as before there was a call: its kind
// by the frequency, where it first stood); for any other mask its signal and
// width at the centre frequency, compliant.
gpibsim_transmitter TransmitterFor(const MaskSettings& settings);

// Makes the call for `settings`; nothing when `call` is null.
void ConfigureTransmitter(TransmitterCallFn call, const MaskSettings& settings);

}  // namespace maskcheck
