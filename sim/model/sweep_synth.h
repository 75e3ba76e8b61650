// Synthesis of one sweep: the transmitter's spectrum seen through the RBW
// filter plus the noise floor, with each point drawn from the detector's law.
// Everything that depends only on the settings is cached, so a sweep with
// unchanged settings costs one random draw and one table look-up per point.
#pragma once

#include <array>
#include <optional>

#include "sim/model/detector_law.h"
#include "sim/model/random.h"
#include "sim/model/transmitter.h"

namespace gpibsim {

inline constexpr int kTracePoints = 501;
inline constexpr double kNoiseFloorDbmHz = -150.0;  // at 0 dB attenuation

using TraceData = std::array<double, kTracePoints>;

struct SweepSettings {
  double cf_hz = 0;
  double span_hz = 0;
  double rbw_hz = 0;
  double vbw_hz = 0;
  double sweep_time_s = 0;
  double att_db = 0;
  double ref_level_dbm = 0;
  Detector detector = Detector::kPos;
  Transmitter transmitter;  // without a frequency: it sits on cf_hz

  bool operator==(const SweepSettings&) const = default;
};

// Offset of point `i` from the centre frequency.
inline double PointOffsetHz(int i, double span_hz) {
  return (i - (kTracePoints - 1) / 2) * (span_hz / (kTracePoints - 1));
}

struct Sweep {
  TraceData db{};
  bool overloaded = false;  // the mixer level was above 0 dBm
  // The mean power at each point as an average (power) detector over many
  // samples shows it, whatever the trace's detector: what the channel-power
  // function integrates.
  TraceData mean_db{};
};

class SweepSynth {
 public:
  void Synthesize(const SweepSettings& settings, Rng& rng, Sweep& out);

  // Mean power in the RBW at each point (signal plus noise), in dBm, for the
  // settings of the last call to Prepare or Synthesize.
  const TraceData& MeanDbm() const { return mean_dbm_; }
  void Prepare(const SweepSettings& settings);

 private:
  void PrepareSignal(const SweepSettings& s);
  void PrepareDisplay(const SweepSettings& s);

  std::optional<SweepSettings> signal_key_;
  std::optional<SweepSettings> display_key_;
  // RBW-filtered transmitter power at each point: at its centre, and the
  // largest, smallest and mean over the frequencies the point covers (they
  // differ once the point is wider than the RBW).
  TraceData signal_mw_{};
  TraceData signal_high_mw_{};
  TraceData signal_low_mw_{};
  TraceData signal_mean_mw_{};
  TraceData average_dbm_{};
  TraceData mean_dbm_{};
  std::array<double, kTracePoints> rising_db_{};
  DetectorLaw law_;
  double mixer_dbm_ = 0;
};

}  // namespace gpibsim
