// Spectrum of the simulated WLAN transmitter.
//
// OFDM: the used subcarriers as a flat top with raised-cosine edges one
// subcarrier wide (802.11a/g: 52 tones at 312.5 kHz, edges at +-26.5
// subcarriers, about 16.6 MHz, with a notch at the unused DC subcarrier).
// DSSS: 11 Mchip/s, sinc^2 main lobe through a tenth-order transmit low-pass
// at 7.5 MHz. Shoulders: the power amplifier's third- and fifth-order
// intermodulation of a noise-like signal, whose spectra are the signal's
// spectrum convolved with itself three and five times (for a flat top of
// width B: the Irwin-Hall densities, out to +-1.5 B and +-2.5 B), scaled by
// how hard the amplifier is driven, over a broadband floor.
#include "sim/model/dut_psd.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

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

// The amplifier's condition: intermodulation densities at the centre and the
// floor, in dB relative to the in-band density. A compliant transmitter
// runs some 10 dB below its amplifier's compression, a failing one 2.5 dB
// (third order rises 2 dB, fifth order 4 dB per dB of drive).
struct Amplifier {
  double im3_dbr;
  double im5_dbr;
  double floor_dbr;
};
constexpr Amplifier kOfdmCompliant{-28, -54, -80};
constexpr Amplifier kOfdmFailing{-13, -24, -70};
constexpr Amplifier kDsssCompliant{-32, -60, -80};
constexpr Amplifier kDsssFailing{-19, -20, -70};

double FromDb(double db) {
  return std::pow(10.0, db / 10.0);
}

double LegacyOfdmShape(double df) {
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

double LegacyOfdmArea() {
  // Raised-cosine edges keep the rectangle's area; the notch is Gaussian.
  return 2.0 * kOfdmEdgeHz - kDcNotchDepth * kDcNotchSigmaHz * std::sqrt(2.0 * kPi);
}

// A raised-cosine step from 0 (below edge - roll/2) to 1 (above edge + roll/2).
double RisingEdge(double a, double edge, double roll) {
  if (a <= edge - roll / 2) return 0.0;
  if (a >= edge + roll / 2) return 1.0;
  return 0.5 * (1.0 - std::cos(kPi * (a - (edge - roll / 2)) / roll));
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

// Irwin-Hall densities of 3 and 5 uniform variables about their middle,
// 1 there: the self-convolutions of a flat top of width 1 at offset x.
double FlatTopCubed(double x) {
  const double u = std::fabs(x) + 1.5;
  if (u >= 3.0) return 0.0;
  const double f = u < 2.0 ? (-2.0 * u * u + 6.0 * u - 3.0) / 2.0 : (3.0 - u) * (3.0 - u) / 2.0;
  return f / 0.75;
}

double FlatTopFifth(double x) {
  const double u = std::fabs(x) + 2.5;
  if (u >= 5.0) return 0.0;
  static constexpr double kBinomial[] = {1, 5, 10, 10, 5, 1};
  double sum = 0.0;
  for (int k = 0; k <= static_cast<int>(u); ++k) {
    const double d = u - k;
    sum += ((k % 2) != 0 ? -1.0 : 1.0) * kBinomial[k] * d * d * d * d;
  }
  return sum / 24.0 / (115.0 / 192.0);
}

// The DSSS shape convolved with itself three and five times, each 1 at the
// centre, tabulated once on a 200 kHz grid (fine beside a shape 15 MHz wide).
struct DsssProducts {
  static constexpr double kStepHz = 200e3;
  std::vector<double> third, fifth;  // from the centre outwards

  DsssProducts() {
    constexpr int kHalf = 60;  // the shape over +-12 MHz
    std::vector<double> shape(2 * kHalf + 1);
    for (int i = 0; i <= 2 * kHalf; ++i) shape[i] = DsssShape((i - kHalf) * kStepHz);
    const auto convolve = [](const std::vector<double>& a, const std::vector<double>& b) {
      std::vector<double> r(a.size() + b.size() - 1, 0.0);
      for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) r[i + j] += a[i] * b[j];
      return r;
    };
    const auto s2 = convolve(shape, shape);
    const auto s3 = convolve(s2, shape);
    const auto s5 = convolve(s3, s2);
    const auto half = [](const std::vector<double>& s) {
      const std::size_t c = s.size() / 2;
      std::vector<double> h(s.begin() + static_cast<std::ptrdiff_t>(c), s.end());
      const double top = h[0];
      for (double& v : h) v /= top;
      return h;
    };
    third = half(s3);
    fifth = half(s5);
  }

  static double At(const std::vector<double>& table, double df) {
    const double x = std::fabs(df) / kStepHz;
    const auto i = static_cast<std::size_t>(x);
    if (i + 1 >= table.size()) return 0.0;
    const double t = x - static_cast<double>(i);
    return table[i] + (table[i + 1] - table[i]) * t;
  }
};

const DsssProducts& Dsss() {
  static const DsssProducts products;
  return products;
}

}  // namespace

DutSpectrum::DutSpectrum(const Transmitter& transmitter, double analyzer_cf_hz,
                         const MixerResponse& mixer)
    : profile_(transmitter.profile),
      centre_hz_(transmitter.hz.value_or(analyzer_cf_hz)),
      gain_(mixer.gain) {
  kind_ = KindAt(transmitter, centre_hz_);
  power_dbm_ = PowerDbmAt(transmitter, centre_hz_);
  double area = 0.0;
  if (kind_ == SignalKind::kDsss) {
    area = DsssShapeArea();
  } else if (kind_ == SignalKind::kOfdmLegacy ||
             !OfdmEdges(kind_, transmitter.bandwidth_hz, &inner_hz_, &outer_hz_, &roll_hz_)) {
    kind_ = SignalKind::kOfdmLegacy;
    area = LegacyOfdmArea();
    width_hz_ = 2.0 * kOfdmEdgeHz;
  } else {
    area = 2.0 * (outer_hz_ - inner_hz_);  // raised-cosine edges keep the area
    width_hz_ = 2.0 * outer_hz_;
  }
  ref_density_ = FromDb(power_dbm_) / area;
  const bool dsss = kind_ == SignalKind::kDsss;
  const bool failing = profile_ == DutProfile::kFailing;
  const Amplifier& amp =
      dsss ? (failing ? kDsssFailing : kDsssCompliant) : (failing ? kOfdmFailing : kOfdmCompliant);
  im3_ = FromDb(amp.im3_dbr) + mixer.im3;
  im5_ = FromDb(amp.im5_dbr) + mixer.im5;
  floor_ = FromDb(amp.floor_dbr);
}

double DutSpectrum::MainShape(double df_hz) const {
  switch (kind_) {
    case SignalKind::kDsss:
      return DsssShape(df_hz);
    case SignalKind::kOfdmLegacy:
      return LegacyOfdmShape(df_hz);
    default: {
      const double a = std::fabs(df_hz);
      return RisingEdge(a, inner_hz_, roll_hz_) * (1.0 - RisingEdge(a, outer_hz_, roll_hz_));
    }
  }
}

double DutSpectrum::Shoulders(double df_hz) const {
  double im;
  if (kind_ == SignalKind::kDsss) {
    im =
        im3_ * DsssProducts::At(Dsss().third, df_hz) + im5_ * DsssProducts::At(Dsss().fifth, df_hz);
  } else {
    const double x = df_hz / width_hz_;
    im = im3_ * FlatTopCubed(x) + im5_ * FlatTopFifth(x);
  }
  return im + floor_;
}

double DutSpectrum::ShoulderDbr(double df_hz) const {
  return 10.0 * std::log10(Shoulders(df_hz));
}

double DutSpectrum::Psd(double f_hz) const {
  if (profile_ == DutProfile::kOff) return 0.0;
  const double df = f_hz - centre_hz_;
  return gain_ * ref_density_ * (MainShape(df) + Shoulders(df));
}

double DutSpectrum::TotalPowerDbm() const {
  if (profile_ == DutProfile::kOff) return -std::numeric_limits<double>::infinity();
  return power_dbm_;
}

}  // namespace gpibsim
