// The analyzer's resolution filter: a Gaussian power response with the RBW
// as its -3 dB width, and the power it passes from a spectrum.
#pragma once

#include "sim/model/dut_psd.h"

namespace gpibsim {

// Equivalent noise bandwidth of the Gaussian filter (about 1.065 RBW).
double NoiseBandwidth(double rbw_hz);

// Power response at `offset_hz` from the filter's centre (1 at the centre,
// 0.5 at +-RBW/2).
double RbwResponse(double offset_hz, double rbw_hz);

// Power in mW that the filter tuned to `f_hz` passes from `spectrum`.
double RbwPower(const DutSpectrum& spectrum, double f_hz, double rbw_hz);

}  // namespace gpibsim
