// Every mask's limit line, floor and presets against the clauses' prose,
// typed here as breakpoints (0 dBr edge, -20 dBr offset, bandwidth, far
// level), and today's 11a/11b command texts.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "analyzer/mask_catalog.h"

namespace maskcheck {
namespace {

constexpr double kNoFloor = NAN;

// One band of one mask as its clause words it: "0 dBr bandwidth not exceeding
// 2 x Flat, -20 dBr at Minus20, -28 dBr at BW, Far dBr at 1.5 BW and above",
// and "the maximum of ... and FloorDbm dBm/MHz at FloorFrom and above" (0: at
// any offset). SpanEdge is where the line ends, half the preset span.
struct ProseMask {
  const char* Name;
  WifiBand Band;
  double Flat;
  double Minus20;
  double Bw;
  double Far;
  double SpanEdge;
  double FloorDbm;
  double FloorFrom;
};

constexpr WifiBand k24 = WifiBand::Ghz2_4;
constexpr WifiBand k5 = WifiBand::Ghz5;
constexpr WifiBand k6 = WifiBand::Ghz6;

const ProseMask kProse[] = {
    // 17.3.9.3: 18 MHz 0 dBr bandwidth, -20 at 11, -28 at 20, max(-40 dBr,
    // -53 dBm/MHz) at 30 MHz and above.
    {"11a", k5, 9, 11, 20, -40, 40, -53, 30},
    {"11g", k24, 9, 11, 20, -40, 40, -53, 30},
    // 19.3.18.1: 20 MHz as above, -45 dBr far out at 2.4 GHz; 40 MHz: 38 MHz
    // 0 dBr bandwidth, -20 at 21, -28 at 40, max(-45/-40 dBr, -56 dBm/MHz) from 60.
    {"ht20", k24, 9, 11, 20, -45, 40, -53, 30},
    {"ht20", k5, 9, 11, 20, -40, 40, -53, 30},
    {"ht40", k24, 19, 21, 40, -45, 80, -56, 60},
    {"ht40", k5, 19, 21, 40, -40, 80, -56, 60},
    // 21.3.17.1: 0 dBr to BW/2 - 1, -20 at BW/2 + 1, -28 at BW, -40 from 1.5 BW;
    // the mask or -53/-56/-59/-59 dBm/MHz, whichever is higher, at any offset.
    {"vht20", k5, 9, 11, 20, -40, 40, -53, 0},
    {"vht40", k5, 19, 21, 40, -40, 80, -56, 0},
    {"vht80", k5, 39, 41, 80, -40, 160, -59, 0},
    {"vht160", k5, 79, 81, 160, -40, 320, -59, 0},
    // 27.3.19.1: 19.5 / 39 / 79 / 159 MHz 0 dBr bandwidth, -20 at 10.5 / 20.5 /
    // 40.5 / 80.5, -28 at BW, -40 (2.4 GHz: -45) from 1.5 BW; the same floors.
    {"he20", k24, 9.75, 10.5, 20, -45, 40, -53, 0},
    {"he20", k5, 9.75, 10.5, 20, -40, 40, -53, 0},
    {"he20", k6, 9.75, 10.5, 20, -40, 40, -53, 0},
    {"he40", k24, 19.5, 20.5, 40, -45, 80, -56, 0},
    {"he40", k5, 19.5, 20.5, 40, -40, 80, -56, 0},
    {"he40", k6, 19.5, 20.5, 40, -40, 80, -56, 0},
    {"he80", k5, 39.5, 40.5, 80, -40, 160, -59, 0},
    {"he80", k6, 39.5, 40.5, 80, -40, 160, -59, 0},
    {"he160", k5, 79.5, 80.5, 160, -40, 320, -59, 0},
    {"he160", k6, 79.5, 80.5, 160, -40, 320, -59, 0},
    // 802.11be 320 MHz: 319 MHz 0 dBr bandwidth, -20 at 160.5, -28 at 320, -40
    // from 480, or -59 dBm/MHz.
    {"eht320", k6, 159.5, 160.5, 320, -40, 640, -59, 0},
};

// The ten points the prose describes, lowest offset first.
LimitLine PointsFromProse(const ProseMask& m) {
  return {{{-m.SpanEdge, m.Far},
           {-1.5 * m.Bw, m.Far},
           {-m.Bw, -28},
           {-m.Minus20, -20},
           {-m.Flat, 0},
           {m.Flat, 0},
           {m.Minus20, -20},
           {m.Bw, -28},
           {1.5 * m.Bw, m.Far},
           {m.SpanEdge, m.Far}}};
}

std::string Where(const ProseMask& m) {
  return std::string(m.Name) + " " + std::string(BandName(m.Band));
}

TEST(MaskPoints, EveryOfdmLineIsTheClausesBreakpoints) {
  for (const ProseMask& m : kProse) {
    const WifiMask* mask = FindMask(m.Name);
    ASSERT_NE(mask, nullptr) << m.Name;
    const BandLine* line = LineFor(*mask, m.Band);
    ASSERT_NE(line, nullptr) << Where(m);
    const LimitLine expected = PointsFromProse(m);
    for (std::size_t i = 0; i < kLimitPointCount; ++i) {
      EXPECT_EQ(line->Points[i].OffsetMHz, expected[i].OffsetMHz) << Where(m) << " point " << i;
      EXPECT_EQ(line->Points[i].LevelDbr, expected[i].LevelDbr) << Where(m) << " point " << i;
    }
    if (std::isnan(m.FloorDbm)) {
      EXPECT_FALSE(line->Floor.has_value()) << Where(m);
    } else {
      ASSERT_TRUE(line->Floor.has_value()) << Where(m);
      EXPECT_EQ(line->Floor->DbmPerMHz, m.FloorDbm) << Where(m);
      EXPECT_EQ(line->Floor->FromOffsetMHz, m.FloorFrom) << Where(m);
    }
  }
}

// 16.3.7.5 (HR/DSSS): -30 dBr for 11 MHz < |f - fc| < 22 MHz, -50 dBr beyond,
// as two steps each side; no absolute floor.
TEST(MaskPoints, DsssLineIsTwoStepsEachSide) {
  const BandLine* line = LineFor(*FindMask("11b"), k24);
  ASSERT_NE(line, nullptr);
  const LimitLine expected{{{-40, -50},
                            {-22, -50},
                            {-22, -30},
                            {-11, -30},
                            {-11, 0},
                            {11, 0},
                            {11, -30},
                            {22, -30},
                            {22, -50},
                            {40, -50}}};
  EXPECT_EQ(line->Points, expected);
  EXPECT_FALSE(line->Floor.has_value());
}

// The prose table covers the whole catalogue, each band once.
TEST(MaskPoints, ProseTableCoversEveryMaskAndBand) {
  std::set<std::pair<std::string, WifiBand>> prose;
  for (const ProseMask& m : kProse) prose.insert({m.Name, m.Band});
  prose.insert({"11b", k24});
  std::set<std::pair<std::string, WifiBand>> catalogue;
  for (const WifiMask& mask : MaskCatalog())
    for (const BandLine& line : mask.Bands) catalogue.insert({std::string(mask.Name), line.Band});
  EXPECT_EQ(catalogue, prose);
  EXPECT_EQ(MaskCatalog().size(), 14u);
}

// Offsets never fall; at a step the lower side has the outer level first and
// the upper side the inner one, so the level at a step is never above the
// inner side's level.
TEST(MaskPoints, LinesRiseToTheCentreAndFallAway) {
  for (const WifiMask& mask : MaskCatalog()) {
    for (const BandLine& line : mask.Bands) {
      const std::string where = std::string(mask.Name) + " " + std::string(BandName(line.Band));
      for (std::size_t i = 1; i < kLimitPointCount; ++i) {
        EXPECT_LE(line.Points[i - 1].OffsetMHz, line.Points[i].OffsetMHz) << where << " " << i;
        if (i < kLimitPointCount / 2) {
          EXPECT_LE(line.Points[i - 1].LevelDbr, line.Points[i].LevelDbr) << where << " " << i;
        } else if (i > kLimitPointCount / 2) {
          EXPECT_GE(line.Points[i - 1].LevelDbr, line.Points[i].LevelDbr) << where << " " << i;
        }
      }
      // Symmetric about the centre.
      for (std::size_t i = 0; i < kLimitPointCount; ++i) {
        const LimitPoint& mirror = line.Points[kLimitPointCount - 1 - i];
        EXPECT_EQ(line.Points[i].OffsetMHz, -mirror.OffsetMHz) << where << " " << i;
        EXPECT_EQ(line.Points[i].LevelDbr, mirror.LevelDbr) << where << " " << i;
      }
    }
  }
}

struct PresetCase {
  const char* Name;
  int BandwidthMHz;
  const char* Span;
  const char* Rbw;
  const char* Vbw;
  double Sweep;
};

// 100 kHz RBW and 30 kHz VBW for the OFDM clauses (17.3.9.3 and the later
// ones measure with them), 100/100 kHz for HR/DSSS, a span of four
// bandwidths (80 MHz for 11a/11b as today), the positive-peak detector.
const PresetCase kPresets[] = {
    {"11a", 20, "80", "100", "30", 0.5},      {"11b", 22, "80", "100", "100", 1.0},
    {"11g", 20, "80", "100", "30", 0.5},      {"ht20", 20, "80", "100", "30", 0.5},
    {"ht40", 40, "160", "100", "30", 0.5},    {"vht20", 20, "80", "100", "30", 0.5},
    {"vht40", 40, "160", "100", "30", 0.5},   {"vht80", 80, "320", "100", "30", 0.5},
    {"vht160", 160, "640", "100", "30", 1.0}, {"he20", 20, "80", "100", "30", 0.5},
    {"he40", 40, "160", "100", "30", 0.5},    {"he80", 80, "320", "100", "30", 0.5},
    {"he160", 160, "640", "100", "30", 1.0},  {"eht320", 320, "1280", "100", "30", 1.5},
};

TEST(MaskPresets, EveryMasksPresetsAndBandwidth) {
  ASSERT_EQ(std::size(kPresets), MaskCatalog().size());
  for (const PresetCase& c : kPresets) {
    const WifiMask* mask = FindMask(c.Name);
    ASSERT_NE(mask, nullptr) << c.Name;
    EXPECT_EQ(mask->BandwidthMHz, c.BandwidthMHz) << c.Name;
    EXPECT_EQ(mask->Presets.SpanMHz, c.Span) << c.Name;
    EXPECT_EQ(mask->Presets.RbwKHz, c.Rbw) << c.Name;
    EXPECT_EQ(mask->Presets.VbwKHz, c.Vbw) << c.Name;
    EXPECT_EQ(mask->Presets.SweepTimeS, c.Sweep) << c.Name;
    EXPECT_EQ(mask->Presets.Detector, "Posi") << c.Name;
  }
}

// Each line ends at the span's edges, so the whole mask is on the screen, and
// no span exceeds 1.5 GHz.
TEST(MaskPresets, LinesEndAtTheSpanEdges) {
  for (const WifiMask& mask : MaskCatalog()) {
    const double span = std::stod(std::string(mask.Presets.SpanMHz));
    EXPECT_LE(span, 1500.0) << mask.Name;
    for (const BandLine& line : mask.Bands) {
      EXPECT_EQ(line.Points.front().OffsetMHz, -span / 2) << mask.Name;
      EXPECT_EQ(line.Points.back().OffsetMHz, span / 2) << mask.Name;
    }
  }
}

// The sweep-time rule by hand: 3 x 80 MHz / (100 kHz x 30 kHz) = 0.08 s;
// with VBW = RBW, 3 x 80 MHz / (100 kHz)^2 = 0.024 s; a VBW above the RBW
// does not shorten it.
TEST(MaskPresets, SweepTimeRule) {
  EXPECT_NEAR(MinimumSweepTimeS(80, 100, 30), 0.08, 1e-12);
  EXPECT_NEAR(MinimumSweepTimeS(80, 100, 100), 0.024, 1e-12);
  EXPECT_NEAR(MinimumSweepTimeS(80, 100, 300), 0.024, 1e-12);
  EXPECT_NEAR(MinimumSweepTimeS(1280, 100, 30), 1.28, 1e-12);
}

TEST(MaskPresets, EveryPresetSweepsSlowEnough) {
  for (const WifiMask& mask : MaskCatalog()) {
    const double minimum = MinimumSweepTimeS(std::stod(std::string(mask.Presets.SpanMHz)),
                                             std::stod(std::string(mask.Presets.RbwKHz)),
                                             std::stod(std::string(mask.Presets.VbwKHz)));
    EXPECT_GE(mask.Presets.SweepTimeS, minimum) << mask.Name;
  }
}

// The ten commands the setup sends today for 802.11a and 802.11b.
TEST(MaskCommands, ElevenAAndElevenBAreTodaysTexts) {
  const std::vector<std::string> today_11a = {"LMTAINF -40MZ, -40DB", "LMTAINF -30MZ, -40DB",
                                              "LMTAINF -20MZ, -28DB", "LMTAINF -11MZ, -20DB",
                                              "LMTAINF -9MZ, 0DB",    "LMTAINF 9MZ, 0DB",
                                              "LMTAINF 11MZ, -20DB",  "LMTAINF 20MZ, -28DB",
                                              "LMTAINF 30MZ, -40DB",  "LMTAINF 40MZ, -40DB"};
  const std::vector<std::string> today_11b = {"LMTAINF -40MZ, -50DB", "LMTAINF -22MZ, -50DB",
                                              "LMTAINF -22MZ, -30DB", "LMTAINF -11MZ, -30DB",
                                              "LMTAINF -11MZ, 0DB",   "LMTAINF 11MZ, 0DB",
                                              "LMTAINF 11MZ, -30DB",  "LMTAINF 22MZ, -30DB",
                                              "LMTAINF 22MZ, -50DB",  "LMTAINF 40MZ, -50DB"};
  const auto commands = [](const char* name, WifiBand band) {
    std::vector<std::string> out;
    for (const LimitPoint& point : LineFor(*FindMask(name), band)->Points)
      out.push_back(LimitPointCommand(point));
    return out;
  };
  EXPECT_EQ(commands("11a", k5), today_11a);
  EXPECT_EQ(commands("11b", k24), today_11b);
}

TEST(MaskCommands, FractionalPointsKeepTheirShortestText) {
  const struct {
    LimitPoint Point;
    const char* Text;
  } cases[] = {
      {{-9.75, 0}, "LMTAINF -9.75MZ, 0DB"},         {{10.5, -20}, "LMTAINF 10.5MZ, -20DB"},
      {{-160.5, -20}, "LMTAINF -160.5MZ, -20DB"},   {{640, -40}, "LMTAINF 640MZ, -40DB"},
      {{1280, -37.27}, "LMTAINF 1280MZ, -37.27DB"}, {{-0.0, -0.0}, "LMTAINF 0MZ, 0DB"},
      {{1000000, 0.1}, "LMTAINF 1000000MZ, 0.1DB"},
  };
  for (const auto& c : cases) EXPECT_EQ(LimitPointCommand(c.Point), c.Text);
}

}  // namespace
}  // namespace maskcheck
