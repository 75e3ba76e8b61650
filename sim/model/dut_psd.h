// The transmitter under test as a power spectral density: an 802.11a OFDM
// signal above 4 GHz, an 802.11b DSSS signal below, plus the power
// amplifier's regrowth shoulders whose level the profile sets.
#pragma once

#include "sim/model/options.h"

namespace gpibsim {

inline constexpr double kOfdmAboveHz = 4e9;
inline constexpr double kOfdmPowerDbm = 15.0;
inline constexpr double kDsssPowerDbm = 17.0;

class DutSpectrum {
 public:
  DutSpectrum(DutProfile profile, double centre_hz);

  // Density in mW/Hz at absolute frequency `f_hz`.
  double Psd(double f_hz) const;
  // Total power reaching the analyzer input; -inf dBm when off.
  double TotalPowerDbm() const;

  DutProfile Profile() const { return profile_; }

  // Shape of the wanted signal relative to its in-band reference density
  // (OFDM: the flat top; DSSS: the centre of the main lobe), and the
  // shoulder level in dB relative to the same reference, at offset `df`.
  double MainShape(double df_hz) const;
  double ShoulderDbr(double df_hz) const;

 private:
  DutProfile profile_;
  double centre_hz_;
  bool ofdm_;
  double ref_density_;  // mW/Hz of the in-band reference
};

}  // namespace gpibsim
