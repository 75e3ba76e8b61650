// The analyzer's input mixer: the level at which "IF OVLD" shows, its gain
// compression above the 1 dB compression point and the third- and
// fifth-order intermodulation it adds on the signal's shoulders.
#pragma once

namespace gpibsim {

inline constexpr double kMixerOverloadDbm = 0.0;  // "IF OVLD" above this
inline constexpr double kMixerCompression1DbDbm = 3.0;
inline constexpr double kMixerIp3Dbm = 13.0;  // input third-order intercept
inline constexpr double kMixerIp5Dbm = 10.0;  // input fifth-order intercept

struct MixerResponse {
  double gain = 1.0;  // power gain (below 1 once it compresses)
  // Intermodulation densities at the signal's centre, relative to the
  // signal's in-band density (power ratios).
  double im3 = 0.0;
  double im5 = 0.0;
};

// The mixer driven by a signal of total power `mixer_dbm`.
MixerResponse MixerAt(double mixer_dbm);

}  // namespace gpibsim
