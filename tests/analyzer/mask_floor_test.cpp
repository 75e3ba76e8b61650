// The absolute-floor rule: a weak transmitter's far points are raised to the
// floor's density in the RBW, a strong one's are not.
#include "analyzer/mask_floor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace maskcheck {
namespace {

constexpr WifiBand k24 = WifiBand::Ghz2_4;
constexpr WifiBand k5 = WifiBand::Ghz5;
constexpr WifiBand k6 = WifiBand::Ghz6;

// In a 100 kHz RBW a density of -53 dBm/MHz reads -63 dBm.
TEST(MaskFloor, FloorLevelInTheRbw) {
  EXPECT_NEAR(FloorLevelDbr(-53, -20, 100), -43, 1e-12);
  EXPECT_NEAR(FloorLevelDbr(-53, 0, 1000), -53, 1e-12);
  EXPECT_NEAR(FloorLevelDbr(-59, -10, 30), -59 - 15.228787452803376 + 10, 1e-9);
}

struct FloorCase {
  const char* Mask;
  WifiBand Band;
  double ReferenceDbm;
  double RbwKHz;
  // Expected levels of the ten points, written out.
  double Levels[kLimitPointCount];
};

const FloorCase kCases[] = {
    // Strong transmitters: the floor lies below every point; nothing moves.
    {"11a", k5, -10, 100, {-40, -40, -28, -20, 0, 0, -20, -28, -40, -40}},
    {"he80", k5, 0, 100, {-40, -40, -28, -20, 0, 0, -20, -28, -40, -40}},
    {"ht20", k24, -5, 100, {-45, -45, -28, -20, 0, 0, -20, -28, -45, -45}},
    // At the edge: -63 dBm - (-23 dBm) = -40 dBr, equal, nothing moves.
    {"11a", k5, -23, 100, {-40, -40, -28, -20, 0, 0, -20, -28, -40, -40}},
    // Weak 11a, peak -30 dBm in 100 kHz: -63 + 30 = -33 dBr from +-30 MHz;
    // the -28 dBr points at +-20 MHz are inside the floor's offset and stay.
    {"11a", k5, -30, 100, {-33, -33, -28, -20, 0, 0, -20, -28, -33, -33}},
    // HT20 at 2.4 GHz, peak -25 dBm: -63 + 25 = -38 dBr over the -45 dBr points.
    {"ht20", k24, -25, 100, {-38, -38, -28, -20, 0, 0, -20, -28, -38, -38}},
    // HT40, -56 dBm/MHz from +-60 MHz: at -20 dBm, -66 + 20 = -46 dBr lies
    // below -40 dBr; at -30 dBm, -36 dBr lifts the -45 dBr points of 2.4 GHz.
    {"ht40", k5, -20, 100, {-40, -40, -28, -20, 0, 0, -20, -28, -40, -40}},
    {"ht40", k24, -30, 100, {-36, -36, -28, -20, 0, 0, -20, -28, -36, -36}},
    // HE20 at any offset, peak -40 dBm: -63 + 40 = -23 dBr lifts the far
    // points and the -28 dBr ones, not the -20 dBr ones.
    {"he20", k6, -40, 100, {-23, -23, -23, -20, 0, 0, -20, -23, -23, -23}},
    // EHT320, -59 dBm/MHz, peak -45 dBm in 100 kHz: -69 + 45 = -24 dBr.
    {"eht320", k6, -45, 100, {-24, -24, -24, -20, 0, 0, -20, -24, -24, -24}},
    // A wider RBW reads more of the density: 1 MHz, -53 dBm - (-10 dBm) = -43.
    {"vht20", k5, -10, 1000, {-40, -40, -28, -20, 0, 0, -20, -28, -40, -40}},
    {"vht20", k5, -20, 1000, {-33, -33, -28, -20, 0, 0, -20, -28, -33, -33}},
    // Off the 0.01 dB grid: HE40 at -15.123 dBm, -66 + 15.123 = -50.877, below;
    // HE20 at -22.123 dBm, -40.877, below; at -23.123 dBm, -39.877 rounds up.
    {"he40", k5, -15.123, 100, {-40, -40, -28, -20, 0, 0, -20, -28, -40, -40}},
    {"he20", k5, -22.123, 100, {-40, -40, -28, -20, 0, 0, -20, -28, -40, -40}},
    {"he20", k5, -23.123, 100, {-39.87, -39.87, -28, -20, 0, 0, -20, -28, -39.87, -39.87}},
    // 11b has no floor: however weak, the line stays.
    {"11b", k24, -80, 100, {-50, -50, -30, -30, 0, 0, -30, -30, -50, -50}},
};

TEST(MaskFloor, WeakTransmittersGetTheRightPointsRaised) {
  for (const FloorCase& c : kCases) {
    const WifiMask* mask = FindMask(c.Mask);
    ASSERT_NE(mask, nullptr) << c.Mask;
    const std::optional<LimitLine> points = FlooredPoints(*mask, c.Band, c.ReferenceDbm, c.RbwKHz);
    ASSERT_TRUE(points.has_value()) << c.Mask;
    const LimitLine& unfloored = LineFor(*mask, c.Band)->Points;
    for (std::size_t i = 0; i < kLimitPointCount; ++i) {
      const std::string where = std::string(c.Mask) + " at " + std::to_string(c.ReferenceDbm) +
                                " dBm, point " + std::to_string(i);
      EXPECT_EQ((*points)[i].OffsetMHz, unfloored[i].OffsetMHz) << where;
      EXPECT_NEAR((*points)[i].LevelDbr, c.Levels[i], 1e-9) << where;
    }
  }
}

TEST(MaskFloor, RaisedLevelsGiveShortCommandTexts) {
  const LimitLine points = *FlooredPoints(*FindMask("he20"), k5, -23.123, 100);
  EXPECT_EQ(LimitPointCommand(points[0]), "LMTAINF -40MZ, -39.87DB");
  EXPECT_EQ(LimitPointCommand(points[9]), "LMTAINF 40MZ, -39.87DB");
}

TEST(MaskFloor, NoLineOutsideTheMasksBands) {
  EXPECT_FALSE(FlooredPoints(*FindMask("vht80"), k6, -30, 100).has_value());
  EXPECT_FALSE(FlooredPoints(*FindMask("eht320"), k24, -30, 100).has_value());
}

}  // namespace
}  // namespace maskcheck
