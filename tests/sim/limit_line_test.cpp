// Limit line A: levels of both WLAN masks between and at their points, the
// steps of the 802.11b mask, and the test of a trace against the line.
#include "sim/model/limit_line.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gpibsim {
namespace {

LimitLine Mask11a() {
  LimitLine l;
  for (auto p : {LimitPoint{-40e6, -40},
                 {-30e6, -40},
                 {-20e6, -28},
                 {-11e6, -20},
                 {-9e6, 0},
                 {9e6, 0},
                 {11e6, -20},
                 {20e6, -28},
                 {30e6, -40},
                 {40e6, -40}}) {
    l.Add(p);
  }
  return l;
}

// Entered in the program's order: outer level first below the centre, inner
// level first above it.
LimitLine Mask11b() {
  LimitLine l;
  for (auto p : {LimitPoint{-40e6, -50},
                 {-22e6, -50},
                 {-22e6, -30},
                 {-11e6, -30},
                 {-11e6, 0},
                 {11e6, 0},
                 {11e6, -30},
                 {22e6, -30},
                 {22e6, -50},
                 {40e6, -50}}) {
    l.Add(p);
  }
  return l;
}

struct Level {
  double offset_mhz;
  double level_db;
};

class Mask11aLevel : public ::testing::TestWithParam<Level> {};
TEST_P(Mask11aLevel, IsInterpolatedInDb) {
  const auto level = Mask11a().LevelAt(GetParam().offset_mhz * 1e6, LimitSide::kBelow);
  ASSERT_TRUE(level.has_value());
  EXPECT_NEAR(*level, GetParam().level_db, 1e-9) << GetParam().offset_mhz << " MHz";
}
INSTANTIATE_TEST_SUITE_P(Offsets, Mask11aLevel,
                         ::testing::Values(Level{0, 0}, Level{9, 0}, Level{-9, 0}, Level{10, -10},
                                           Level{-10.5, -15}, Level{11, -20}, Level{15.5, -24},
                                           Level{20, -28}, Level{25, -34}, Level{30, -40},
                                           Level{35, -40}, Level{-40, -40}, Level{40, -40}));

class Mask11bLevel : public ::testing::TestWithParam<Level> {};
TEST_P(Mask11bLevel, TakesTheLowerLevelAtSteps) {
  const auto level = Mask11b().LevelAt(GetParam().offset_mhz * 1e6, LimitSide::kBelow);
  ASSERT_TRUE(level.has_value());
  EXPECT_NEAR(*level, GetParam().level_db, 1e-9) << GetParam().offset_mhz << " MHz";
}
INSTANTIATE_TEST_SUITE_P(Offsets, Mask11bLevel,
                         ::testing::Values(Level{0, 0}, Level{10.99, 0}, Level{-10.99, 0},
                                           Level{11, -30}, Level{-11, -30}, Level{11.01, -30},
                                           Level{21.99, -30}, Level{22, -50}, Level{-22, -50},
                                           Level{22.01, -50}, Level{40, -50}));

TEST(LimitLine, NoLevelOutsideTheLineOrWithOnePoint) {
  EXPECT_FALSE(Mask11a().LevelAt(40.001e6, LimitSide::kBelow).has_value());
  EXPECT_FALSE(Mask11a().LevelAt(-41e6, LimitSide::kBelow).has_value());
  LimitLine one;
  one.Add({0, 0});
  EXPECT_FALSE(one.LevelAt(0, LimitSide::kBelow).has_value());
}

TEST(LimitLine, AStepTakesTheHigherLevelForALowerLimit) {
  EXPECT_DOUBLE_EQ(*Mask11b().LevelAt(11e6, LimitSide::kAbove), 0.0);
}

TEST(LimitLine, HoldsAtMostItsCapacity) {
  LimitLine l;
  for (int i = 0; i < LimitLine::kMaxPoints; ++i) EXPECT_TRUE(l.Add({i * 1e5, 0}));
  EXPECT_FALSE(l.Add({-1e6, 0}));
  EXPECT_EQ(l.Size(), LimitLine::kMaxPoints);
}

// A trace that follows a function of the offset.
TraceData TraceOf(double (*level)(double offset_mhz), double span_hz) {
  TraceData t{};
  for (int i = 0; i < kTracePoints; ++i) t[i] = level(PointOffsetHz(i, span_hz) / 1e6);
  return t;
}

TEST(LimitLine, ATraceJustBelowTheShiftedLinePassesAndJustAboveFails) {
  const LimitLine mask = Mask11a();
  auto below = [](double mhz) {
    return *Mask11a().LevelAt(mhz * 1e6, LimitSide::kBelow) - 10.0 - 0.01;
  };
  auto above = [](double mhz) {
    return *Mask11a().LevelAt(mhz * 1e6, LimitSide::kBelow) - 10.0 +
           (mhz > 14 && mhz < 15 ? 0.02 : -1.0);
  };
  EXPECT_EQ(mask.Passes(TraceOf(+below, 80e6), 80e6, LimitSide::kBelow, -10.0), true);
  EXPECT_EQ(mask.Passes(TraceOf(+above, 80e6), 80e6, LimitSide::kBelow, -10.0), false);
  EXPECT_EQ(mask.Passes(TraceOf(+above, 80e6), 80e6, LimitSide::kAbove, -10.0), false);
}

TEST(LimitLine, PointsOutsideTheLineAreNotJudged) {
  // Span 200 MHz: points beyond +-40 MHz sit far above the line.
  auto high_outside = [](double mhz) { return std::fabs(mhz) > 40.0 ? 100.0 : -100.0; };
  EXPECT_EQ(Mask11a().Passes(TraceOf(+high_outside, 200e6), 200e6, LimitSide::kBelow, 0), true);
  // Span 1 MHz with a line that starts at 10 MHz: nothing to judge.
  LimitLine far;
  far.Add({10e6, 0});
  far.Add({20e6, 0});
  EXPECT_FALSE(far.Passes(TraceOf(+high_outside, 1e6), 1e6, LimitSide::kBelow, 0).has_value());
}

}  // namespace
}  // namespace gpibsim
