// Detector statistics. A noise-like signal's envelope power in the RBW is
// exponentially distributed about its mean; the video filter averages about
// RBW/VBW such samples (power averaging); a display point spans
// bin_time * min(RBW, VBW) independent video samples, of which the positive
// peak shows the largest and the negative peak the smallest; the average
// detector averages the bin's bin_time * RBW envelope samples.
#include "sim/model/detector_law.h"

#include <algorithm>
#include <cmath>

namespace gpibsim {

double InverseNormal(double p, double q) {
  // Acklam's rational approximation (relative error below 1.2e-9).
  static constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,
                                 -2.759285104469687e+02, 1.383577518672690e+02,
                                 -3.066479806614716e+01, 2.506628277459239e+00};
  static constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02,
                                 -1.556989798598866e+02, 6.680131188771972e+01,
                                 -1.328068155288572e+01};
  static constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01,
                                 -2.400758277161838e+00, -2.549732539343734e+00,
                                 4.374664141464968e+00,  2.938163982698783e+00};
  static constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01,
                                 2.445134137142996e+00, 3.754408661907416e+00};
  constexpr double kLow = 0.02425;
  if (p < kLow) {
    const double t = std::sqrt(-2.0 * std::log(p));
    return (((((c[0] * t + c[1]) * t + c[2]) * t + c[3]) * t + c[4]) * t + c[5]) /
           ((((d[0] * t + d[1]) * t + d[2]) * t + d[3]) * t + 1.0);
  }
  if (q < kLow) {
    const double t = std::sqrt(-2.0 * std::log(q));
    return -(((((c[0] * t + c[1]) * t + c[2]) * t + c[3]) * t + c[4]) * t + c[5]) /
           ((((d[0] * t + d[1]) * t + d[2]) * t + d[3]) * t + 1.0);
  }
  const double x = p - 0.5;
  const double r = x * x;
  return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * x /
         (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0);
}

double MeanPowerQuantile(double k, double p, double q) {
  constexpr double kFloor = 1e-6;  // -60 dB: far below any displayed scatter
  if (k <= 1.0 + 1e-9) return std::max(kFloor, -std::log(q));
  // Wilson-Hilferty: the cube root of a Gamma variable is nearly normal.
  const double z = InverseNormal(p, q);
  const double s = 1.0 / (9.0 * k);
  const double base = 1.0 - s + z * std::sqrt(s);
  return std::max(kFloor, base * base * base);
}

namespace {

float Db(double ratio) {
  return static_cast<float>(10.0 * std::log10(ratio));
}

// Quantiles of the largest of m samples: F^m = u, so F = u^(1/m).
void FillPeak(std::array<float, kLawSteps>& table, double k, double m) {
  for (int j = 0; j < kLawSteps; ++j) {
    const double u = (j + 0.5) / kLawSteps;
    const double q = -std::expm1(std::log(u) / m);
    table[j] = Db(MeanPowerQuantile(k, 1.0 - q, q));
  }
}

// Smallest of m samples: 1 - (1 - F)^m = u, so 1 - F = (1 - u)^(1/m).
void FillPit(std::array<float, kLawSteps>& table, double k, double m) {
  for (int j = 0; j < kLawSteps; ++j) {
    const double u = (j + 0.5) / kLawSteps;
    const double q = std::exp(std::log1p(-u) / m);
    table[j] = Db(MeanPowerQuantile(k, 1.0 - q, q));
  }
}

void FillSingle(std::array<float, kLawSteps>& table, double k) {
  for (int j = 0; j < kLawSteps; ++j) {
    const double p = (j + 0.5) / kLawSteps;
    table[j] = Db(MeanPowerQuantile(k, p, 1.0 - p));
  }
}

}  // namespace

DetectorLaw MakeDetectorLaw(Detector detector, double rbw_hz, double vbw_hz, double bin_time_s) {
  DetectorLaw law;
  law.detector = detector;
  law.video_average = std::max(1.0, rbw_hz / vbw_hz);
  law.per_point = std::max(1.0, bin_time_s * std::min(rbw_hz, vbw_hz));
  law.envelope_per_point = std::max(1.0, bin_time_s * rbw_hz);
  const double k = law.video_average;
  switch (detector) {
    case Detector::kPos:
      FillPeak(law.high, k, law.per_point);
      break;
    case Detector::kNeg:
      FillPit(law.low, k, law.per_point);
      break;
    case Detector::kNrm:
      FillPeak(law.high, k, law.per_point);
      FillPit(law.low, k, law.per_point);
      law.trend_db = law.high[kLawSteps / 2] - law.low[kLawSteps / 2];
      break;
    case Detector::kSmp:
      FillSingle(law.high, k);
      break;
    case Detector::kAvg:
      FillSingle(law.high, std::max(k, law.envelope_per_point));
      break;
  }
  return law;
}

}  // namespace gpibsim
