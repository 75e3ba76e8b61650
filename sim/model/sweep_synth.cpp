// Sweep synthesis with its two caches: the RBW-filtered signal (centre, span,
// RBW and transmitter) and the display law (the rest of the settings).
#include "sim/model/sweep_synth.h"

#include <algorithm>
#include <cmath>

#include "sim/model/dut_psd.h"
#include "sim/model/mixer.h"
#include "sim/model/rbw_filter.h"

namespace gpibsim {
namespace {

constexpr double kDisplayRangeDb = 100.0;  // ten divisions of 10 dB
constexpr double kAboveTopDb = 10.0;       // data kept above the top line

// A point wider than this many RBWs shows what its detector makes of every
// frequency it covers, sampled at most this many times.
constexpr double kWidePointRbw = 2.0;
constexpr int kMaxPointSamples = 48;

bool SameSignal(const SweepSettings& a, const SweepSettings& b) {
  // The attenuation sets the mixer's drive, and so its distortion.
  return a.cf_hz == b.cf_hz && a.span_hz == b.span_hz && a.rbw_hz == b.rbw_hz &&
         a.att_db == b.att_db && a.transmitter == b.transmitter;
}

// The transmitter as the mixer shows it at this attenuation.
DutSpectrum AtMixer(const SweepSettings& s, double* mixer_dbm) {
  const DutSpectrum input(s.transmitter, s.cf_hz);
  *mixer_dbm = input.TotalPowerDbm() - s.att_db;
  return DutSpectrum(s.transmitter, s.cf_hz, MixerAt(*mixer_dbm));
}

}  // namespace

void SweepSynth::PrepareSignal(const SweepSettings& s) {
  if (signal_key_ && SameSignal(*signal_key_, s)) return;
  const DutSpectrum dut = AtMixer(s, &mixer_dbm_);
  const double spacing = s.span_hz / (kTracePoints - 1);
  const int samples =
      spacing > kWidePointRbw * s.rbw_hz
          ? std::min(kMaxPointSamples, static_cast<int>(std::ceil(spacing / (0.5 * s.rbw_hz))))
          : 1;
  // Beyond this the transmitter shows only its flat floor.
  const double reach = dut.ReachHz() + 3.0 * s.rbw_hz + spacing;
  for (int i = 0; i < kTracePoints; ++i) {
    const double f = s.cf_hz + PointOffsetHz(i, s.span_hz);
    signal_mw_[i] = RbwPower(dut, f, s.rbw_hz);
    double high = signal_mw_[i], low = signal_mw_[i], sum = 0.0;
    if (samples > 1 && std::fabs(f - dut.CentreHz()) < reach) {
      for (int k = 0; k < samples; ++k) {
        const double p = RbwPower(dut, f + ((k + 0.5) / samples - 0.5) * spacing, s.rbw_hz);
        high = std::max(high, p);
        low = std::min(low, p);
        sum += p;
      }
    } else {
      sum = signal_mw_[i] * samples;
    }
    signal_high_mw_[i] = high;
    signal_low_mw_[i] = low;
    signal_mean_mw_[i] = sum / samples;
  }
  signal_key_ = s;
  display_key_.reset();
}

void SweepSynth::PrepareDisplay(const SweepSettings& s) {
  if (display_key_ && *display_key_ == s) return;
  const double noise_mw =
      std::pow(10.0, (kNoiseFloorDbmHz + s.att_db) / 10.0) * NoiseBandwidth(s.rbw_hz);
  // What the point's detector makes of the frequencies it covers: the
  // highest for the peak detectors, the lowest for the negative peak, the
  // mean for the average, the point's own frequency for the sample.
  const TraceData* shown = &signal_mw_;
  switch (s.detector) {
    case Detector::kPos:
    case Detector::kNrm:
      shown = &signal_high_mw_;
      break;
    case Detector::kNeg:
      shown = &signal_low_mw_;
      break;
    case Detector::kAvg:
      shown = &signal_mean_mw_;
      break;
    case Detector::kSmp:
      break;
  }
  for (int i = 0; i < kTracePoints; ++i) {
    mean_dbm_[i] = 10.0 * std::log10((*shown)[i] + noise_mw);
    average_dbm_[i] = 10.0 * std::log10(signal_mean_mw_[i] + noise_mw);
  }
  for (int i = 0; i < kTracePoints; ++i) {
    const double before = mean_dbm_[std::max(0, i - 1)];
    const double after = mean_dbm_[std::min(kTracePoints - 1, i + 1)];
    rising_db_[i] = 0.5 * (after - before);
  }
  law_ = MakeDetectorLaw(s.detector, s.rbw_hz, s.vbw_hz, s.sweep_time_s / kTracePoints);
  if (s.detector == Detector::kNrm) {
    // The normal detector shows the pit of a point it does not rise or fall
    // through on odd points.
    for (int i = 1; i < kTracePoints; i += 2) {
      const double low = 10.0 * std::log10(signal_low_mw_[i] + noise_mw);
      if (rising_db_[i] <= law_.trend_db && rising_db_[i] >= -law_.trend_db) mean_dbm_[i] = low;
    }
  }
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
  out.mean_db = average_dbm_;
  out.overloaded = mixer_dbm_ > kMixerOverloadDbm;
}

}  // namespace gpibsim
