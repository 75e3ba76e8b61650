// Input mixer: compression by a smooth soft-limiter law, intermodulation
// rising 2 dB (third order) and 4 dB (fifth order) per dB of drive.
#include "sim/model/mixer.h"

#include <algorithm>
#include <cmath>

namespace gpibsim {
namespace {

// Products never stand above the signal itself, however hard the drive.
constexpr double kMaxProductRatio = 0.5;

double FromDb(double db) {
  return std::pow(10.0, db / 10.0);
}

}  // namespace

MixerResponse MixerAt(double mixer_dbm) {
  MixerResponse m;
  if (!std::isfinite(mixer_dbm)) return m;
  // 10 log10(1 + x) with x = 0.259 at the 1 dB compression point.
  const double x = FromDb(mixer_dbm - kMixerCompression1DbDbm - 5.87);
  m.gain = 1.0 / (1.0 + x);
  m.im3 = std::min(kMaxProductRatio, FromDb(2.0 * (mixer_dbm - kMixerIp3Dbm)));
  m.im5 = std::min(kMaxProductRatio, FromDb(4.0 * (mixer_dbm - kMixerIp5Dbm)));
  return m;
}

}  // namespace gpibsim
