// The transmitter under test as the analyzer's input sees it: its signal
// kind, channel bandwidth, frequency, power and power-amplifier condition.
// A configuration says only what was chosen (by the environment or by the
// simulator's configuration call); Resolve fills in the rest.
#pragma once

#include <optional>

namespace gpibsim {

enum class DutProfile { kCompliant, kFailing, kOff };

// DSSS: 802.11b, 11 Mchip/s. The OFDM kinds differ in their tone plans:
// legacy 802.11a/g (52 tones at 312.5 kHz), HT/VHT (802.11n/ac, 312.5 kHz)
// and HE/EHT (802.11ax/be, 78.125 kHz).
enum class SignalKind { kDsss, kOfdmLegacy, kOfdmHt, kOfdmHe };

// Signal kinds on their own, without a frequency: OFDM above this, DSSS below.
inline constexpr double kOfdmAboveHz = 4e9;
inline constexpr double kOfdmPowerDbm = 15.0;
inline constexpr double kDsssPowerDbm = 17.0;

struct TransmitterConfig {
  std::optional<DutProfile> profile;
  std::optional<double> hz;            // none: the first centre frequency set
  std::optional<SignalKind> kind;      // none: OFDM above 4 GHz, DSSS below
  std::optional<double> bandwidth_hz;  // OFDM channel width; none: 20 MHz
  std::optional<double> power_dbm;     // none: +15 dBm OFDM, +17 dBm DSSS

  // Each field that `over` has replaces this one's.
  TransmitterConfig Overlaid(const TransmitterConfig& over) const;
  bool operator==(const TransmitterConfig&) const = default;
};

// Everything decided: what the sweep synthesis uses.
struct Transmitter {
  DutProfile profile = DutProfile::kCompliant;
  std::optional<double> hz;  // none: sits on the analyzer's centre frequency
  SignalKind kind = SignalKind::kOfdmLegacy;
  bool kind_follows_hz = true;  // the kind is chosen by the frequency
  double bandwidth_hz = 20e6;
  double power_dbm = kOfdmPowerDbm;
  bool power_default = true;  // the kind's own power

  bool operator==(const Transmitter&) const = default;
};

// The transmitter of `config`, placed at `hz` when it names no frequency of
// its own (none: on the centre frequency).
Transmitter Resolve(const TransmitterConfig& config, std::optional<double> fallback_hz);

// The kind at `centre_hz` (and its power) when the kind follows the frequency.
SignalKind KindAt(const Transmitter& t, double centre_hz);
double PowerDbmAt(const Transmitter& t, double centre_hz);

// A bandwidth this kind of signal has: DSSS 22 MHz (taken as given), legacy
// 20 MHz, HT/VHT 20/40/80/160 MHz, HE/EHT 20/40/80/160/320 MHz.
bool ValidBandwidth(SignalKind kind, double bandwidth_hz);

// Width occupied by the used subcarriers (DSSS: the 22 MHz channel).
double OccupiedWidthHz(SignalKind kind, double bandwidth_hz);

}  // namespace gpibsim

namespace gpibsim {

// The edges of the used subcarriers of an OFDM signal (from the centre) and
// the subcarrier spacing; false when the kind has no such bandwidth.
bool OfdmEdges(SignalKind kind, double bandwidth_hz, double* inner_hz, double* outer_hz,
               double* spacing_hz);

}  // namespace gpibsim
