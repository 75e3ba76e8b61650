// End-to-end runs of the program's core on the simulated analyzer: the
// verdicts it logs for compliant and failing transmitters, 802.11a and
// 802.11b, each trace calculation and both references, and "Error" for every
// fault (in process, on simulated time); runs through dlopen of
// libgpib-sim.so for the environment and the thread registration.
#include <gtest/gtest.h>

#include "support/e2e_harness.h"

namespace gpibsim::e2e {
namespace {

using maskcheck::MaskSettings;
using maskcheck::RefMode;
using maskcheck::WlanStandard;

MaskSettings Settings(WlanStandard standard, const std::string& trc, RefMode ref) {
  MaskSettings s;  // the start-up values: 802.11a, channel 1
  if (standard == WlanStandard::Ieee80211b) maskcheck::ApplyStandard(s, standard);
  s.TRC = trc;
  s.RefMode = ref;
  return s;
}

struct Case {
  const char* name;
  WlanStandard standard;
  const char* trc;
  RefMode ref;
  SimEnv env;
  const char* att;
  const char* verdict;
};

class Verdict : public ::testing::TestWithParam<Case> {};

TEST_P(Verdict, IsLogged) {
  const Case& c = GetParam();
  MaskSettings s = Settings(c.standard, c.trc, c.ref);
  s.ATT = c.att;
  const RunResult r = MeasureRun(s, c.env);
  ASSERT_TRUE(r.registered) << r.message;
  EXPECT_EQ(r.verdicts, std::vector<std::string>{c.verdict}) << r.log << "\n" << r.trace;
}

constexpr auto A = WlanStandard::Ieee80211a;
constexpr auto B = WlanStandard::Ieee80211b;
constexpr auto kPeak = RefMode::Peak;
constexpr auto kChp = RefMode::ChannelPower;
const SimEnv kCompliant{"compliant", "", ""};
const SimEnv kFailing{"failing", "", ""};
SimEnv Fault(const char* faults) {
  return SimEnv{"compliant", faults, ""};
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Verdict,
    ::testing::Values(
        Case{"a_write_compliant", A, "Write", kPeak, kCompliant, "30", "Pass"},
        Case{"a_maxhold_compliant", A, "Max Hold", kPeak, kCompliant, "30", "Pass"},
        Case{"a_average_compliant", A, "Average", kPeak, kCompliant, "30", "Pass"},
        Case{"b_write_compliant", B, "Write", kPeak, kCompliant, "30", "Pass"},
        Case{"b_maxhold_compliant", B, "Max Hold", kPeak, kCompliant, "30", "Pass"},
        Case{"b_average_compliant", B, "Average", kPeak, kCompliant, "30", "Pass"},
        Case{"a_write_failing", A, "Write", kPeak, kFailing, "30", "Fail"},
        Case{"a_maxhold_failing", A, "Max Hold", kPeak, kFailing, "30", "Fail"},
        Case{"a_average_failing", A, "Average", kPeak, kFailing, "30", "Fail"},
        Case{"b_write_failing", B, "Write", kPeak, kFailing, "30", "Fail"},
        Case{"b_maxhold_failing", B, "Max Hold", kPeak, kFailing, "30", "Fail"},
        Case{"b_average_failing", B, "Average", kPeak, kFailing, "30", "Fail"},
        // Channel-power reference: the mask's 0 dB at the channel power lies
        // about 22 dB above the density in 100 kHz, so even the failing
        // transmitter passes.
        Case{"a_chpower_compliant", A, "Write", kChp, kCompliant, "30", "Pass"},
        Case{"b_chpower_compliant", B, "Average", kChp, kCompliant, "30", "Pass"},
        Case{"a_chpower_failing", A, "Max Hold", kChp, kFailing, "30", "Pass"},
        Case{"b_chpower_failing", B, "Write", kChp, kFailing, "30", "Pass"},
        // No valid judgement or none to be had.
        Case{"a_overload", A, "Write", kPeak, kCompliant, "10", "Error"},
        Case{"b_overload", B, "Average", kPeak, kCompliant, "10", "Error"},
        Case{"a_overload_chpower", A, "Write", kChp, kCompliant, "0", "Error"},
        Case{"absent", A, "Write", kPeak, Fault("absent"), "30", "Error"},
        Case{"absent_chpower", A, "Write", kChp, Fault("absent"), "30", "Error"},
        Case{"mute", A, "Write", kPeak, Fault("mute"), "30", "Error"},
        Case{"mute_average", B, "Average", kChp, Fault("mute"), "30", "Error"},
        Case{"garbage_pfj", A, "Write", kPeak, Fault("garbage-pfj"), "30", "Error"},
        Case{"garbage_ml", A, "Write", kPeak, Fault("garbage-ml"), "30", "Error"},
        Case{"garbage_stb", A, "Average", kPeak, Fault("garbage-stb"), "30", "Error"},
        Case{"avg_never_ends", A, "Average", kPeak, Fault("avg-never-ends"), "30", "Error"},
        Case{"avg_error", B, "Average", kPeak, Fault("avg-error"), "30", "Error"},
        // Faults of the averaging flow do not touch the other calculations.
        Case{"avg_never_ends_write", A, "Write", kPeak, Fault("avg-never-ends"), "30", "Pass"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(E2e, EveryPassOfARunIsJudged) {
  MaskSettings s = Settings(A, "Average", kPeak);
  s.MeasTimes = "3";
  const RunResult r = MeasureRun(s, kFailing);
  EXPECT_EQ(r.verdicts, (std::vector<std::string>{"Fail", "Fail", "Fail"})) << r.log;
}

TEST(E2e, GarbageMarkerLevelLeavesTheLineUnshifted) {
  const RunResult r = MeasureRun(Settings(A, "Write", kPeak), Fault("garbage-ml"));
  for (const auto& line : ParseTrace(r.trace)) {
    EXPECT_NE(line.args.rfind("LIMAS", 0), 0u) << line.args;
  }
}

TEST(E2e, ConsecutiveRunsInOneProcessFollowTheEnvironment) {
  const MaskSettings s = Settings(A, "Write", kPeak);
  EXPECT_EQ(MeasureRunDlopen(s, kCompliant).verdicts, std::vector<std::string>{"Pass"});
  EXPECT_EQ(MeasureRunDlopen(s, kFailing).verdicts, std::vector<std::string>{"Fail"});
  EXPECT_EQ(MeasureRunDlopen(s, Fault("absent")).verdicts, std::vector<std::string>{"Error"});
  EXPECT_EQ(MeasureRunDlopen(s, kCompliant).verdicts, std::vector<std::string>{"Pass"});
}

TEST(E2e, AnAveragingRunThroughTheLibraryPasses) {
  const RunResult r = MeasureRunDlopen(Settings(B, "Average", kPeak), kCompliant);
  EXPECT_EQ(r.verdicts, std::vector<std::string>{"Pass"}) << r.log;
}

TEST(E2e, ARunInProcessTakesNoRealTime) {
  MaskSettings s = Settings(A, "Average", kPeak);
  s.MeasTimes = "3";
  const auto start = std::chrono::steady_clock::now();
  const RunResult r = MeasureRun(s, Fault("absent"));  // 10 s time-outs on simulated time
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.verdicts, (std::vector<std::string>{"Error", "Error", "Error"})) << r.log;
  EXPECT_LT(took, 2.0);
}

TEST(E2e, SameSeedSameRun) {
  const MaskSettings s = Settings(B, "Max Hold", kPeak);
  const SimEnv env{"compliant", "", "12345"};
  auto marker_reply = [](const RunResult& r) {
    for (const auto& line : ParseTrace(r.trace)) {
      if (line.call == "ibrd") return line.args;  // the ML? reply comes first
    }
    return std::string();
  };
  const RunResult first = MeasureRun(s, env);
  const RunResult second = MeasureRun(s, env);
  EXPECT_FALSE(marker_reply(first).empty());
  EXPECT_EQ(marker_reply(first), marker_reply(second));
}

struct RegisterCase {
  const char* faults;
  bool registered;
  const char* message;
};

class Registration : public ::testing::TestWithParam<RegisterCase> {};
TEST_P(Registration, ResultReachesTheProgram) {
  const RunResult r = MeasureRunDlopen(Settings(A, "Write", kPeak), Fault(GetParam().faults));
  EXPECT_EQ(r.registered, GetParam().registered);
  EXPECT_EQ(r.message, GetParam().message);
}
INSTANTIATE_TEST_SUITE_P(
    Results, Registration,
    ::testing::Values(RegisterCase{"", true, ""}, RegisterCase{"register=1", true, ""},
                      RegisterCase{"register=2", false,
                                   "Operating System is not multi-threaded. Quitting the Program!"},
                      RegisterCase{"register=3", false,
                                   "Unable to register GPIB thread globals. Quitting the Program!"},
                      RegisterCase{
                          "register=9", false,
                          "Unknown Error for Registering GPIB Globals!!! Quitting the Program!"}));

}  // namespace
}  // namespace gpibsim::e2e
