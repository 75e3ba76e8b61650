// Commands after "TS" in one message wait for its sweep, through the model
// and through the driver's calls (a read after a message of several sweeps
// waits for all of them), and every call's work stays bounded whatever the
// stretch of simulated time and the faults.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "analyzer_driver.h"
#include "bus_fixture.h"
#include "sim/driver/gpib_constants.h"

namespace gpibsim {
namespace {

using testing::AnalyzerDriver;

// 802.11a at 5180 MHz with limit line A around it, the check on: a
// compliant transmitter passes once a sweep has ended.
const std::vector<std::string> kSetup = {
    "IP",
    "SI",
    "CF 5180MZ",
    "SP 80MZ",
    "RL 0DB",
    "AT 30DB",
    "RB 100KZ",
    "VB 30KZ",
    "SW 0.2SC",
    "DET POS",
    "LARNG BELOW",
    "LIMAPOS ABS",
    "LMTAINF -40MZ, -40DB",
    "LMTAINF -20MZ, -28DB",
    "LMTAINF -11MZ, -20DB",
    "LMTAINF -9MZ, 0DB",
    "LMTAINF 9MZ, 0DB",
    "LMTAINF 11MZ, -20DB",
    "LMTAINF 20MZ, -28DB",
    "LMTAINF 40MZ, -40DB",
    "LMTA ON",
    "LIMAS ON",
    "LIMASFT 0DB",
    "PFC ON",
    "PS",
};

struct WaitCase {
  const char* joined;              // one message
  std::vector<const char*> apart;  // the same commands as separate messages
};

class AfterTs : public ::testing::TestWithParam<WaitCase> {};

// The joined message answers what the separate ones answer, and that is the
// new sweep's answer (a valid judgement, a level of the new trace).
TEST_P(AfterTs, AnswersFromTheNewSweep) {
  AnalyzerDriver joined;
  AnalyzerDriver apart;
  joined.WriteAll(kSetup);
  apart.WriteAll(kSetup);
  const std::string together = joined.Query(GetParam().joined);
  std::string separately;
  for (const char* m : GetParam().apart) {
    apart.Write(m);
    separately += apart.Read();
  }
  EXPECT_EQ(together, separately);
  EXPECT_EQ(together.find("4\n"), std::string::npos) << together;
  EXPECT_TRUE(joined.Model().TraceA().Valid());
  EXPECT_EQ(joined.Model().SweepsDone(), apart.Model().SweepsDone());
}

INSTANTIATE_TEST_SUITE_P(Messages, AfterTs,
                         ::testing::Values(WaitCase{"TS;PS;ML?", {"TS", "PS;ML?"}},
                                           WaitCase{"TS;PFJ?", {"TS", "PFJ?"}},
                                           WaitCase{"TS;*OPC?;PFJ?", {"TS", "*OPC?", "PFJ?"}}));

TEST(AfterTs, TheJudgementBeforeTheSweepIsInvalidAndAfterItPasses) {
  AnalyzerDriver d;
  d.WriteAll(kSetup);
  // The setup made the trace stale: no valid judgement until a sweep ends.
  EXPECT_EQ(d.Query("PFJ?"), "4\n");
  EXPECT_EQ(d.Query("TS;PFJ?"), "0\n");
}

TEST(AfterTs, DeviceClearDropsTheWaitingCommands) {
  AnalyzerDriver d;
  d.WriteAll(kSetup);
  d.Model().Execute("TS;*OPC?", d.Now());
  d.Model().DeviceClear();
  d.Wait(1.0);
  EXPECT_FALSE(d.Model().HasOutput());
}

// The same through the driver's calls: a message of several sweeps, and the
// read after it waits until every command of the message has run.
struct SweepsCase {
  const char* joined;              // one message
  std::vector<const char*> apart;  // the same commands as separate messages
  int sweeps;                      // "TS" commands in it
};

class SweepsInOneMessage : public BusTest, public ::testing::WithParamInterface<SweepsCase> {
 protected:
  int OpenSetUp(int tmo = 13) {
    const int ud = Open(8, tmo);
    for (const std::string& m : kSetup) Write(ud, m);
    return ud;
  }
};

// The joined message answers what the separate messages answer, read whole
// after the last sweep's end and within the read's time-out.
TEST_P(SweepsInOneMessage, TheReadWaitsForEverySweep) {
  const SweepsCase& c = GetParam();
  const int ud = OpenSetUp();
  const std::uint64_t joined_before = Bus().Instrument().SweepsDone();
  const double start = clock_.Now();
  Write(ud, c.joined);
  const std::string together = Read(ud, 100);
  EXPECT_EQ(st_.ibsta, kCmpl | kEnd) << c.joined;
  EXPECT_NEAR(clock_.Now() - start, c.sweeps * 0.2, 1e-6) << c.joined;
  EXPECT_EQ(Bus().Instrument().SweepsDone() - joined_before, static_cast<std::uint64_t>(c.sweeps));

  const int apart_ud = OpenSetUp();
  const std::uint64_t apart_before = Bus().Instrument().SweepsDone();
  std::string separately;
  for (const char* m : c.apart) {
    Write(apart_ud, m);
    if (std::string(m).back() == '?') separately += Read(apart_ud, 100);
  }
  EXPECT_EQ(Bus().Instrument().SweepsDone() - apart_before, static_cast<std::uint64_t>(c.sweeps));
  EXPECT_EQ(together, separately);
  EXPECT_EQ(together.find("4\n"), std::string::npos) << together;
}

INSTANTIATE_TEST_SUITE_P(
    Messages, SweepsInOneMessage,
    ::testing::Values(SweepsCase{"TS;PFJ?", {"TS", "PFJ?"}, 1},
                      SweepsCase{"TS;TS;PFJ?", {"TS", "TS", "PFJ?"}, 2},
                      SweepsCase{"TS;TS;TS;PS;ML?", {"TS", "TS", "TS", "PS;ML?"}, 3},
                      SweepsCase{"TS;TS;TS;TS;TS;PFJ?", {"TS", "TS", "TS", "TS", "TS", "PFJ?"}, 5}),
    [](const ::testing::TestParamInfo<SweepsCase>& info) {
      return std::to_string(info.param.sweeps) + "Sweeps";
    });

// Sweeps beyond the read's time-out (seven of 0.2 s, a time-out of 1 s):
// the read fails after its time-out, as over a card; the next read gets
// the reply once the last sweep has ended.
TEST_F(BusTest, AReadWaitsForTheMessagesSweepsOnlyUntilItsTimeout) {
  const int ud = Open(8, 11);  // T1s
  for (const std::string& m : kSetup) Write(ud, m);
  const double start = clock_.Now();
  Write(ud, "TS;TS;TS;TS;TS;TS;TS;PFJ?");
  Read(ud, 100);
  EXPECT_EQ(st_.ibsta, kErr | kTimo | kCmpl);
  EXPECT_EQ(st_.iberr, kEabo);
  EXPECT_NEAR(clock_.Now() - start, 1.0, 1e-6);
  EXPECT_EQ(Read(ud, 100), "0\n");
  EXPECT_EQ(st_.ibsta, kCmpl | kEnd);
  EXPECT_NEAR(clock_.Now() - start, 7 * 0.2, 1e-6);
}

// A single average that never ends at the highest speed: a day of
// simulated time in one call works out at most the average's sweeps and the
// latest few, and the sweeps are still counted.
TEST(BoundedWork, AnAverageThatNeverEndsCostsAFewSweepsPerCall) {
  for (const int count : {10, 999}) {
    SimOptions options;
    options.faults.avg_never_ends = true;
    AnalyzerDriver d(options);
    d.WriteAll({"IP", "CF 5180MZ", "SP 80MZ", "SW 1MS", "CALCA AVG", "AAVG ON",
                "AG " + std::to_string(count), "AGSGL"});
    const auto start = std::chrono::steady_clock::now();
    for (int call = 0; call < 5; ++call) {
      const std::uint64_t before = d.Model().SweepsSynthesized();
      d.Wait(86400.0);
      EXPECT_LE(d.Model().SweepsSynthesized() - before, static_cast<std::uint64_t>(count) + 65)
          << count << " sweeps, call " << call;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 5.0);  // some thousand sweeps, not 432 million
    EXPECT_GT(d.Model().SweepsDone(), 400'000'000u);
    EXPECT_TRUE(d.Model().Sweeping());
    EXPECT_EQ(d.Model().Status().Operation() & kOperAverageDone, 0);
  }
}

TEST(BoundedWork, ContinuousSweepingOverADay) {
  AnalyzerDriver d;
  d.WriteAll({"IP", "SW 1MS"});
  const std::uint64_t before = d.Model().SweepsSynthesized();
  d.Wait(86400.0);
  EXPECT_LE(d.Model().SweepsSynthesized() - before, 65u);
  EXPECT_GT(d.Model().SweepsDone(), 86'000'000u);
}

}  // namespace
}  // namespace gpibsim
