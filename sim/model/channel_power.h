// Channel power from a trace: the power of the trace points inside the
// integration width around the centre, each weighted by its share of the
// RBW's noise bandwidth.
#pragma once

#include <optional>

#include "sim/model/sweep_synth.h"

namespace gpibsim {

// dBm; none when no trace point lies inside the width.
std::optional<double> ChannelPowerDbm(const TraceData& trace, double span_hz, double rbw_hz,
                                      double width_hz);

}  // namespace gpibsim
