// Numerical integration of a spectrum through the Gaussian resolution filter.
#include "sim/model/rbw_filter.h"

#include <algorithm>
#include <cmath>

namespace gpibsim {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLn2 = 0.69314718055994530942;
// Integrate over +-3 RBW (the response is below -100 dB there), in steps no
// coarser than a quarter RBW and no coarser than the spectrum's finest
// features (the OFDM band edge and DC notch, a few hundred kHz).
constexpr double kReachRbw = 3.0;
constexpr double kMaxStepHz = 100e3;
constexpr int kMaxHalfSteps = 120;

}  // namespace

double NoiseBandwidth(double rbw_hz) {
  return rbw_hz * std::sqrt(kPi / (4.0 * kLn2));
}

double RbwResponse(double offset_hz, double rbw_hz) {
  const double x = 2.0 * offset_hz / rbw_hz;
  return std::exp(-kLn2 * x * x);
}

double RbwPower(const DutSpectrum& spectrum, double f_hz, double rbw_hz) {
  if (spectrum.Profile() == DutProfile::kOff) return 0.0;
  const double reach = kReachRbw * rbw_hz;
  const double step_wanted = std::min(0.25 * rbw_hz, kMaxStepHz);
  const int half = std::min(kMaxHalfSteps, static_cast<int>(std::ceil(reach / step_wanted)));
  const double step = reach / half;
  double sum = 0.0;
  for (int j = -half; j <= half; ++j) {
    const double x = j * step;
    sum += spectrum.Psd(f_hz + x) * RbwResponse(x, rbw_hz);
  }
  return sum * step;
}

}  // namespace gpibsim
