// Judgements of whole runs against the model: the program's setup and pass
// streams for 802.11a and 802.11b, compliant and failing transmitters, each
// trace calculation, overload, both references, and the cases in which no
// valid judgement exists.
#include <gtest/gtest.h>

#include <cmath>

#include "analyzer_driver.h"

namespace gpibsim {
namespace {

using testing::AnalyzerDriver;
using testing::Calc;
using testing::RunPass;
using testing::SetupStream;
using testing::Standard;

SimOptions Options(DutProfile dut, std::uint64_t seed = kDefaultSeed) {
  SimOptions o;
  o.dut = dut;
  o.seed = seed;
  return o;
}

int Judge(Standard standard, DutProfile dut, Calc calc, bool peak = true,
          std::uint64_t seed = kDefaultSeed, const std::string& att = "30") {
  AnalyzerDriver d(Options(dut, seed));
  d.WriteAll(SetupStream(standard, peak ? "ABS" : "DL", att));
  return RunPass(d, peak, calc);
}

struct Case {
  Standard standard;
  DutProfile dut;
  Calc calc;
  bool peak;
  int judgement;
};

class Verdict : public ::testing::TestWithParam<Case> {};

TEST_P(Verdict, WithTheDefaultSeed) {
  const Case& c = GetParam();
  EXPECT_EQ(Judge(c.standard, c.dut, c.calc, c.peak), c.judgement);
}

constexpr auto A = Standard::k11a;
constexpr auto B = Standard::k11b;
constexpr auto kOk = DutProfile::kCompliant;
constexpr auto kBad = DutProfile::kFailing;

INSTANTIATE_TEST_SUITE_P(
    StartUpSettings, Verdict,
    ::testing::Values(
        // Peak reference: compliant passes, failing fails.
        Case{A, kOk, Calc::kWrite, true, 0}, Case{A, kOk, Calc::kMaxHold, true, 0},
        Case{A, kOk, Calc::kAverage, true, 0}, Case{B, kOk, Calc::kWrite, true, 0},
        Case{B, kOk, Calc::kMaxHold, true, 0}, Case{B, kOk, Calc::kAverage, true, 0},
        Case{A, kBad, Calc::kWrite, true, 1}, Case{A, kBad, Calc::kMaxHold, true, 1},
        Case{A, kBad, Calc::kAverage, true, 1}, Case{B, kBad, Calc::kWrite, true, 1},
        Case{B, kBad, Calc::kMaxHold, true, 1}, Case{B, kBad, Calc::kAverage, true, 1},
        // Channel-power reference: the mask's 0 dB sits at the channel power,
        // some 20 dB above the density in 100 kHz, so both pass.
        Case{A, kOk, Calc::kWrite, false, 0}, Case{B, kOk, Calc::kWrite, false, 0},
        Case{A, kBad, Calc::kWrite, false, 0}, Case{B, kBad, Calc::kAverage, false, 0}));

TEST(Verdicts, FailingTransmitterFailsOverManySeeds) {
  for (std::uint64_t seed = 1; seed <= 15; ++seed) {
    for (auto standard : {A, B}) {
      for (auto calc : {Calc::kWrite, Calc::kMaxHold, Calc::kAverage}) {
        EXPECT_EQ(Judge(standard, kBad, calc, true, seed), 1) << "seed " << seed;
      }
    }
  }
}

// Averaging smooths the flat top below the single-sweep reference; over many
// seeds a rare in-band overrun remains (see the README), none in these.
TEST(Verdicts, CompliantAveragePassesOverManySeeds) {
  for (std::uint64_t seed = 1; seed <= 15; ++seed) {
    for (auto standard : {A, B}) {
      EXPECT_EQ(Judge(standard, kOk, Calc::kAverage, true, seed), 0) << "seed " << seed;
    }
  }
}

// With a single-sweep peak reference plus 1 dB, a compliant transmitter can
// still poke through the flat top: a noise-like signal's peak-detected
// maximum varies from sweep to sweep, and a max hold raises it. Wherever that
// happens, it is there and never in the shoulders.
TEST(Verdicts, CompliantOverrunsOnlyEverTouchTheFlatTop) {
  for (std::uint64_t seed = 1; seed <= 15; ++seed) {
    for (auto standard : {A, B}) {
      AnalyzerDriver d(Options(kOk, seed));
      d.WriteAll(SetupStream(standard, "ABS"));
      RunPass(d, true, Calc::kMaxHold);
      const AnalyzerState& s = d.Model().State();
      const TraceData& trace = d.Model().TraceA().Data();
      const double flat_mhz = standard == A ? 9.0 : 11.0;
      for (int i = 0; i < kTracePoints; ++i) {
        const double off = PointOffsetHz(i, s.span_hz);
        const double limit = *s.line.LevelAt(off, s.side) + s.shift_db;
        if (std::fabs(off) / 1e6 >= flat_mhz) {
          EXPECT_LT(trace[i], limit - 3.0) << "seed " << seed << " at " << off / 1e6 << " MHz";
        }
      }
    }
  }
}

TEST(Verdicts, OverloadGivesNoValidJudgement) {
  for (auto standard : {A, B}) {
    for (const char* att : {"0", "10"}) {
      EXPECT_EQ(Judge(standard, kOk, Calc::kWrite, true, kDefaultSeed, att), 4) << att;
    }
    EXPECT_EQ(Judge(standard, kOk, Calc::kAverage, true, kDefaultSeed, "20"), 0);
  }
}

TEST(Verdicts, NoValidJudgementWithoutCheckLineOrChannelPower) {
  struct Off {
    const char* command;
    bool peak;
  };
  for (const Off off : {Off{"PFC OFF", true}, Off{"LMTA OFF", true}, Off{"LMTADELF", true},
                        Off{"PWCHOFF", false}}) {
    AnalyzerDriver d(Options(kOk));
    d.WriteAll(SetupStream(A, off.peak ? "ABS" : "DL"));
    ASSERT_EQ(RunPass(d, off.peak, Calc::kWrite), 0);
    d.Write(off.command);
    EXPECT_EQ(d.Query("PFJ?"), "4\n") << off.command;
  }
}

TEST(Verdicts, ATransmitterOffTheCentreFailsTheMask) {
  SimOptions o = Options(kOk);
  o.dut_hz = 5005e6 + 25e6;
  AnalyzerDriver d(o);
  d.WriteAll(SetupStream(A, "ABS"));
  EXPECT_EQ(RunPass(d, true, Calc::kWrite), 1);
  EXPECT_NEAR(PointOffsetHz(d.Model().State().marker_point, 80e6), 25e6, 9e6)
      << "the peak is the transmitter's";
}

TEST(Verdicts, AMaskAboveTheTraceFailsWithLarngAbove) {
  AnalyzerDriver d(Options(kOk));
  d.WriteAll(SetupStream(A, "ABS"));
  ASSERT_EQ(RunPass(d, true, Calc::kWrite), 0);
  d.Write("LARNG ABOVE");
  EXPECT_EQ(d.Query("PFJ?"), "1\n");
}

TEST(Verdicts, MarkerLevelIsTheTraceMaximumWithTwoDecimals) {
  AnalyzerDriver d(Options(kOk));
  d.WriteAll(SetupStream(A, "ABS"));
  d.WriteAll({"TS", "PS"});
  const std::string reply = d.Query("ML?");
  const TraceData& t = d.Model().TraceA().Data();
  const double peak = *std::max_element(t.begin(), t.end());
  char expected[32];
  std::snprintf(expected, sizeof expected, "%.2f\n", peak);
  EXPECT_EQ(reply, expected);
  // An OFDM transmitter of +15 dBm over 16.6 MHz: about -7 dBm in 100 kHz,
  // a few dB more with the peak detector.
  EXPECT_GT(peak, -7.0);
  EXPECT_LT(peak, 3.0);
}

}  // namespace
}  // namespace gpibsim
