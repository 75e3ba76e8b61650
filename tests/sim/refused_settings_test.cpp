// Settings the simulated analyzer refuses, through whole runs of the
// program's core in process: every pass is "Error" with the analyzer's
// event status as the reason, never a judgement of the settings it kept;
// the healthy run's stream is the setup between "*CLS" and one "*ESR?".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace gpibsim::e2e {
namespace {

using maskcheck::MaskSettings;
using maskcheck::PassOutcome;

struct RefusedCase {
  const char* name;
  std::string MaskSettings::*field;
  const char* text;
  const char* trc;
  const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class RefusedSetting : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedSetting, MakesEveryPassAnErrorWithTheEventStatus) {
  const RefusedCase& c = GetParam();
  MaskSettings s;
  s.*(c.field) = c.text;
  s.TRC = c.trc;
  s.MeasTimes = "3";
  testing::InProcessDriver driver;
  std::vector<PassOutcome> outcomes;
  testing::TiedClock clock(driver.SimTime());
  const RunResult r =
      RunOn(driver, clock, s, [&outcomes](const PassOutcome& o) { outcomes.push_back(o); });
  EXPECT_EQ(r.verdicts, std::vector<std::string>(3, "Error")) << r.log;
  ASSERT_EQ(outcomes.size(), 3u);
  for (const PassOutcome& o : outcomes) EXPECT_EQ(o.reason, c.reason);
  // The closing commands and both offline calls as always.
  const std::vector<TraceLine> lines = ParseTrace(r.trace);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2].call, "ibonl");
  EXPECT_EQ(lines.back().args, "0 0");
}

INSTANTIATE_TEST_SUITE_P(Settings, RefusedSetting,
                         ::testing::Values(
                             // A letter O for a zero: not a number, a command error.
                             RefusedCase{"CentreFrequencyWithLetterO", &MaskSettings::CF, "5O05",
                                         "Write", "the analyzer refused a setting (ESR 32)"},
                             RefusedCase{"NegativeCentreFrequency", &MaskSettings::CF, "-5005",
                                         "Max Hold", "the analyzer refused a setting (ESR 16)"},
                             RefusedCase{"SpanNotANumber", &MaskSettings::SP, "x", "Write",
                                         "the analyzer refused a setting (ESR 32)"},
                             // Below the analyzer's narrowest resolution bandwidth (10 Hz).
                             RefusedCase{"ResolutionBandwidthTooNarrow", &MaskSettings::RBW,
                                         "0.001", "Write",
                                         "the analyzer refused a setting (ESR 16)"},
                             RefusedCase{"ReferenceLevelWithLetters", &MaskSettings::RL, "10x",
                                         "Write", "the analyzer refused a setting (ESR 32)"},
                             // "AG n" goes with each Average pass: 1 to 999 sweeps, whole ones.
                             RefusedCase{"AverageCountAboveRange", &MaskSettings::AVT, "1000",
                                         "Average", "the analyzer refused a setting (ESR 16)"},
                             RefusedCase{"AverageCountZero", &MaskSettings::AVT, "0", "Average",
                                         "the analyzer refused a setting (ESR 16)"},
                             RefusedCase{"AverageCountLetters", &MaskSettings::AVT, "abc",
                                         "Average", "the analyzer refused a setting (ESR 32)"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The healthy run: "*CLS" first, one "*ESR?" answered 0 after the last
// setup command, and nothing else added.
TEST(RefusedSetting, HealthyRunAddsOnlyTheClearAndOneEventStatusQuery) {
  MaskSettings s;
  s.MeasTimes = "2";
  const RunResult r = MeasureRun(s, SimEnv{});
  EXPECT_EQ(r.verdicts, (std::vector<std::string>{"Pass", "Pass"}));
  std::vector<std::string> stream;
  for (const TraceLine& l : ParseTrace(r.trace)) stream.push_back(l.call + " " + l.args);
  const auto open = std::find_if(stream.begin(), stream.end(),
                                 [](const std::string& l) { return l.rfind("ibdev", 0) == 0; });
  ASSERT_NE(open, stream.end());
  EXPECT_EQ(*(open + 1), "ibwrt *CLS");
  EXPECT_EQ(*(open + 2), "ibwrt IP");
  const auto esr = std::find(stream.begin(), stream.end(), "ibwrt *ESR?");
  ASSERT_NE(esr, stream.end());
  EXPECT_EQ(*(esr - 1), "ibwrt LMTAINF 40MZ, -40DB");
  EXPECT_EQ(*(esr + 1), "ibrd 0\\n");
  EXPECT_EQ(*(esr + 2), "ibwrt PWCHON");
  EXPECT_EQ(std::count(stream.begin(), stream.end(), "ibwrt *ESR?"), 1);
  EXPECT_EQ(std::count(stream.begin(), stream.end(), "ibwrt *CLS"), 1);
}

}  // namespace
}  // namespace gpibsim::e2e
