// Whole runs (setup and mask run, as Start makes them) with one failed or
// malformed bus call at a time: the verdict and the reason of every pass,
// the dead-bus rule and the Max Hold sweep-count bound.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bus/gpib_status.h"
#include "measurement/mask_run.h"
#include "support/fake_clock.h"
#include "support/pass_observer.h"
#include "support/run_script.h"
#include "support/scripted_driver.h"

namespace maskcheck {
namespace {

using testing::Failing;
using testing::FakeClock;
using testing::Q;
using testing::QErr;
using testing::QNoEnd;
using testing::QTimeout;
using testing::ScriptedDriver;
using testing::Step;
using testing::W;
using namespace testing::run_script;

// One pass as its verdict word and reason.
struct Judged {
  std::string verdict;
  std::string reason;
  bool operator==(const Judged&) const = default;
};

void PrintTo(const Judged& j, std::ostream* os) {
  *os << j.verdict << " (" << j.reason << ")";
}

const Judged kPass{"Pass", ""};
const Judged kFail{"Fail", ""};
Judged Error(std::string reason) {
  return {"Error", std::move(reason)};
}

struct Outcome {
  std::vector<Judged> passes;
  std::string log;
  std::vector<std::string> calls;
  bool finished = false;
};

// RunMaskCheck over `script` (from the first write after the open).
Outcome RunWhole(const MaskSettings& s, const Steps& script, FakeClock& clock,
                 const std::function<void(ScriptedDriver&)>& prepare = nullptr) {
  ScriptedDriver driver(script, &clock);
  if (prepare) prepare(driver);
  GpibDevice device(driver);
  StringLog log;
  Outcome out;
  RunHooks hooks{clock, nullptr, nullptr};
  ::testing::PassObserver told([&out](const PassOutcome& o) {
    out.passes.push_back({VerdictWord(o.verdict), o.reason});
  });
  hooks.observers.Add(told);
  RunMaskCheck(s, device, log, hooks);
  out.log = log.Text();
  out.calls = driver.Calls();
  out.finished = driver.Finished();
  return out;
}

// The setup with one of its writes replaced.
Steps SetupWith(std::size_t index, Step step) {
  Steps setup = kSetup;
  setup[index] = std::move(step);
  return setup;
}

Steps AveragePassWith(const Steps& status) {
  return AveragePass("AG 3", status);
}
const Step kStbDone = Q("*STB?", "128\n");

struct FaultCase {
  const char* name;
  std::string trc;  // trace calculation of both passes
  Steps script;     // after the open, without the closing commands
  std::vector<Judged> expected;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class RunFault : public ::testing::TestWithParam<FaultCase> {};

// Two passes: a failure in the setup or the reference step spoils both, a
// failure of a pass only that pass.
TEST_P(RunFault, GivesTheVerdictsAndReasons) {
  const FaultCase& c = GetParam();
  MaskSettings s;
  s.TRC = c.trc;
  s.AVT = "3";
  s.MeasTimes = "2";
  FakeClock clock;
  const Outcome r = RunWhole(s, c.script + kClose, clock);
  EXPECT_TRUE(r.finished) << "the run departed from the transcript";
  EXPECT_EQ(r.passes, c.expected);
  std::vector<std::string> words;
  for (const Judged& j : c.expected) words.push_back(j.verdict);
  EXPECT_EQ(r.log,
            kHeader + " 1 times        " + words[0] + "\r\n 2 times        " + words[1] + "\r\n");
  ASSERT_GE(r.calls.size(), 2u);
  EXPECT_THAT(std::vector<std::string>(r.calls.end() - 2, r.calls.end()),
              ::testing::ElementsAre("ibonl 16 0", "ibonl 0 0"));
}

const Steps kTwoWritePasses = WritePass() + WritePass();

INSTANTIATE_TEST_SUITE_P(
    Calls, RunFault,
    ::testing::Values(
        FaultCase{"Healthy", "Write", kSetup + PeakRef() + kTwoWritePasses, {kPass, kPass}},
        FaultCase{"HealthyAverage",
                  "Average",
                  kSetup + PeakRef() + AveragePassWith({kStbDone}) + AveragePassWith({kStbDone}),
                  {kPass, kPass}},
        FaultCase{"SetupWrite",
                  "Write",
                  SetupWith(3, Failing(W("CF 5005MZ"), kEabo)) + PeakRef() + kTwoWritePasses,
                  {Error("a bus call failed in the setup: ibwrt \"CF 5005MZ\" (EABO)"),
                   Error("a bus call failed in the setup: ibwrt \"CF 5005MZ\" (EABO)")}},
        FaultCase{"ReferenceSweep",
                  "Write",
                  kSetup +
                      Steps{W("PWCHON"), Failing(W("TS"), kEabo), W("PS"), Q("ML?", "-23.40\n"),
                            W("LIMAS ON"), W("LIMASFT-22.4DB"), W("LMTA ON"), W("PFC ON")} +
                      kTwoWritePasses,
                  {Error("a bus call failed in the reference step: ibwrt \"TS\" (EABO)"),
                   Error("a bus call failed in the reference step: ibwrt \"TS\" (EABO)")}},
        FaultCase{"MarkerLevelRead",
                  "Write",
                  kSetup + PeakRefUnread(QErr("ML?", "-23.40\n")) + kTwoWritePasses,
                  {Error("a bus call failed in the reference step: ibrd after \"ML?\" (EABO)"),
                   Error("a bus call failed in the reference step: ibrd after \"ML?\" (EABO)")}},
        FaultCase{"MarkerLevelWithoutEnd",
                  "Write",
                  kSetup + PeakRefUnread(QNoEnd("ML?", "-23.40\n")) + kTwoWritePasses,
                  {Error("peak level unreadable"), Error("peak level unreadable")}},
        // The analyzer held the bus off and never swept; "PFJ?" judges the
        // older trace as 0.
        FaultCase{"PassSweep",
                  "Write",
                  kSetup + PeakRef() + Steps{Failing(W("TS"), kEabo)} + Judge() + WritePass(),
                  {Error("a bus call failed: ibwrt \"TS\" (EABO)"), kPass}},
        FaultCase{"MaxHoldSweep",
                  "Max Hold",
                  kSetup + PeakRef() +
                      Steps{W("CALCA MAX"), W("TS"), Failing(W("TS"), kEabo), W("TS")} + Judge() +
                      MaxHoldPass(3),
                  {Error("a bus call failed: ibwrt \"TS\" (EABO)"), kPass}},
        FaultCase{"PollRead",
                  "Average",
                  kSetup + PeakRef() + AveragePassWith({QErr("*STB?", "0\n"), kStbDone}) +
                      AveragePassWith({kStbDone}),
                  {Error("a bus call failed: ibrd after \"*STB?\" (EABO)"), kPass}},
        FaultCase{"PollWrite",
                  "Average",
                  kSetup + PeakRef() +
                      AveragePassWith({Failing(Q("*STB?", "0\n"), kEabo), kStbDone}) +
                      AveragePassWith({kStbDone}),
                  {Error("a bus call failed: ibwrt \"*STB?\" (EABO)"), kPass}},
        FaultCase{"EventStatusWrite",
                  "Average",
                  kSetup + PeakRef() +
                      AveragePassWith({Q("*STB?", "160\n"), Failing(Q("*ESR?", "0\n"), kEabo)}) +
                      AveragePassWith({kStbDone}),
                  {Error("a bus call failed: ibwrt \"*ESR?\" (EABO)"), kPass}},
        // The status byte's "32" is not taken for the event status.
        FaultCase{"EventStatusRead",
                  "Average",
                  kSetup + PeakRef() + AveragePassWith({Q("*STB?", "32\n"), QTimeout("*ESR?")}) +
                      AveragePassWith({kStbDone}),
                  {Error("a bus call failed: ibrd after \"*ESR?\" (EABO)"), kPass}},
        FaultCase{"JudgementWrite",
                  "Write",
                  kSetup + PeakRef() + Steps{W("TS")} + Judge(Failing(Q("PFJ?", "0\n"), kEabo)) +
                      WritePass(),
                  {Error("a bus call failed: ibwrt \"PFJ?\" (EABO)"), kPass}},
        FaultCase{"JudgementRead",
                  "Write",
                  kSetup + PeakRef() + Steps{W("TS")} + Judge(QErr("PFJ?", "0\n")) + WritePass(),
                  {Error("a bus call failed: ibrd after \"PFJ?\" (EABO)"), kPass}}),
    [](const auto& info) { return std::string(info.param.name); });

// Replies without a bus error: only a whole reply of one number counts.
INSTANTIATE_TEST_SUITE_P(
    Replies, RunFault,
    ::testing::Values(
        FaultCase{"JudgementsWithWhiteSpace",
                  "Write",
                  kSetup + PeakRef() + WritePass("\r\n 0 \r\n") + WritePass("\t1\n"),
                  {kPass, kFail}},
        FaultCase{"ZeroThenComma",
                  "Write",
                  kSetup + PeakRef() + WritePass("0,1\n") + WritePass("0;4\n"),
                  {Error("no reply to \"PFJ?\""), Error("no reply to \"PFJ?\"")}},
        FaultCase{"ZeroThenLetters",
                  "Write",
                  kSetup + PeakRef() + WritePass("0P?F\n") +
                      WritePass(std::string("0\0"
                                            "4\n",
                                            4)),
                  {Error("no reply to \"PFJ?\""), Error("no reply to \"PFJ?\"")}},
        // 51 bytes: the first 50 come without END.
        FaultCase{"LongerThanTheBuffer",
                  "Write",
                  kSetup + PeakRef() + WritePass("0" + std::string(49, ' ') + "4") + WritePass(),
                  {Error("no reply to \"PFJ?\""), kPass}},
        FaultCase{"WithoutEnd",
                  "Write",
                  kSetup + PeakRef() + Steps{W("TS")} + Judge(QNoEnd("PFJ?", "0\n")) + WritePass(),
                  {Error("no reply to \"PFJ?\""), kPass}},
        FaultCase{
            "NoValidJudgementAndOtherValues",
            "Write",
            kSetup + PeakRef() + WritePass("4\n") + WritePass("2.5\n"),
            {Error("judgement 4 (no valid judgement)"), Error("judgement 2.5 (not a verdict)")}},
        FaultCase{"AveragingEndings",
                  "Average",
                  kSetup + PeakRef() + AveragePassWith({Q("*STB?", "160\n"), Q("*ESR?", "16\n")}) +
                      AveragePassWith({Q("*STB?", "32\n"), Q("*ESR?", "0,16\n")}),
                  {Error("averaging ended with an analyzer error"),
                   Error("averaging ended with an analyzer error")}},
        FaultCase{"AveragingNeverEnds",
                  "Average",
                  kSetup + PeakRef() + AveragePassWith(Steps(1001, Q("*STB?", "0\n"))) +
                      AveragePassWith({kStbDone}),
                  {Error("averaging did not end within 10 s"), kPass}}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing listens from the pass's first sweep on: no further read or call
// for the passes, every remaining pass "Error" at once, and still the
// closing commands and both offline calls.
TEST(DeadBus, FivePassesEndWithoutWaitingOutTimeOuts) {
  Steps absent = kSetupCommands;  // every setup write finds nobody; no "*ESR?" then
  for (Step& step : absent) step = Failing(step, kEnol);
  struct Case {
    const char* name;
    Steps script;  // up to the call that finds nobody
    std::string reason;
    long reads;           // reads made before it ("*ESR?", "ML?")
    std::string offline;  // the device's offline call
    std::function<void(ScriptedDriver&)> prepare;
  };
  const std::string no_listener = "the bus reported no listener at address 8";
  const std::vector<Case> cases = {
      {"nobody at the address", absent, no_listener, 0, "ibonl 16 0", nullptr},
      {"no driver", kSetupCommands, "no GPIB driver or board (EDVR)", 0, "ibonl -1 0",
       [](ScriptedDriver& d) { d.FailOpen(kEdvr); }},
      {"gone at the first sweep", kSetup + PeakRef() + Steps{Failing(W("TS"), kEnol)}, no_listener,
       2, "ibonl 16 0", nullptr},
      {"board gone at the first sweep", kSetup + PeakRef() + Steps{Failing(W("TS"), kEneb)},
       "no GPIB driver or board (ENEB)", 2, "ibonl 16 0", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MaskSettings s;
    s.MeasTimes = "5";
    FakeClock clock;
    const double start = clock.seconds;
    const Outcome r = RunWhole(s, c.script + kClose, clock, c.prepare);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.passes, std::vector<Judged>(5, Error(c.reason)));
    EXPECT_EQ(r.log, kHeader +
                         " 1 times        Error\r\n 2 times        Error\r\n"
                         " 3 times        Error\r\n 4 times        Error\r\n"
                         " 5 times        Error\r\n");
    EXPECT_LT(clock.seconds - start, 1.0) << "a read waited out the bus time-out";
    EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "ibrd"), c.reads);
    ASSERT_GE(r.calls.size(), 6u);
    EXPECT_THAT(std::vector<std::string>(r.calls.end() - 6, r.calls.end()),
                ::testing::ElementsAre("ibwrt PFC OFF", "ibwrt LMTA OFF", "ibwrt PWCHOFF",
                                       "ibwrt CONTS", c.offline, "ibonl 0 0"));
  }
}

// Max Hold: a sweep count below 1, above 32767 or not finite sends no sweep
// and no judgement for that pass, which is "Error"; the count is read each
// pass.
TEST(SweepCount, OutsideTheBoundsMakesThePassAnErrorWithoutSweeping) {
  struct Case {
    const char* avt;
    bool in_range;
    int sweeps;
  };
  const std::vector<Case> cases = {
      {"32767", true, 32767}, {"2.9", true, 2},
      {"1", true, 1},         {"1.5", true, 1},
      {"0.9", false, 0},      {"0", false, 0},
      {"-5", false, 0},       {"32767.5", false, 0},
      {"32768", false, 0},    {"2e6", false, 0},
      {"1e17", false, 0},     {"1e400", false, 0},
      {"-1e400", false, 0},   {"&HFFFFFFFFFFFFFFFFFFFF", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.avt);
    MaskSettings s;
    s.TRC = "Max Hold";
    s.AVT = c.avt;
    FakeClock clock;
    const Steps pass = c.in_range ? MaxHoldPass(c.sweeps) : Steps{W("CALCA WRITE")};
    const Outcome r = RunWhole(s, kSetup + PeakRef() + pass + kClose, clock);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.passes,
              std::vector<Judged>{c.in_range ? kPass : Error("sweep count out of range")});
  }
}

// The event status after the setup: a command or execution error (bits 5,
// 4) means the analyzer refused a setting and kept its own, so every pass
// is "Error" however the analyzer judges; other bits (power on, operation
// complete, query error) refuse nothing.
TEST(EventStatusAfterSetup, CommandOrExecutionErrorMakesEveryPassAnError) {
  struct Case {
    const char* reply;
    std::vector<Judged> expected;
  };
  const Judged refused32 = Error("the analyzer refused a setting (ESR 32)");
  const Judged refused16 = Error("the analyzer refused a setting (ESR 16)");
  const Judged refused48 = Error("the analyzer refused a setting (ESR 48)");
  const Judged refused33 = Error("the analyzer refused a setting (ESR 33)");
  const Judged unread = Error("no reply to \"*ESR?\" after the setup");
  const std::vector<Case> cases = {
      {"0\n", {kPass, kFail}},           {"128\n", {kPass, kFail}},
      {"1\n", {kPass, kFail}},           {"4\n", {kPass, kFail}},
      {"32\n", {refused32, refused32}},  {"16\n", {refused16, refused16}},
      {"48\n", {refused48, refused48}},  {"33\n", {refused33, refused33}},
      {"+32\n", {refused32, refused32}}, {"32,0\n", {unread, unread}},
      {"\n", {unread, unread}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    MaskSettings s;
    s.MeasTimes = "2";
    FakeClock clock;
    const Steps script =
        kSetupCommands + Steps{EventStatus(c.reply)} + PeakRef() + WritePass() + WritePass("1\n");
    const Outcome r = RunWhole(s, script + kClose, clock);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.passes, c.expected);
  }
}

// The "*ESR?" query's own failures are failed calls of the setup.
TEST(EventStatusAfterSetup, FailedQueryIsAFailedSetupCall) {
  FakeClock clock;
  MaskSettings s;
  const Outcome r = RunWhole(
      s, kSetupCommands + Steps{QTimeout("*ESR?")} + PeakRef() + WritePass() + kClose, clock);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.passes, std::vector<Judged>{
                          Error("a bus call failed in the setup: ibrd after \"*ESR?\" (EABO)")});
}

}  // namespace
}  // namespace maskcheck
