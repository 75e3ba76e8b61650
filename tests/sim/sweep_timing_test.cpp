// Sweeps on simulated time: single and continuous sweeps, "TS" holding the
// bus, restarts on a setting change, lazy catch-up, and the trace's validity.
#include <gtest/gtest.h>

#include "analyzer_driver.h"

namespace gpibsim {
namespace {

using testing::AnalyzerDriver;

TEST(SweepTiming, SingleModeSweepsOnlyWhenAsked) {
  AnalyzerDriver d;
  d.WriteAll({"SI", "SW 0.5SC"});
  d.Wait(10.0);
  EXPECT_EQ(d.Model().SweepsDone(), 0u);
  const double start = d.Now();
  d.Write("TS");
  EXPECT_DOUBLE_EQ(d.Model().BusyUntil(), start + 0.5);
  d.Write("PS");  // waits for the sweep
  EXPECT_EQ(d.Model().SweepsDone(), 1u);
  EXPECT_GE(d.Now(), start + 0.5);
  EXPECT_FALSE(d.Model().Sweeping());
}

TEST(SweepTiming, ContinuousSweepsFollowEachOther) {
  AnalyzerDriver d;
  d.WriteAll({"SI", "SW 0.1SC"});
  const double start = d.Now();
  d.Write("CONTS");
  d.Wait(start + 1.05 - d.Now());
  EXPECT_EQ(d.Model().SweepsDone(), 10u);
  d.Wait(0.1);
  EXPECT_EQ(d.Model().SweepsDone(), 11u);
}

TEST(SweepTiming, LongUnwatchedStretchesAreCountedInFull) {
  AnalyzerDriver d;
  d.WriteAll({"SI", "SW 0.01SC", "CONTS"});
  d.Wait(3600.0);
  EXPECT_NEAR(static_cast<double>(d.Model().SweepsDone()), 360000.0, 2.0);
  EXPECT_TRUE(d.Model().TraceA().Valid());
}

TEST(SweepTiming, ASettingChangeRestartsTheSweepAndStalesTheTrace) {
  AnalyzerDriver d;
  d.WriteAll({"SI", "SW 1SC", "TS", "PS"});
  EXPECT_TRUE(d.Model().TraceA().Valid());
  d.Write("CONTS");
  d.Wait(0.9);
  d.Write("RB 30KZ");
  EXPECT_FALSE(d.Model().TraceA().Valid());
  d.Wait(0.5);  // the first sweep would have ended here
  EXPECT_FALSE(d.Model().TraceA().Valid());
  d.Wait(0.6);
  EXPECT_TRUE(d.Model().TraceA().Valid());
}

TEST(SweepTiming, NoJudgementBeforeASweepAfterAChange) {
  AnalyzerDriver d;
  d.WriteAll({"SI", "AT 30DB", "LMTAINF -40MZ, 100DB", "LMTAINF 40MZ, 100DB", "LMTA ON", "PFC ON"});
  EXPECT_EQ(d.Query("PFJ?"), "4\n");
  d.Write("TS");
  EXPECT_EQ(d.Query("PFJ?"), "0\n");
  d.Write("AT 40DB");
  EXPECT_EQ(d.Query("PFJ?"), "4\n");
  d.Write("TS");
  EXPECT_EQ(d.Query("PFJ?"), "0\n");
}

TEST(SweepTiming, MaxHoldKeepsTheHighestOfItsSweeps) {
  AnalyzerDriver d;
  d.WriteAll({"SI", "CF 5005MZ", "SP 80MZ", "AT 30DB", "RB 100KZ", "VB 100KZ", "SW 0.1SC",
              "DET SMP", "TS", "PS"});
  const TraceData first = d.Model().TraceA().Data();
  d.WriteAll({"CALCA MAX", "TS", "TS", "TS", "PS"});
  const TraceData held = d.Model().TraceA().Data();
  d.WriteAll({"CALCA WRITE", "TS", "PS"});
  const TraceData single = d.Model().TraceA().Data();
  // Each point of the hold beats a single sweep three times in four.
  for (const TraceData* one : {&first, &single}) {
    int higher = 0;
    for (int i = 0; i < kTracePoints; ++i) higher += held[i] > (*one)[i] ? 1 : 0;
    EXPECT_GT(higher, kTracePoints * 2 / 3);
    EXPECT_LT(higher, kTracePoints * 5 / 6);
  }
}

TEST(SweepTiming, AverageSmoothsTheTrace) {
  auto spread = [](const TraceData& t) {
    // Noise-only region: 30 to 40 MHz above the centre.
    double lo = 1e9, hi = -1e9;
    for (int i = 250 + 188; i < kTracePoints; ++i) {
      lo = std::min(lo, t[i]);
      hi = std::max(hi, t[i]);
    }
    return hi - lo;
  };
  AnalyzerDriver d;
  d.WriteAll({"SI", "CF 5005MZ", "SP 80MZ", "AT 30DB", "RB 100KZ", "VB 100KZ", "SW 0.1SC",
              "DET SMP", "TS", "PS"});
  const double one = spread(d.Model().TraceA().Data());
  d.WriteAll({"CALCA AVG", "AG 20", "AGC", "AGSGL", "AAVG ON", "CONTS"});
  d.Wait(3.0);
  EXPECT_EQ(d.Model().TraceA().AverageCount(), 20);
  EXPECT_LT(spread(d.Model().TraceA().Data()), one / 2.5);
}

// Far beyond any time GPIBSIM_SPEED can reach, where a double no longer
// tells one sweep's end from the next: the catch-up ends, with no overflow.
TEST(SweepTiming, TimesTooFarToResolveStillReturn) {
  for (const double far : {1e15, 1e18, 1e300}) {
    Analyzer a(0.0);
    a.AdvanceTo(far);
    EXPECT_GT(a.SweepsDone(), 1000u) << far;
    EXPECT_TRUE(a.Sweeping()) << far;
  }
}

}  // namespace
}  // namespace gpibsim
