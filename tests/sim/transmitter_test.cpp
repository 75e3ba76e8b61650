// The simulated transmitter: its own frequency (the first centre set, the
// environment, the configuration), its signals and widths, shoulders that
// fail by amplifier intermodulation, the mixer's compression at 0 dB
// attenuation, channel power as the transmitter's power, and points wider
// than the RBW.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "analyzer_driver.h"
#include "sim/model/channel_power.h"
#include "sim/model/limit_line.h"
#include "sim/model/sweep_synth.h"

namespace gpibsim {
namespace {

using testing::AnalyzerDriver;

int PeakIndex(const TraceData& t) {
  return static_cast<int>(std::max_element(t.begin(), t.end()) - t.begin());
}

const std::vector<std::string> kView = {"IP",      "SI",      "SP 80MZ", "RB 100KZ",
                                        "VB 30KZ", "AT 30DB", "DET POS"};

TEST(TransmitterFrequency, StaysAtTheFirstCentreSet) {
  AnalyzerDriver d;
  d.WriteAll(kView);
  d.WriteAll({"CF 5180MZ", "TS"});
  d.Wait(1.0);
  EXPECT_NEAR(PointOffsetHz(PeakIndex(d.Model().TraceA().Data()), 80e6), 0.0, 9e6);
  // Mistuned by 20 MHz: the signal shows 20 MHz below the centre.
  d.WriteAll({"IP", "CF 5200MZ", "SI", "SP 80MZ", "RB 100KZ", "VB 30KZ", "AT 30DB", "TS"});
  d.Wait(1.0);
  const TraceData& t = d.Model().TraceA().Data();
  EXPECT_NEAR(PointOffsetHz(PeakIndex(t), 80e6), -20e6, 9e6);
  EXPECT_LT(t[250 + 75], t[PeakIndex(t)] - 30);  // +12 MHz: nothing there
}

TEST(TransmitterFrequency, TheEnvironmentAndTheCallPlaceIt) {
  SimOptions options;
  options.transmitter.hz = 5190e6;
  AnalyzerDriver d(options);
  d.WriteAll(kView);
  d.WriteAll({"CF 5180MZ", "TS"});
  d.Wait(1.0);
  EXPECT_NEAR(PointOffsetHz(PeakIndex(d.Model().TraceA().Data()), 80e6), 10e6, 9e6);
  EXPECT_EQ(d.Model().CurrentTransmitter().hz, 5190e6);
  // The call moves it where the environment says nothing.
  TransmitterConfig call;
  call.hz = 5170e6;
  call.profile = DutProfile::kFailing;
  d.Model().SetTransmitterConfig(call);
  EXPECT_EQ(d.Model().CurrentTransmitter().hz, 5190e6);
  EXPECT_EQ(d.Model().CurrentTransmitter().profile, DutProfile::kFailing);
  d.Model().Configure(SimOptions{});
  EXPECT_EQ(d.Model().CurrentTransmitter().hz, 5170e6);
}

// The analyzer's view of a transmitter: a span of four channel widths.
SweepSettings View(const Transmitter& t, double cf, double span, double att = 20) {
  SweepSettings s;
  s.cf_hz = cf;
  s.span_hz = span;
  s.rbw_hz = 100e3;
  s.vbw_hz = 30e3;
  s.sweep_time_s = 0.5;
  s.att_db = att;
  s.ref_level_dbm = 0;
  s.detector = Detector::kAvg;
  s.transmitter = t;
  return s;
}

struct SignalCase {
  SignalKind kind;
  double bw_mhz;
  double occupied_mhz;  // from the used subcarriers
  double null_mhz;      // the unused subcarriers at the centre
  double top_mhz;       // the mask's 0 dBr edge, and its -20, -28, -40 dBr points
  double m20_mhz;
};

// Tone plans: HT20 -28..28, HT40 -58..58, VHT80 -122..122, VHT160
// -250..250 at 312.5 kHz; HE20 -122..122, HE40 -244..244, HE80 -500..500,
// HE160 -1012..1012, EHT320 -2036..2036 at 78.125 kHz; plus half a
// subcarrier each side.
const SignalCase kSignals[] = {
    {SignalKind::kOfdmLegacy, 20, 16.5625, 0, 9, 11},
    {SignalKind::kOfdmHt, 20, 17.8125, 0.3125, 9, 11},
    {SignalKind::kOfdmHt, 40, 36.5625, 0.9375, 19, 21},
    {SignalKind::kOfdmHt, 80, 76.5625, 0.9375, 39, 41},
    {SignalKind::kOfdmHt, 160, 156.5625, 3.4375, 79, 81},
    {SignalKind::kOfdmHe, 20, 19.140625, 0.234375, 9.75, 10.5},
    {SignalKind::kOfdmHe, 40, 38.203125, 0.390625, 19.5, 20.5},
    {SignalKind::kOfdmHe, 80, 78.203125, 0.390625, 39.5, 40.5},
    {SignalKind::kOfdmHe, 160, 158.203125, 1.796875, 79.5, 80.5},
    {SignalKind::kOfdmHe, 320, 318.203125, 1.796875, 159.5, 160.5},
};

Transmitter Tx(const SignalCase& c, DutProfile profile) {
  TransmitterConfig config;
  config.kind = c.kind;
  config.bandwidth_hz = c.bw_mhz * 1e6;
  config.profile = profile;
  config.hz = 6105e6;
  return Resolve(config, std::nullopt);
}

// The worst margin (dB) of the mean spectrum against the mask's pattern
// (0 dBr to the top edge, -20 dBr, -28 dBr at BW, -40 dBr from 1.5 BW), the
// in-band maximum as 0 dBr, where the signal stands above the noise.
// With `only_mhz` set: the margin at the point nearest that offset alone.
double WorstMargin(const SignalCase& c, DutProfile profile, double* at_mhz, double only_mhz = 0) {
  const double bw = c.bw_mhz * 1e6;
  const double span = 4 * bw;
  SweepSynth synth;
  synth.Prepare(View(Tx(c, profile), 6105e6, span));
  const TraceData& mean = synth.MeanDbm();
  LimitLine line;
  for (const double sign : {-1.0, 1.0}) {
    for (const LimitPoint p :
         {LimitPoint{2 * bw, -40}, LimitPoint{1.5 * bw, -40}, LimitPoint{bw, -28},
          LimitPoint{c.m20_mhz * 1e6, -20}, LimitPoint{c.top_mhz * 1e6, 0}}) {
      line.Add({sign * p.offset_hz, p.level_db});
    }
  }
  std::vector<LimitPoint> sorted(line.Points().begin(), line.Points().end());
  std::sort(sorted.begin(), sorted.end(),
            [](const LimitPoint& a, const LimitPoint& b) { return a.offset_hz < b.offset_hz; });
  LimitLine ordered;
  for (const auto& p : sorted) ordered.Add(p);
  const double ref = *std::max_element(mean.begin(), mean.end());
  const double noise = mean[0];
  double worst = 1e9;
  for (int i = 0; i < kTracePoints; ++i) {
    const double off = PointOffsetHz(i, span);
    if (std::fabs(off) <= c.m20_mhz * 1e6 || mean[i] < noise + 6) continue;
    if (only_mhz != 0 && std::fabs(off - only_mhz * 1e6) > span / (kTracePoints - 1) / 2) continue;
    const double margin = *ordered.LevelAt(off, LimitSide::kBelow) - (mean[i] - ref);
    if (margin < worst) {
      worst = margin;
      *at_mhz = off / 1e6;
    }
  }
  return worst;
}

class Signals : public ::testing::TestWithParam<SignalCase> {};

TEST_P(Signals, OccupyTheirSubcarriers) {
  const SignalCase& c = GetParam();
  EXPECT_NEAR(OccupiedWidthHz(c.kind, c.bw_mhz * 1e6), c.occupied_mhz * 1e6, 1.0);
  // On the screen: the points within 10 dB of the top span the occupied width.
  const double span = 2 * c.bw_mhz * 1e6;
  SweepSynth synth;
  synth.Prepare(View(Tx(c, DutProfile::kCompliant), 6105e6, span));
  const TraceData& mean = synth.MeanDbm();
  const double top = *std::max_element(mean.begin(), mean.end());
  const auto n = std::count_if(mean.begin(), mean.end(), [&](double v) { return v > top - 10; });
  const double spacing = span / (kTracePoints - 1);
  EXPECT_GT(n * spacing, (c.occupied_mhz - c.null_mhz) * 1e6 - 2.5 * spacing) << c.bw_mhz;
  EXPECT_LT(n * spacing, c.occupied_mhz * 1e6 + 2.5 * spacing) << c.bw_mhz << " MHz";
  // The whole power is there.
  EXPECT_NEAR(*ChannelPowerDbm(mean, span, 100e3, 1.2 * c.bw_mhz * 1e6), kOfdmPowerDbm, 0.3);
}

TEST_P(Signals, CompliantClearsTheMaskAndFailingBreaksItAtMinus20And28) {
  const SignalCase& c = GetParam();
  double at = 0;
  EXPECT_GT(WorstMargin(c, DutProfile::kCompliant, &at), 5.0) << c.bw_mhz << " MHz at " << at;
  EXPECT_LT(WorstMargin(c, DutProfile::kFailing, &at), -2.0) << c.bw_mhz << " MHz";
  // Over the line just outside the -20 dBr point and at the -28 dBr point,
  // on both sides.
  for (const double sign : {-1.0, 1.0}) {
    const double spacing_mhz = 4 * c.bw_mhz / (kTracePoints - 1);
    EXPECT_LT(WorstMargin(c, DutProfile::kFailing, &at, sign * (c.m20_mhz + spacing_mhz)), -1.0)
        << c.bw_mhz << " MHz, -20 dBr point";
    EXPECT_LT(WorstMargin(c, DutProfile::kFailing, &at, sign * c.bw_mhz), -1.0)
        << c.bw_mhz << " MHz, -28 dBr point";
  }
}

INSTANTIATE_TEST_SUITE_P(Plans, Signals, ::testing::ValuesIn(kSignals));

// At 0 dB attenuation +15 dBm drives the mixer 12 dB past its 1 dB
// compression point: the flat top sinks and its intermodulation spreads the
// shoulders, against the same signal at 30 dB.
TEST(Mixer, CompressesAndSpreadsTheShouldersAtZeroAttenuation) {
  TransmitterConfig config;
  const Transmitter t = Resolve(config, 5180e6);
  SweepSynth at30, at0;
  at30.Prepare(View(t, 5180e6, 80e6, 30));
  at0.Prepare(View(t, 5180e6, 80e6, 0));
  const int top = 250 + 25;       // +4 MHz
  const int shoulder = 250 + 94;  // +15 MHz
  EXPECT_LT(at0.MeanDbm()[top], at30.MeanDbm()[top] - 3.0);
  const double rise = (at0.MeanDbm()[shoulder] - at0.MeanDbm()[top]) -
                      (at30.MeanDbm()[shoulder] - at30.MeanDbm()[top]);
  EXPECT_GT(rise, 20.0);
  // The judgement stays invalid, and the screen shows the overload.
  AnalyzerDriver d;
  d.WriteAll({"IP", "SI", "CF 5180MZ", "SP 80MZ", "AT 0DB", "RB 100KZ", "VB 30KZ",
              "LMTAINF -9MZ, 0DB", "LMTAINF 9MZ, 0DB", "LMTA ON", "PFC ON", "TS"});
  d.Wait(1.0);
  EXPECT_TRUE(d.Model().LastSweepOverloaded());
  EXPECT_EQ(d.Query("PFJ?"), "4\n");
}

// Channel power integrates the density as an average detector shows it,
// whatever the trace's detector: the transmitter's power.
TEST(ChannelPower, ReadsTheTransmittersPower) {
  struct Case {
    const char* cf;
    const char* det;
    const char* width;
    double dbm;
  };
  for (const Case& c : {Case{"CF 5180MZ", "DET POS", "WDX 16.6MZ", 15.0},
                        Case{"CF 5180MZ", "DET NEG", "WDX 16.6MZ", 15.0},
                        Case{"CF 2412MZ", "DET POS", "WDX 22MZ", 17.0}}) {
    AnalyzerDriver d;
    d.WriteAll({"IP", "SI", c.cf, "SP 80MZ", "AT 30DB", "RB 100KZ", "VB 30KZ", c.det, c.width,
                "LIMAPOS DL", "PWCHON", "TS"});
    d.Wait(1.0);
    EXPECT_NEAR(*d.Model().LineReferenceDbm(), c.dbm, 0.4) << c.cf << " " << c.det;
  }
}

// A 2 GHz span: each point covers 4 MHz, 40 RBWs; the peak detector shows
// the whole flat top, not the DC notch or the frequencies a point's centre
// happens to hit.
TEST(WidePoints, ShowTheDetectorOverTheWholePoint) {
  const Transmitter t = Resolve(TransmitterConfig{}, 5180e6);
  SweepSettings s = View(t, 5180e6, 2e9);
  s.detector = Detector::kPos;
  SweepSynth synth;
  synth.Prepare(s);
  const TraceData mean = synth.MeanDbm();
  const int peak = PeakIndex(mean);
  EXPECT_NEAR(PointOffsetHz(peak, 2e9), 0.0, 8e6);
  for (int i = 0; i < kTracePoints; ++i) {
    if (std::fabs(PointOffsetHz(i, 2e9)) < 6e6) {
      EXPECT_GT(mean[i], mean[peak] - 1.0) << PointOffsetHz(i, 2e9);
    }
  }
  // The negative peak shows the notch the peak detector passes over.
  s.detector = Detector::kNeg;
  synth.Prepare(s);
  EXPECT_LT(synth.MeanDbm()[250], mean[250] - 3.0);
}

}  // namespace
}  // namespace gpibsim
