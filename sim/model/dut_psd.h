// The transmitter under test as a power spectral density at the analyzer's
// mixer: the wanted signal (DSSS, or OFDM of its tone plan), the regrowth
// shoulders its power amplifier's nonlinearity puts beside it, a broadband
// floor, and the analyzer mixer's own compression and intermodulation.
#pragma once

#include "sim/model/mixer.h"
#include "sim/model/transmitter.h"

namespace gpibsim {

class DutSpectrum {
 public:
  // `analyzer_cf_hz`: where the transmitter sits when it has no frequency of
  // its own.
  DutSpectrum(const Transmitter& transmitter, double analyzer_cf_hz,
              const MixerResponse& mixer = MixerResponse{});

  // Density in mW/Hz at absolute frequency `f_hz`.
  double Psd(double f_hz) const;
  // Total power reaching the analyzer input; -inf dBm when off.
  double TotalPowerDbm() const;

  DutProfile Profile() const { return profile_; }
  SignalKind Kind() const { return kind_; }
  double CentreHz() const { return centre_hz_; }
  // How far from the centre the signal and its shoulders reach; beyond
  // it only the flat floor is left.
  double ReachHz() const { return kind_ == SignalKind::kDsss ? 60e6 : 2.5 * width_hz_; }

  // Shape of the wanted signal relative to its in-band reference density
  // (OFDM: the flat top; DSSS: the centre of the main lobe), and the
  // shoulder level in dB relative to the same reference, at offset `df`.
  double MainShape(double df_hz) const;
  double ShoulderDbr(double df_hz) const;

 private:
  double Shoulders(double df_hz) const;  // relative to the reference density

  DutProfile profile_;
  SignalKind kind_;
  double centre_hz_;
  double power_dbm_;
  double inner_hz_ = 0;  // OFDM: the used subcarriers' edges
  double outer_hz_ = 0;
  double roll_hz_ = 0;
  double width_hz_ = 0;  // the width the intermodulation spreads by
  double im3_ = 0;       // third- and fifth-order densities at the centre
  double im5_ = 0;
  double floor_ = 0;
  double gain_ = 1;
  double ref_density_;  // mW/Hz of the in-band reference
};

}  // namespace gpibsim
