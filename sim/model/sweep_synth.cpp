// Sweep synthesis with its two caches: the RBW-filtered signal (centre, span,
// RBW and transmitter) and the display law (the rest of the settings).
#include "sim/model/sweep_synth.h"

#include <algorithm>
#include <cmath>

#include "sim/model/dut_psd.h"
#include "sim/model/rbw_filter.h"

namespace gpibsim {
namespace {

constexpr double kDisplayRangeDb = 100.0;  // ten divisions of 10 dB
constexpr double kAboveTopDb = 10.0;       // data kept above the top line

bool SameSignal(const SweepSettings& a, const SweepSettings& b) {
  return a.cf_hz == b.cf_hz && a.span_hz == b.span_hz && a.rbw_hz == b.rbw_hz && a.dut == b.dut &&
         a.dut_hz == b.dut_hz;
}

}  // namespace

void SweepSynth::PrepareSignal(const SweepSettings& s) {
  if (signal_key_ && SameSignal(*signal_key_, s)) return;
  const DutSpectrum dut(s.dut, s.dut_hz.value_or(s.cf_hz));
  for (int i = 0; i < kTracePoints; ++i) {
    signal_mw_[i] = RbwPower(dut, s.cf_hz + PointOffsetHz(i, s.span_hz), s.rbw_hz);
  }
  mixer_dbm_ = dut.TotalPowerDbm() - s.att_db;
  signal_key_ = s;
  display_key_.reset();
}

void SweepSynth::PrepareDisplay(const SweepSettings& s) {
  if (display_key_ && *display_key_ == s) return;
  const double noise_mw =
      std::pow(10.0, (kNoiseFloorDbmHz + s.att_db) / 10.0) * NoiseBandwidth(s.rbw_hz);
  for (int i = 0; i < kTracePoints; ++i) {
    mean_dbm_[i] = 10.0 * std::log10(signal_mw_[i] + noise_mw);
  }
  for (int i = 0; i < kTracePoints; ++i) {
    const double before = mean_dbm_[std::max(0, i - 1)];
    const double after = mean_dbm_[std::min(kTracePoints - 1, i + 1)];
    rising_db_[i] = 0.5 * (after - before);
  }
  law_ = MakeDetectorLaw(s.detector, s.rbw_hz, s.vbw_hz, s.sweep_time_s / kTracePoints);
  const DutSpectrum dut(s.dut, s.dut_hz.value_or(s.cf_hz));
  mixer_dbm_ = dut.TotalPowerDbm() - s.att_db;
  display_key_ = s;
}

void SweepSynth::Prepare(const SweepSettings& settings) {
  PrepareSignal(settings);
  PrepareDisplay(settings);
}

void SweepSynth::Synthesize(const SweepSettings& settings, Rng& rng, Sweep& out) {
  Prepare(settings);
  const double top = settings.ref_level_dbm + kAboveTopDb;
  const double bottom = settings.ref_level_dbm - kDisplayRangeDb;
  for (int i = 0; i < kTracePoints; ++i) {
    const double v = mean_dbm_[i] + DrawOffset(law_, rng, i, rising_db_[i]);
    out.db[i] = std::clamp(v, bottom, top);
  }
  out.overloaded = mixer_dbm_ > 0.0;
}

}  // namespace gpibsim
