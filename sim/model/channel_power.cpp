// Channel power integration over the trace.
#include "sim/model/channel_power.h"

#include <cmath>

#include "sim/model/rbw_filter.h"

namespace gpibsim {

std::optional<double> ChannelPowerDbm(const TraceData& trace, double span_hz, double rbw_hz,
                                      double width_hz) {
  const double spacing = span_hz / (kTracePoints - 1);
  double sum_mw = 0.0;
  int used = 0;
  for (int i = 0; i < kTracePoints; ++i) {
    if (std::fabs(PointOffsetHz(i, span_hz)) > width_hz / 2) continue;
    sum_mw += std::pow(10.0, trace[i] / 10.0);
    ++used;
  }
  if (used == 0) return std::nullopt;
  return 10.0 * std::log10(sum_mw * spacing / NoiseBandwidth(rbw_hz));
}

}  // namespace gpibsim
