// Trace statistics: the noise floor against attenuation and RBW, each
// detector's place around the mean power, VBW smoothing, the transmitter's
// power and the shoulders of both profiles against the masks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "sim/model/channel_power.h"
#include "sim/model/limit_line.h"
#include "sim/model/rbw_filter.h"
#include "sim/model/sweep_synth.h"

namespace gpibsim {
namespace {

SweepSettings Noise(Detector det, double att = 30, double rbw = 100e3, double vbw = 100e3) {
  SweepSettings s;
  s.cf_hz = 5005e6;
  s.span_hz = 80e6;
  s.rbw_hz = rbw;
  s.vbw_hz = vbw;
  s.sweep_time_s = 0.5;
  s.att_db = att;
  s.ref_level_dbm = 10;
  s.detector = det;
  s.transmitter.profile = DutProfile::kOff;
  return s;
}

struct Stats {
  double mean;
  double sd;
};

// Over 20 sweeps of 501 points.
Stats TraceStats(const SweepSettings& s) {
  SweepSynth synth;
  Rng rng(11);
  Sweep sweep;
  double sum = 0, sum2 = 0;
  int n = 0;
  for (int k = 0; k < 20; ++k) {
    synth.Synthesize(s, rng, sweep);
    for (double v : sweep.db) {
      sum += v;
      sum2 += v * v;
      ++n;
    }
  }
  const double mean = sum / n;
  return {mean, std::sqrt(sum2 / n - mean * mean)};
}

double NoisePowerDbm(double att, double rbw) {
  return kNoiseFloorDbmHz + att + 10 * std::log10(NoiseBandwidth(rbw));
}

TEST(RbwFilter, IsGaussianWithItsNoiseBandwidth) {
  EXPECT_NEAR(RbwResponse(50e3, 100e3), 0.5, 1e-12);
  EXPECT_NEAR(RbwResponse(-50e3, 100e3), 0.5, 1e-12);
  EXPECT_NEAR(NoiseBandwidth(100e3), 106.45e3, 10);
}

TEST(Detectors, AverageDetectorShowsTheNoisePower) {
  for (double att : {0.0, 30.0, 70.0}) {
    for (double rbw : {10e3, 100e3, 1e6}) {
      SweepSettings s = Noise(Detector::kAvg, att, rbw, rbw);
      s.ref_level_dbm = NoisePowerDbm(att, rbw) + 20;  // keep the floor on screen
      const Stats st = TraceStats(s);
      EXPECT_NEAR(st.mean, NoisePowerDbm(att, rbw), 0.5) << att << " dB, " << rbw << " Hz";
    }
  }
}

TEST(Detectors, PeakAboveSampleAboveNegativePeak) {
  const double power = NoisePowerDbm(30, 100e3);
  const Stats pos = TraceStats(Noise(Detector::kPos));
  const Stats smp = TraceStats(Noise(Detector::kSmp));
  const Stats neg = TraceStats(Noise(Detector::kNeg));
  const Stats nrm = TraceStats(Noise(Detector::kNrm));
  // One exponential sample: 2.5 dB below the power on average, 5.6 dB spread.
  EXPECT_NEAR(smp.mean, power - 2.5, 0.3);
  EXPECT_NEAR(smp.sd, 5.6, 0.4);
  EXPECT_GT(pos.mean, power + 3.0);
  EXPECT_LT(pos.sd, 2.0) << "the peak of many samples varies little";
  EXPECT_LT(neg.mean, power - 10.0);
  // Noise: the normal detector alternates peak and pit.
  EXPECT_GT(nrm.mean, neg.mean + 3.0);
  EXPECT_LT(nrm.mean, pos.mean - 3.0);
  EXPECT_GT(nrm.sd, pos.sd);
}

TEST(Detectors, NarrowerVideoBandwidthShrinksTheScatter) {
  double last_sd = 1e9;
  for (double vbw : {100e3, 30e3, 10e3, 1e3}) {
    const Stats smp = TraceStats(Noise(Detector::kSmp, 30, 100e3, vbw));
    EXPECT_LT(smp.sd, last_sd) << vbw;
    last_sd = smp.sd;
  }
  EXPECT_LT(last_sd, 0.6) << "VBW = RBW / 100";
  // Wider than the RBW, the video filter smooths nothing more.
  EXPECT_NEAR(TraceStats(Noise(Detector::kSmp, 30, 100e3, 1e6)).sd,
              TraceStats(Noise(Detector::kSmp, 30, 100e3, 100e3)).sd, 0.01);
}

TEST(Detectors, TraceIsClippedToTheDisplayRange) {
  SweepSettings s = Noise(Detector::kSmp, 30);
  s.ref_level_dbm = -75;  // noise at -70 dBm is above the top
  SweepSynth synth;
  Rng rng(1);
  Sweep sweep;
  synth.Synthesize(s, rng, sweep);
  EXPECT_LE(*std::max_element(sweep.db.begin(), sweep.db.end()), -65.0);
  s.ref_level_dbm = 40;
  synth.Synthesize(s, rng, sweep);
  EXPECT_GE(*std::min_element(sweep.db.begin(), sweep.db.end()), -60.0);
}

SweepSettings Transmitter(double cf, DutProfile dut, double att = 30) {
  SweepSettings s = Noise(Detector::kAvg, att);
  s.cf_hz = cf;
  s.transmitter.profile = dut;
  return s;
}

TEST(Transmitter, ChannelPowerIsItsOutputPower) {
  SweepSynth synth;
  synth.Prepare(Transmitter(5005e6, DutProfile::kCompliant));
  EXPECT_NEAR(*ChannelPowerDbm(synth.MeanDbm(), 80e6, 100e3, 16.6e6), 15.0, 0.3);
  synth.Prepare(Transmitter(2412e6, DutProfile::kCompliant));
  EXPECT_NEAR(*ChannelPowerDbm(synth.MeanDbm(), 80e6, 100e3, 40e6), 17.0, 0.3);
  synth.Prepare(Transmitter(2412e6, DutProfile::kOff));
  EXPECT_LT(*ChannelPowerDbm(synth.MeanDbm(), 80e6, 100e3, 40e6), -40.0);
}

TEST(Transmitter, OverloadsTheMixerWith10DbOrLessAttenuation) {
  Rng rng(1);
  Sweep sweep;
  for (double cf : {5005e6, 2412e6}) {
    for (double att : {0.0, 10.0, 20.0, 30.0}) {
      SweepSynth synth;
      synth.Synthesize(Transmitter(cf, DutProfile::kCompliant, att), rng, sweep);
      EXPECT_EQ(sweep.overloaded, att <= 10.0) << cf << " Hz, " << att << " dB";
    }
    SweepSynth off;
    off.Synthesize(Transmitter(cf, DutProfile::kOff, 0.0), rng, sweep);
    EXPECT_FALSE(sweep.overloaded);
  }
}

// Mean level relative to the in-band level, against the mask, at every point
// where the transmitter is well above the noise.
struct MaskCase {
  double cf;
  DutProfile dut;
  std::vector<LimitPoint> mask;
  double inner_edge_mhz;  // inside: the flat top
};

double WorstMarginDb(const MaskCase& c, double* at_mhz) {
  SweepSynth synth;
  SweepSettings s = Transmitter(c.cf, c.dut);
  // A low noise floor (the shoulders show down to -65 dBr) with the mixer
  // still well below its compression (at 0 dB it would add its own).
  s.att_db = 20;
  synth.Prepare(s);
  const auto& mean = synth.MeanDbm();
  LimitLine line;
  for (auto p : c.mask) line.Add(p);
  const double ref = *std::max_element(mean.begin(), mean.end());
  const double noise = NoisePowerDbm(0, 100e3);
  double worst = 1e9;
  for (int i = 0; i < kTracePoints; ++i) {
    const double off = PointOffsetHz(i, 80e6);
    if (std::fabs(off) / 1e6 <= c.inner_edge_mhz || mean[i] < noise + 10) continue;
    const double margin = *line.LevelAt(off, LimitSide::kBelow) - (mean[i] - ref);
    if (margin < worst) {
      worst = margin;
      *at_mhz = off / 1e6;
    }
  }
  return worst;
}

const std::vector<LimitPoint> kMaskA = {{-40e6, -40}, {-30e6, -40}, {-20e6, -28}, {-11e6, -20},
                                        {-9e6, 0},    {9e6, 0},     {11e6, -20},  {20e6, -28},
                                        {30e6, -40},  {40e6, -40}};
const std::vector<LimitPoint> kMaskB = {{-40e6, -50}, {-22e6, -50}, {-22e6, -30}, {-11e6, -30},
                                        {-11e6, 0},   {11e6, 0},    {11e6, -30},  {22e6, -30},
                                        {22e6, -50},  {40e6, -50}};

TEST(Transmitter, CompliantShouldersKeepClearOfTheMask) {
  for (const auto& c : {MaskCase{5005e6, DutProfile::kCompliant, kMaskA, 9},
                        MaskCase{2412e6, DutProfile::kCompliant, kMaskB, 11}}) {
    double at = 0;
    EXPECT_GT(WorstMarginDb(c, &at), 4.0) << c.cf << " Hz, worst at " << at << " MHz";
  }
}

TEST(Transmitter, FailingShouldersCrossTheMask) {
  for (const auto& c : {MaskCase{5005e6, DutProfile::kFailing, kMaskA, 9},
                        MaskCase{2412e6, DutProfile::kFailing, kMaskB, 11}}) {
    double at = 0;
    EXPECT_LT(WorstMarginDb(c, &at), -3.0) << c.cf << " Hz, worst at " << at << " MHz";
  }
}

TEST(Transmitter, OfdmAbove4GHzAndDsssBelow) {
  // OFDM: flat over +-8 MHz; DSSS: a main lobe that falls off from the centre.
  SweepSynth synth;
  synth.Prepare(Transmitter(5180e6, DutProfile::kCompliant));
  const auto ofdm = synth.MeanDbm();
  EXPECT_NEAR(ofdm[250 + 25], ofdm[250 + 45], 0.3);  // 4 and 7.2 MHz
  synth.Prepare(Transmitter(2437e6, DutProfile::kCompliant));
  const auto dsss = synth.MeanDbm();
  EXPECT_GT(dsss[250] - dsss[250 + 50], 10.0);  // centre against 8 MHz
}

}  // namespace
}  // namespace gpibsim
