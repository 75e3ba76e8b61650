// Every "Error" reason a run can give, as the results file keeps it: whole
// runs (setup and mask run, as Start and the batch run make them) through
// the scripted driver with one fault each, the rows read back with Python's
// csv module. The reasons come from the run's verdict rule, unchanged.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "bus/gpib_status.h"
#include "measurement/mask_run.h"
#include "results/results_file.h"
#include "results/results_recorder.h"
#include "results/results_row.h"
#include "support/fake_clock.h"
#include "support/pass_observer.h"
#include "support/python_csv.h"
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

struct ReasonCase {
  const char* name;
  std::string trc;  // "Write", "Max Hold" or "Average"
  std::string avt;
  Steps script;  // after the open, without the closing commands
  std::string reason;
  std::function<void(ScriptedDriver&)> prepare = nullptr;
};

Steps SetupWith(std::size_t index, Step step) {
  Steps setup = kSetup;
  setup[index] = std::move(step);
  return setup;
}
Steps AllFailing(Steps steps, int iberr) {
  for (Step& step : steps) step = Failing(step, iberr);
  return steps;
}
Steps Average(const Steps& status) {
  return AveragePass("AG 3", status);
}

const std::vector<ReasonCase>& Cases() {
  static const std::vector<ReasonCase> cases = {
      {"nobody at the address", "Write", "3", AllFailing(kSetupCommands, kEnol),
       "the bus reported no listener at address 8"},
      {"no driver", "Write", "3", kSetupCommands, "no GPIB driver or board (EDVR)",
       [](ScriptedDriver& d) { d.FailOpen(kEdvr); }},
      {"board gone", "Write", "3", kSetup + PeakRef() + Steps{Failing(W("TS"), kEneb)},
       "no GPIB driver or board (ENEB)"},
      {"setup write", "Write", "3",
       SetupWith(3, Failing(W("CF 5005MZ"), kEabo)) + PeakRef() + WritePass(),
       "a bus call failed in the setup: ibwrt \"CF 5005MZ\" (EABO)"},
      {"refused setting", "Write", "3",
       kSetupCommands + Steps{EventStatus("32\n")} + PeakRef() + WritePass(),
       "the analyzer refused a setting (ESR 32)"},
      {"event status unreadable", "Write", "3",
       kSetupCommands + Steps{EventStatus("x\n")} + PeakRef() + WritePass(),
       "no reply to \"*ESR?\" after the setup"},
      {"reference sweep", "Write", "3",
       kSetup +
           Steps{W("PWCHON"), Failing(W("TS"), kEabo), W("PS"), Q("ML?", "-23.40\n"), W("LIMAS ON"),
                 W("LIMASFT-22.4DB"), W("LMTA ON"), W("PFC ON")} +
           WritePass(),
       "a bus call failed in the reference step: ibwrt \"TS\" (EABO)"},
      {"marker level read", "Write", "3",
       kSetup + PeakRefUnread(QErr("ML?", "-23.40\n")) + WritePass(),
       "a bus call failed in the reference step: ibrd after \"ML?\" (EABO)"},
      {"marker level not a number", "Write", "3",
       kSetup + PeakRefUnread(Q("ML?", "--.--\n")) + WritePass(), "peak level unreadable"},
      {"peak over the reference level", "Write", "3",
       kSetup + PeakRef("10.5\n", "11.5") + WritePass(),
       "peak level 10.5 dBm at or above the reference level 10 dBm: the peak was not measured, "
       "the mask's reference cannot be trusted"},
      {"unknown trace calculation", "Max hold", "3", kSetup + PeakRef() + Steps{W("CALCA WRITE")},
       "unknown trace calculation \"Max hold\": no sweep was made"},
      {"sweep count", "Max Hold", "32768", kSetup + PeakRef() + Steps{W("CALCA WRITE")},
       "sweep count out of range"},
      {"pass sweep", "Write", "3", kSetup + PeakRef() + Steps{Failing(W("TS"), kEabo)} + Judge(),
       "a bus call failed: ibwrt \"TS\" (EABO)"},
      {"status poll read", "Average", "3",
       kSetup + PeakRef() + Average({QErr("*STB?", "0\n"), Q("*STB?", "128\n")}),
       "a bus call failed: ibrd after \"*STB?\" (EABO)"},
      {"averaging never ends", "Average", "3",
       kSetup + PeakRef() + Average(Steps(1001, Q("*STB?", "0\n"))),
       "averaging did not end within 10 s"},
      {"averaging error", "Average", "3",
       kSetup + PeakRef() + Average({Q("*STB?", "160\n"), Q("*ESR?", "16\n")}),
       "averaging ended with an analyzer error"},
      {"judgement write", "Write", "3",
       kSetup + PeakRef() + Steps{W("TS")} + Judge(Failing(Q("PFJ?", "0\n"), kEabo)),
       "a bus call failed: ibwrt \"PFJ?\" (EABO)"},
      {"judgement read", "Write", "3",
       kSetup + PeakRef() + Steps{W("TS")} + Judge(QErr("PFJ?", "0\n")),
       "a bus call failed: ibrd after \"PFJ?\" (EABO)"},
      {"judgement without END", "Write", "3",
       kSetup + PeakRef() + Steps{W("TS")} + Judge(QNoEnd("PFJ?", "0\n")), "no reply to \"PFJ?\""},
      {"judgement not a number", "Write", "3", kSetup + PeakRef() + WritePass("P?F\n"),
       "no reply to \"PFJ?\""},
      {"no valid judgement", "Write", "3", kSetup + PeakRef() + WritePass("4\n"),
       "judgement 4 (no valid judgement)"},
      {"other judgement", "Write", "3", kSetup + PeakRef() + WritePass("2\n"),
       "judgement 2 (not a verdict)"},
  };
  return cases;
}

// One run of one pass per case, all into one results file, which a CSV
// reader then gives back row by row.
TEST(ResultsReasons, EveryErrorReasonInTheFile) {
  const std::string path =
      ::testing::TempDir() + "maskcheck-reasons-" + std::to_string(::getpid()) + ".csv";
  ::unlink(path.c_str());
  std::string error;
  auto file = ResultsFile::Open(path, error);
  ASSERT_TRUE(file) << error;

  for (const ReasonCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    MaskSettings s;
    s.TRC = c.trc;
    s.AVT = c.avt;
    FakeClock clock;
    ScriptedDriver driver(c.script + kClose, &clock);
    if (c.prepare) c.prepare(driver);
    GpibDevice device(driver);
    StringLog log;
    std::vector<PassOutcome> told;
    RunHooks hooks{clock, nullptr, nullptr};
    ::testing::PassObserver teller([&told](const PassOutcome& o) { told.push_back(o); });
    ResultsRecorder recorder(*file, s);
    hooks.observers.Add(recorder);
    hooks.observers.Add(teller);
    RunMaskCheck(s, device, log, hooks);
    EXPECT_TRUE(driver.Finished()) << "the run departed from the transcript";
    EXPECT_EQ(recorder.Failure(), "");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].reason, c.reason);  // the table holds what the run says
  }

  const auto records = testing::ReadCsvWithPython(path);
  ASSERT_TRUE(records) << path << " is not valid CSV";
  ASSERT_EQ(records->size(), Cases().size() + 1);
  EXPECT_EQ(records->front(), ResultsColumns());
  const std::size_t verdict = 15, reason = 16, trc = 10, avt = 11;
  ASSERT_EQ(ResultsColumns()[verdict], "verdict");
  ASSERT_EQ(ResultsColumns()[reason], "reason");
  for (std::size_t i = 0; i < Cases().size(); ++i) {
    const ReasonCase& c = Cases()[i];
    const std::vector<std::string>& row = (*records)[i + 1];
    SCOPED_TRACE(c.name);
    ASSERT_EQ(row.size(), ResultsColumns().size());
    EXPECT_EQ(row[verdict], "Error");
    EXPECT_EQ(row[reason], c.reason);
    EXPECT_EQ(row[trc], c.trc);
    EXPECT_EQ(row[avt], c.avt);
  }
  ::unlink(path.c_str());
}

}  // namespace
}  // namespace maskcheck
