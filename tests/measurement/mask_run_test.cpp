// Whole runs of RunMaskPasses against recorded transcripts: the command stream and
// the log text for each reference, trace calculation, pass count and fault.
#include "measurement/mask_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/fake_clock.h"
#include "support/pass_observer.h"
#include "support/run_script.h"
#include "support/scripted_driver.h"

namespace maskcheck {
namespace {

using testing::FakeClock;
using testing::Q;
using testing::QErr;
using testing::QNoBytes;
using testing::QTimeout;
using testing::ReadOutcome;
using testing::ScriptedDriver;
using testing::Step;
using testing::W;
using namespace testing::run_script;

std::string Lines(const std::vector<std::string>& verdicts) {
  std::string text = kHeader;
  for (std::size_t k = 0; k < verdicts.size(); ++k) {
    text += " " + std::to_string(k + 1) + " times        " + verdicts[k] + "\r\n";
  }
  return text;
}

struct RunCase {
  const char* name;
  std::function<void(MaskSettings&)> edit;
  Steps script;  // after the open
  std::vector<std::string> verdicts;
};

struct RunResult {
  std::string log;
  std::vector<std::string> calls;
  bool finished;
};

RunResult RunMeas(MaskSettings& s, const Steps& script, FakeClock& clock,
                  std::function<void()> pump = nullptr, std::function<bool()> stop = nullptr,
                  RunObserver* observer = nullptr) {
  ScriptedDriver driver(script, &clock);
  GpibDevice device(driver);
  device.Open();
  StringLog log;
  RunHooks hooks{clock, std::move(pump), std::move(stop)};
  if (observer != nullptr) hooks.observers.Add(*observer);
  RunMaskPasses(s, device, log, hooks);
  return {log.Text(), driver.Calls(), driver.Finished()};
}

void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

class MeasRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(MeasRun, SendsTheStreamAndLogsTheVerdicts) {
  const RunCase& c = GetParam();
  MaskSettings s;
  if (c.edit) c.edit(s);
  FakeClock clock;
  const RunResult r = RunMeas(s, c.script + kClose, clock);
  EXPECT_TRUE(r.finished) << "the run stopped short of the transcript";
  EXPECT_EQ(r.log, Lines(c.verdicts));
  // Device, then board, go offline last.
  ASSERT_GE(r.calls.size(), 2u);
  EXPECT_THAT(std::vector<std::string>(r.calls.end() - 2, r.calls.end()),
              ::testing::ElementsAre("ibonl 16 0", "ibonl 0 0"));
}

auto Set(std::string MaskSettings::*field, std::string value) {
  return [field, value](MaskSettings& s) { s.*field = value; };
}
auto SetMany(std::vector<std::function<void(MaskSettings&)>> edits) {
  return [edits](MaskSettings& s) {
    for (const auto& e : edits) e(s);
  };
}
void ChPower(MaskSettings& s) {
  s.RefMode = RefMode::ChannelPower;
}

const Step kStbDone = Q("*STB?", "128\n");
// A pass that makes no sweep and no judgement: only the trace back to write.
const Steps kNoSweep = {W("CALCA WRITE")};

INSTANTIATE_TEST_SUITE_P(
    References, MeasRun,
    ::testing::Values(
        RunCase{"PeakWritePass", nullptr, PeakRef() + WritePass(), {"Pass"}},
        RunCase{
            "PeakShiftOfPositiveLevel", nullptr, PeakRef("7.25\n", "8.25") + WritePass(), {"Pass"}},
        RunCase{"PeakReplyWithBlanks", nullptr, PeakRef("  -3\n", "-2") + WritePass(), {"Pass"}},
        RunCase{"ChannelPowerWriteFail", ChPower, kChPowerRef + WritePass("1\n"), {"Fail"}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    TraceCalculations, MeasRun,
    ::testing::Values(
        RunCase{"MaxHoldThree",
                Set(&MaskSettings::TRC, "Max Hold"),
                PeakRef() + MaxHoldPass(3),
                {"Pass"}},
        RunCase{"MaxHoldTwoPointNine",
                SetMany({Set(&MaskSettings::TRC, "Max Hold"), Set(&MaskSettings::AVT, "2.9")}),
                PeakRef() + MaxHoldPass(2),
                {"Pass"}},
        // A count below one would judge the reference's trace: no sweep,
        // no judgement, "Error" (as above 32767).
        RunCase{"MaxHoldZero",
                SetMany({Set(&MaskSettings::TRC, "Max Hold"), Set(&MaskSettings::AVT, "0")}),
                PeakRef() + kNoSweep,
                {"Error"}},
        RunCase{"MaxHoldHalf",
                SetMany({Set(&MaskSettings::TRC, "Max Hold"), Set(&MaskSettings::AVT, "0.5")}),
                PeakRef() + kNoSweep,
                {"Error"}},
        RunCase{"MaxHoldNegative",
                SetMany({Set(&MaskSettings::TRC, "Max Hold"), Set(&MaskSettings::AVT, "-3")}),
                PeakRef() + kNoSweep,
                {"Error"}},
        RunCase{"MaxHoldLetters",
                SetMany({Set(&MaskSettings::TRC, "Max Hold"), Set(&MaskSettings::AVT, "x")}),
                PeakRef() + kNoSweep,
                {"Error"}},
        RunCase{"MaxHoldOne",
                SetMany({Set(&MaskSettings::TRC, "Max Hold"), Set(&MaskSettings::AVT, "1")}),
                PeakRef() + MaxHoldPass(1),
                {"Pass"}},
        // The AVT text goes into AG unchanged.
        RunCase{"AverageThree",
                Set(&MaskSettings::TRC, "Average"),
                PeakRef() + AveragePass("AG 3", {kStbDone}),
                {"Pass"}},
        RunCase{"AverageTextAsTyped",
                SetMany({Set(&MaskSettings::TRC, "Average"), Set(&MaskSettings::AVT, " 2.9x")}),
                PeakRef() + AveragePass("AG  2.9x", {Q("*STB?", "0\n"), kStbDone}),
                {"Pass"}},
        RunCase{"AverageChannelPowerFail",
                SetMany({ChPower, Set(&MaskSettings::TRC, "Average")}),
                kChPowerRef + AveragePass("AG 3", {kStbDone}, "1\n"),
                {"Fail"}},
        // A text that is none of the three makes no sweep: no judgement of
        // an old trace, "Error".
        RunCase{"UnknownTraceSendsNoSweep",
                Set(&MaskSettings::TRC, "write"),
                PeakRef() + kNoSweep,
                {"Error"}},
        RunCase{"MaxHoldInOtherCase",
                SetMany({Set(&MaskSettings::TRC, "Max hold"), Set(&MaskSettings::MeasTimes, "2")}),
                PeakRef() + kNoSweep + kNoSweep,
                {"Error", "Error"}},
        RunCase{"EmptyTraceSendsNoSweep",
                Set(&MaskSettings::TRC, ""),
                PeakRef() + kNoSweep,
                {"Error"}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    PassCounts, MeasRun,
    ::testing::Values(
        RunCase{"Zero", Set(&MaskSettings::MeasTimes, "0"), PeakRef(), {}},
        RunCase{"Negative", Set(&MaskSettings::MeasTimes, "-1"), PeakRef(), {}},
        RunCase{"Empty", Set(&MaskSettings::MeasTimes, ""), PeakRef(), {}},
        RunCase{
            "Letters", SetMany({ChPower, Set(&MaskSettings::MeasTimes, "abc")}), kChPowerRef, {}},
        RunCase{"AboveSixteenBits", Set(&MaskSettings::MeasTimes, "32768"), PeakRef(), {}},
        RunCase{"FarBelowSixteenBits", Set(&MaskSettings::MeasTimes, "-1e9"), PeakRef(), {}},
        RunCase{"TwoPointFiveIsTwo",
                Set(&MaskSettings::MeasTimes, "2.5"),
                PeakRef() + WritePass() + WritePass("1\n"),
                {"Pass", "Fail"}},
        RunCase{"ThreePointFiveIsFour",
                Set(&MaskSettings::MeasTimes, "3.5"),
                PeakRef() + Repeat(WritePass(), 4),
                {"Pass", "Pass", "Pass", "Pass"}},
        RunCase{"LeadingNumberOfText",
                Set(&MaskSettings::MeasTimes, " 2 times"),
                PeakRef() + Repeat(WritePass(), 2),
                {"Pass", "Pass"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The write is held off (EABO); the reply to an earlier judgement waits.
Step PfjWriteFails(std::string reply) {
  return testing::Failing(Q("PFJ?", std::move(reply)), kEabo);
}

// A judgement that cannot be read, or a pass made on a faulty reference or
// average, is an "Error", never a "Pass".
INSTANTIATE_TEST_SUITE_P(
    Judgements, MeasRun,
    ::testing::Values(
        RunCase{"FourIsError", nullptr, PeakRef() + WritePass("4\n"), {"Error"}},
        RunCase{"OtherValueIsError", nullptr, PeakRef() + WritePass("2\n"), {"Error"}},
        RunCase{"FractionIsError", nullptr, PeakRef() + WritePass("0.5\n"), {"Error"}},
        RunCase{"ExponentOne", nullptr, PeakRef() + WritePass("1E0\n"), {"Fail"}},
        RunCase{"WriteFails",
                nullptr,
                PeakRef() + Steps{W("TS")} + Judge(PfjWriteFails("0\n")),
                {"Error"}},
        RunCase{"ReadFails",
                nullptr,
                PeakRef() + Steps{W("TS")} + Judge(QErr("PFJ?", "0\n")),
                {"Error"}},
        RunCase{"ReadTimesOut",
                nullptr,
                PeakRef() + Steps{W("TS")} + Judge(QTimeout("PFJ?")),
                {"Error"}},
        RunCase{"ReadBringsNothing",
                nullptr,
                PeakRef() + Steps{W("TS")} + Judge(QNoBytes("PFJ?")),
                {"Error"}},
        RunCase{"ReplyIsNotANumber", nullptr, PeakRef() + WritePass("PASS\n"), {"Error"}},
        RunCase{"ReplyIsBlank", nullptr, PeakRef() + WritePass(" \n"), {"Error"}},
        RunCase{"OnlyTheFaultyPassIsError",
                Set(&MaskSettings::MeasTimes, "3"),
                PeakRef() + WritePass() + Steps{W("TS")} + Judge(QTimeout("PFJ?")) + WritePass(),
                {"Pass", "Error", "Pass"}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Faults, MeasRun,
    ::testing::Values(
        RunCase{"AverageEndedWithError",
                Set(&MaskSettings::TRC, "Average"),
                PeakRef() + AveragePass("AG 3", {Q("*STB?", "160\n"), Q("*ESR?", "16\n")}),
                {"Error"}},
        RunCase{"AverageTimedOut",
                Set(&MaskSettings::TRC, "Average"),
                PeakRef() + AveragePass("AG 3", {QTimeout("*STB?")}),
                {"Error"}},
        RunCase{
            "AverageErrorThenClean",
            SetMany({Set(&MaskSettings::TRC, "Average"), Set(&MaskSettings::MeasTimes, "2")}),
            PeakRef() + AveragePass("AG 3", {QTimeout("*STB?")}) + AveragePass("AG 3", {kStbDone}),
            {"Error", "Pass"}},
        // No level, no shift: the mask is not moved by a made-up value.
        RunCase{"MarkerLevelNotANumber",
                Set(&MaskSettings::MeasTimes, "2"),
                PeakRefUnread(Q("ML?", "abc\n")) + Repeat(WritePass(), 2),
                {"Error", "Error"}},
        RunCase{"MarkerLevelWithUnit",
                nullptr,
                PeakRefUnread(Q("ML?", "-23.40DBM\n")) + WritePass(),
                {"Error"}},
        RunCase{"MarkerLevelTimesOut",
                nullptr,
                PeakRefUnread(QTimeout("ML?")) + WritePass(),
                {"Error"}},
        RunCase{"MarkerLevelReadFails",
                nullptr,
                PeakRefUnread(QErr("ML?", "-23.40\n")) + WritePass(),
                {"Error"}},
        RunCase{"MarkerLevelBringsNothing",
                nullptr,
                PeakRefUnread(QNoBytes("ML?")) + WritePass("1\n"),
                {"Error"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunMaskPasses, LargestPassCountMakesEveryPassAndCloses) {
  MaskSettings s;
  s.RefMode = RefMode::ChannelPower;
  s.MeasTimes = "32767";
  FakeClock clock;
  const RunResult r = RunMeas(s, kChPowerRef + Repeat(WritePass(), 32767) + kClose, clock);
  EXPECT_TRUE(r.finished);
  EXPECT_NE(r.log.find("\r\n 32767 times        Pass\r\n"), std::string::npos);
  EXPECT_EQ(r.log.find(" 32768 times"), std::string::npos);
  EXPECT_EQ(r.calls.back(), "ibonl 0 0");
}

TEST(RunMaskPasses, TraceAndSweepCountAreReadAfreshEachPass) {
  MaskSettings s;
  s.TRC = "Average";
  s.MeasTimes = "3";
  FakeClock clock;
  // Edits made while the first pass waits apply from the second pass on.
  bool in_pass = false;
  ::testing::PassObserver started({}, [&in_pass](int, int) { in_pass = true; });
  auto pump = [&s, &in_pass] {
    if (!in_pass) return;
    s.TRC = "Max Hold";
    s.AVT = "2";
    s.MeasTimes = "1";                  // read once, at the start
    s.RefMode = RefMode::ChannelPower;  // likewise
    s.RL = "-50";                       // likewise
  };
  const RunResult r = RunMeas(
      s, PeakRef() + AveragePass("AG 3", {kStbDone}) + MaxHoldPass(2) + MaxHoldPass(2) + kClose,
      clock, pump, nullptr, &started);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.log, Lines({"Pass", "Pass", "Pass"}));
}

// Events are pumped after every bus call of the run (the closing commands
// and the offline calls too) and once after every pass line, in every trace
// mode: a Write run takes up an edit to Max Hold from the next pass, and a
// stop asked for then ends the run after that pass.
TEST(RunMaskPasses, EventsArePumpedAfterEveryBusCallAndEachPassLine) {
  MaskSettings s;
  s.MeasTimes = "5";
  FakeClock clock;
  int pumps = 0;
  int passes_started = 0;
  bool stop = false;
  ::testing::PassObserver started({}, [&](int, int) { ++passes_started; });
  auto pump = [&] {
    ++pumps;
    if (passes_started == 1) {
      s.TRC = "Max Hold";
      s.AVT = "2";
    } else if (passes_started == 2) {
      stop = true;
    }
  };
  const RunResult r = RunMeas(
      s, PeakRef() + WritePass() + MaxHoldPass(2) + kClose, clock, pump, [&stop] { return stop; },
      &started);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.log, Lines({"Pass", "Pass"}));
  // Every call but the open (made before the run) and one a pass line.
  EXPECT_EQ(pumps, static_cast<int>(r.calls.size()) - 1 + 2);
}

TEST(RunMaskPasses, StopRequestEndsAfterTheCurrentPassAndStillCloses) {
  MaskSettings s;
  s.TRC = "Average";
  s.MeasTimes = "5";
  FakeClock clock;
  bool in_pass = false;
  bool stop = false;
  ::testing::PassObserver started({}, [&in_pass](int, int) { in_pass = true; });
  const RunResult r = RunMeas(
      s, PeakRef() + AveragePass("AG 3", {kStbDone}) + kClose, clock,
      [&] { stop = stop || in_pass; }, [&stop] { return stop; }, &started);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.log, Lines({"Pass"}));
  ASSERT_GE(r.calls.size(), 2u);
  EXPECT_EQ(r.calls[r.calls.size() - 2], "ibonl 16 0");
  EXPECT_EQ(r.calls.back(), "ibonl 0 0");
}

// A stop is looked at before the reference and before the first pass: one
// asked for before the run makes no reference and no pass, one asked for
// during the reference (a Ctrl+C during its sweep) costs no pass. The
// closing commands and the offline calls are still sent.
TEST(RunMaskPasses, StopBeforeOrDuringTheReferenceMakesNoPass) {
  struct Case {
    const char* name;
    const char* stop_after;  // the call after which the stop is asked; null: before the run
    Steps script;
  };
  const std::vector<Case> cases = {
      {"before the run", nullptr, {}},
      {"during the reference sweep", "ibwrt TS", PeakRef()},
      {"after the marker read", "ibrd", PeakRef()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MaskSettings s;
    s.TRC = "Max Hold";
    s.AVT = "20";
    s.MeasTimes = "3";
    FakeClock clock;
    ScriptedDriver driver(c.script + kClose, &clock);
    GpibDevice device(driver);
    device.Open();
    StringLog log;
    bool stop = c.stop_after == nullptr;
    int passes = 0;
    ::testing::PassObserver started({}, [&passes](int, int) { ++passes; });
    RunHooks hooks{clock,
                   [&] {
                     if (c.stop_after != nullptr && driver.Calls().back() == c.stop_after)
                       stop = true;
                   },
                   [&stop] { return stop; }};
    hooks.observers.Add(started);
    RunMaskPasses(s, device, log, hooks);
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(log.Text(), Lines({}));
    EXPECT_EQ(driver.Calls().back(), "ibonl 0 0");
  }
}

// "Peak": a marker level at or above the reference level (the RL text as a
// number) is a clipped trace, not a peak: every pass is "Error".
TEST(RunMaskPasses, PeakAtOrAboveTheReferenceLevelMakesEveryPassAnError) {
  struct Case {
    const char* rl;
    const char* ml_reply;
    const char* shift;
    std::vector<std::string> verdicts;
    bool over;
  };
  const std::vector<Case> cases = {
      {"10", "10.00\n", "11", {"Error", "Error"}, true},
      {"10", "12.5\n", "13.5", {"Error", "Error"}, true},
      {"-20", "-19.99\n", "-18.99", {"Error", "Error"}, true},
      {"10", "9.99\n", "10.99", {"Pass", "Pass"}, false},
      {"10", "-23.40\n", "-22.4", {"Pass", "Pass"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rl) + " / " + c.ml_reply);
    MaskSettings s;
    s.RL = c.rl;
    s.MeasTimes = "2";
    FakeClock clock;
    std::vector<PassOutcome> outcomes;
    ::testing::PassObserver told([&outcomes](const PassOutcome& o) { outcomes.push_back(o); });
    const RunResult r = RunMeas(s, PeakRef(c.ml_reply, c.shift) + Repeat(WritePass(), 2) + kClose,
                                clock, nullptr, nullptr, &told);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.log, Lines(c.verdicts));
    ASSERT_EQ(outcomes.size(), 2u);
    for (const PassOutcome& o : outcomes) {
      EXPECT_EQ(o.reason.find("at or above the reference level") != std::string::npos, c.over)
          << o.reason;
      if (c.over) {
        EXPECT_NE(o.reason.find("the mask's reference cannot be trusted"), std::string::npos);
      }
    }
  }
}

TEST(RunMaskPasses, HeaderComesFirstAndEachLineIsOneInsert) {
  MaskSettings s;
  s.MeasTimes = "2";
  FakeClock clock;
  ScriptedDriver driver(PeakRef() + Repeat(WritePass(), 2) + kClose, &clock);
  GpibDevice device(driver);
  device.Open();
  StringLog log;
  log.Insert("earlier run\r\n");
  RunMaskPasses(s, device, log, RunHooks{clock, nullptr, nullptr});
  // The log is never cleared: the new run follows what was there.
  EXPECT_EQ(log.Text(), "earlier run\r\n" + Lines({"Pass", "Pass"}));
  EXPECT_EQ(log.inserts, 1 + 1 + 2);
}

}  // namespace
}  // namespace maskcheck
