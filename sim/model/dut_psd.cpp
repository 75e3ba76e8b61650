// Spectrum of the simulated WLAN transmitter.
//
// OFDM: 52 used subcarriers at 312.5 kHz (band edges at +-26.5 subcarriers,
// about 16.6 MHz), raised-cosine band edges one subcarrier wide and a notch at
// the unused DC subcarrier. DSSS: 11 Mchip/s, sinc^2 main lobe through a
// tenth-order transmit low-pass at 7.5 MHz. Shoulders: a level envelope in dB
// relative to the in-band density, interpolated linearly over offset.
#include "sim/model/dut_psd.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace gpibsim {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSubcarrierHz = 312.5e3;
constexpr double kOfdmEdgeHz = 26.5 * kSubcarrierHz;  // 8.28125 MHz
constexpr double kOfdmRollHz = kSubcarrierHz;         // edge transition width
constexpr double kDcNotchDepth = 0.75;
constexpr double kDcNotchSigmaHz = 100e3;
constexpr double kChipRateHz = 11e6;
constexpr double kTxFilterHz = 7.5e6;
constexpr int kTxFilterOrder = 5;  // |H|^2 = 1 / (1 + (f/fc)^(2n))

struct ShoulderPoint {
  double offset_mhz;
  double dbr;
};

// Offsets in MHz, levels in dBr; flat before the first and after the last.
constexpr ShoulderPoint kOfdmCompliant[] = {{8.0, -30}, {11, -34}, {20, -51},
                                            {30, -70},  {40, -75}, {100, -80}};
constexpr ShoulderPoint kOfdmFailing[] = {{8.0, -13}, {11, -15}, {20, -24},
                                          {30, -36},  {40, -45}, {100, -60}};
constexpr ShoulderPoint kDsssCompliant[] = {{11, -42}, {18, -43}, {21, -52}, {23, -58},
                                            {30, -64}, {40, -70}, {100, -80}};
constexpr ShoulderPoint kDsssFailing[] = {{11, -26}, {18, -27}, {22, -36},
                                          {30, -45}, {40, -55}, {100, -70}};

template <std::size_t N>
double Envelope(const ShoulderPoint (&table)[N], double offset_mhz) {
  if (offset_mhz <= table[0].offset_mhz) return table[0].dbr;
  for (std::size_t i = 1; i < N; ++i) {
    if (offset_mhz <= table[i].offset_mhz) {
      const auto& a = table[i - 1];
      const auto& b = table[i];
      return a.dbr + (b.dbr - a.dbr) * (offset_mhz - a.offset_mhz) / (b.offset_mhz - a.offset_mhz);
    }
  }
  return table[N - 1].dbr;
}

double OfdmShape(double df) {
  const double a = std::fabs(df);
  double shape;
  if (a <= kOfdmEdgeHz - kOfdmRollHz / 2) {
    shape = 1.0;
  } else if (a >= kOfdmEdgeHz + kOfdmRollHz / 2) {
    return 0.0;
  } else {
    const double x = (a - (kOfdmEdgeHz - kOfdmRollHz / 2)) / kOfdmRollHz;
    shape = 0.5 * (1.0 + std::cos(kPi * x));
  }
  const double z = df / kDcNotchSigmaHz;
  return shape * (1.0 - kDcNotchDepth * std::exp(-0.5 * z * z));
}

double DsssShape(double df) {
  const double x = df / kChipRateHz;
  const double sinc = x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
  const double r = df / kTxFilterHz;
  const double r2 = r * r;
  double rn = 1.0;
  for (int i = 0; i < kTxFilterOrder; ++i) rn *= r2;
  return sinc * sinc / (1.0 + rn);
}

// Area of the DSSS shape in Hz, integrated once.
double DsssShapeArea() {
  static const double area = [] {
    const double step = 5e3;
    double sum = 0.0;
    for (double f = -60e6; f <= 60e6; f += step) sum += DsssShape(f);
    return sum * step;
  }();
  return area;
}

double OfdmShapeArea() {
  // Raised-cosine edges keep the rectangle's area; the notch is Gaussian.
  return 2.0 * kOfdmEdgeHz - kDcNotchDepth * kDcNotchSigmaHz * std::sqrt(2.0 * kPi);
}

}  // namespace

DutSpectrum::DutSpectrum(DutProfile profile, double centre_hz)
    : profile_(profile), centre_hz_(centre_hz), ofdm_(centre_hz > kOfdmAboveHz) {
  const double power_mw = std::pow(10.0, (ofdm_ ? kOfdmPowerDbm : kDsssPowerDbm) / 10.0);
  ref_density_ = power_mw / (ofdm_ ? OfdmShapeArea() : DsssShapeArea());
}

double DutSpectrum::MainShape(double df_hz) const {
  return ofdm_ ? OfdmShape(df_hz) : DsssShape(df_hz);
}

double DutSpectrum::ShoulderDbr(double df_hz) const {
  const double mhz = std::fabs(df_hz) / 1e6;
  if (profile_ == DutProfile::kFailing) {
    return ofdm_ ? Envelope(kOfdmFailing, mhz) : Envelope(kDsssFailing, mhz);
  }
  return ofdm_ ? Envelope(kOfdmCompliant, mhz) : Envelope(kDsssCompliant, mhz);
}

double DutSpectrum::Psd(double f_hz) const {
  if (profile_ == DutProfile::kOff) return 0.0;
  const double df = f_hz - centre_hz_;
  return ref_density_ * (MainShape(df) + std::pow(10.0, ShoulderDbr(df) / 10.0));
}

double DutSpectrum::TotalPowerDbm() const {
  if (profile_ == DutProfile::kOff) return -std::numeric_limits<double>::infinity();
  return ofdm_ ? kOfdmPowerDbm : kDsssPowerDbm;
}

}  // namespace gpibsim
