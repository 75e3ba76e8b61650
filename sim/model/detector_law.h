// What a swept analyzer's detectors show of a noise-like signal (the OFDM and
// DSSS signals and the noise floor all are): the spread of each displayed
// point around the mean power in the RBW, as quantile tables built once per
// setting so that a sweep costs one table look-up per point.
#pragma once

#include <array>

#include "sim/model/random.h"

namespace gpibsim {

enum class Detector { kPos, kNeg, kNrm, kSmp, kAvg };

inline constexpr int kLawSteps = 1024;

struct DetectorLaw {
  Detector detector = Detector::kPos;
  // Offsets in dB from the mean power: `high` for the positive peak (and the
  // sample and average detectors), `low` for the negative peak.
  std::array<float, kLawSteps> high{};
  std::array<float, kLawSteps> low{};
  // Above this change of the mean over one point the normal detector shows
  // the peak instead of alternating (the signal rises or falls through the
  // bin rather than scattering in it).
  double trend_db = 0.0;

  // Video samples averaged per displayed value, independent video samples
  // per point and envelope samples per point.
  double video_average = 1.0;
  double per_point = 1.0;
  double envelope_per_point = 1.0;
};

// `bin_time_s` is the sweep time divided by the number of points.
DetectorLaw MakeDetectorLaw(Detector detector, double rbw_hz, double vbw_hz, double bin_time_s);

// Offset in dB of one displayed point. `rising_db` is the change of the mean
// from the point before to the point after, halved; `index` picks the
// normal detector's alternation.
inline float DrawOffset(const DetectorLaw& law, Rng& rng, int index, double rising_db) {
  const int k = static_cast<int>(rng.Uniform() * kLawSteps);
  if (law.detector == Detector::kNeg) return law.low[k];
  if (law.detector != Detector::kNrm) return law.high[k];
  const bool trend = rising_db > law.trend_db || rising_db < -law.trend_db;
  return (trend || (index % 2) == 0) ? law.high[k] : law.low[k];
}

// Quantile of the standard normal distribution at p (with q = 1 - p given
// separately so that the upper tail keeps its precision).
double InverseNormal(double p, double q);

// Quantile of the mean of `k` independent exponential power samples (a
// Gamma(k)/k variable) at p, q = 1 - p.
double MeanPowerQuantile(double k, double p, double q);

}  // namespace gpibsim
