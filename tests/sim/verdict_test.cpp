// Judgements of whole runs of the program's core (SetUpAnalyzer and RunMaskPasses, in
// process on simulated time) against the model: 802.11a and 802.11b,
// compliant and failing transmitters, each trace calculation, overload, both
// references, and the cases in which no valid judgement exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "sim/model/num_io.h"
#include "support/e2e_harness.h"

namespace gpibsim {
namespace {

using e2e::MeasureRunOn;
using maskcheck::MaskSettings;
using maskcheck::RefMode;
using maskcheck::WlanStandard;
using testing::InProcessDriver;

enum class Calc { kWrite, kMaxHold, kAverage };

InProcessDriver::Env Env(DutProfile dut, std::uint64_t seed = kDefaultSeed) {
  return {{"GPIBSIM_DUT", dut == DutProfile::kFailing ? "failing" : "compliant"},
          {"GPIBSIM_SEED", WholeText(static_cast<long long>(seed))}};
}

MaskSettings Settings(WlanStandard standard, Calc calc, bool peak, const std::string& att = "30") {
  MaskSettings s;  // the start-up values: 802.11a, channel 1
  if (standard == WlanStandard::Ieee80211b) maskcheck::ApplyStandard(s, standard);
  s.TRC = calc == Calc::kWrite ? "Write" : calc == Calc::kMaxHold ? "Max Hold" : "Average";
  s.RefMode = peak ? RefMode::Peak : RefMode::ChannelPower;
  s.ATT = att;
  return s;
}

// The analyzer's judgement of one pass, read back from the verdict the
// program logs: "Pass" 0, "Fail" 1, "Error" 4.
int VerdictCode(const e2e::RunResult& r) {
  if (r.verdicts == std::vector<std::string>{"Pass"}) return kJudgePass;
  if (r.verdicts == std::vector<std::string>{"Fail"}) return kJudgeFail;
  if (r.verdicts == std::vector<std::string>{"Error"}) return kJudgeInvalid;
  return -1;
}

int Judge(WlanStandard standard, DutProfile dut, Calc calc, bool peak = true,
          std::uint64_t seed = kDefaultSeed, const std::string& att = "30") {
  InProcessDriver driver(Env(dut, seed));
  return VerdictCode(MeasureRunOn(driver, Settings(standard, calc, peak, att)));
}

// After a run: commands straight to the analyzer, at the time the run ended
// (nothing sweeps on: "SI" first stops the sweep the closing "CONTS" began).
class AfterRun {
 public:
  explicit AfterRun(InProcessDriver& driver) : bus_(driver.Bus()) {
    ud_ = bus_.Ibdev(0, 8, 0, 13, 1, 0, st_);
    Write("SI");
  }
  void Write(const std::string& m) { bus_.Ibwrt(ud_, m.data(), static_cast<long>(m.size()), st_); }
  std::string Query(const std::string& m) {
    Write(m);
    std::string out(64, '\0');
    bus_.Ibrd(ud_, out.data(), static_cast<long>(out.size()), st_);
    out.resize(static_cast<std::size_t>(st_.ibcnt));
    return out;
  }

 private:
  SimBus& bus_;
  CallStatus st_;
  int ud_ = -1;
};

struct Case {
  WlanStandard standard;
  DutProfile dut;
  Calc calc;
  bool peak;
  int judgement;
};

class Judgement : public ::testing::TestWithParam<Case> {};

TEST_P(Judgement, WithTheDefaultSeed) {
  const Case& c = GetParam();
  EXPECT_EQ(Judge(c.standard, c.dut, c.calc, c.peak), c.judgement);
}

constexpr auto A = WlanStandard::Ieee80211a;
constexpr auto B = WlanStandard::Ieee80211b;
constexpr auto kOk = DutProfile::kCompliant;
constexpr auto kBad = DutProfile::kFailing;

INSTANTIATE_TEST_SUITE_P(
    StartUpSettings, Judgement,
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
      InProcessDriver driver(Env(kOk, seed));
      MeasureRunOn(driver, Settings(standard, Calc::kMaxHold, true));
      const AnalyzerState& s = driver.Bus().Instrument().State();
      const TraceData& trace = driver.Bus().Instrument().TraceA().Data();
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
    InProcessDriver driver(Env(kOk));
    ASSERT_EQ(VerdictCode(MeasureRunOn(driver, Settings(A, Calc::kWrite, off.peak))), 0);
    AfterRun d(driver);
    // The closing commands turned the check off; as during the pass:
    for (const char* on : {"PWCHON", "LMTA ON", "PFC ON"}) d.Write(on);
    ASSERT_EQ(d.Query("PFJ?"), "0\n");
    d.Write(off.command);
    EXPECT_EQ(d.Query("PFJ?"), "4\n") << off.command;
  }
}

TEST(Verdicts, ATransmitterOffTheCentreFailsTheMask) {
  auto env = Env(kOk);
  env["GPIBSIM_DUT_MHZ"] = "5030";
  InProcessDriver driver(env);
  EXPECT_EQ(VerdictCode(MeasureRunOn(driver, Settings(A, Calc::kWrite, true))), 1);
  EXPECT_NEAR(PointOffsetHz(driver.Bus().Instrument().State().marker_point, 80e6), 25e6, 9e6)
      << "the peak is the transmitter's";
}

TEST(Verdicts, AMaskAboveTheTraceFailsWithLarngAbove) {
  InProcessDriver driver(Env(kOk));
  ASSERT_EQ(VerdictCode(MeasureRunOn(driver, Settings(A, Calc::kWrite, true))), 0);
  AfterRun d(driver);
  for (const char* on : {"PWCHON", "LMTA ON", "PFC ON"}) d.Write(on);
  d.Write("LARNG ABOVE");
  EXPECT_EQ(d.Query("PFJ?"), "1\n");
}

TEST(Verdicts, MarkerLevelIsTheTraceMaximumWithTwoDecimals) {
  InProcessDriver driver(Env(kOk));
  MeasureRunOn(driver, Settings(A, Calc::kWrite, true));
  AfterRun d(driver);
  d.Write("PS");
  const std::string reply = d.Query("ML?");
  const TraceData& t = driver.Bus().Instrument().TraceA().Data();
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
