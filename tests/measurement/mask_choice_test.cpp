// The chosen mask as the setup sends it: every mask's setup stream for one
// channel (typed here from the masks' clauses, not taken from the
// catalogue), the channel rule with its refusals, the presets a mask brings
// and gives back, and the absolute floor's raised points.
#include "measurement/mask_choice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "measurement/analyzer_setup.h"
#include "measurement/settings_edits.h"
#include "support/scripted_driver.h"

namespace maskcheck {
namespace {

using ::testing::ElementsAreArray;
using testing::ScriptedDriver;

constexpr auto k24 = WifiBand::Ghz2_4;
constexpr auto k5 = WifiBand::Ghz5;
constexpr auto k6 = WifiBand::Ghz6;

struct StreamCase {
  const char* mask;
  WifiBand band;
  const char* channel;
  const char* cf;      // as the setup sends it
  const char* span;    // MHz
  const char* vbw;     // kHz
  const char* sweep;   // s
  const char* wdx;     // MHz
  const char* points;  // "offset/level" from the lowest offset up
};

void PrintTo(const StreamCase& c, std::ostream* os) {
  *os << c.mask << " channel " << c.channel;
}

std::vector<std::string> Expected(const StreamCase& c) {
  std::vector<std::string> w = {"*CLS",
                                "IP",
                                "SI",
                                std::string("CF ") + c.cf + "MZ",
                                std::string("SP ") + c.span + "MZ",
                                "RL 10DB",
                                "AT 30DB",
                                "RB 100KZ",
                                std::string("VB ") + c.vbw + "KZ",
                                std::string("SW ") + c.sweep + "SC",
                                "DET POS",
                                "LIMPOS CENT",
                                "LARNG BELOW",
                                "LIMAPOS ABS",
                                "LMTADELF",
                                std::string("WDX ") + c.wdx + "MZ"};
  std::istringstream points(c.points);
  for (std::string pair; points >> pair;) {
    const auto slash = pair.find('/');
    w.push_back("LMTAINF " + pair.substr(0, slash) + "MZ, " + pair.substr(slash + 1) + "DB");
  }
  w.push_back("*ESR?");  // the setup's one check that every setting was taken
  return w;
}

class MaskSetupStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(MaskSetupStream, IsSentForOneChannel) {
  const StreamCase& c = GetParam();
  MaskSettings s;
  SettingsEdits edits;
  edits.Mask = c.mask;
  edits.Band = c.band;
  edits.Channel = c.channel;
  ApplyEdits(s, edits);
  ScriptedDriver driver(testing::RecordAll{});
  GpibDevice device(driver);
  SetUpAnalyzer(s, device);
  const std::vector<std::string> expected = Expected(c);
  ASSERT_EQ(expected.size(), 27u);
  EXPECT_THAT(driver.Writes(), ElementsAreArray(expected));
}

const std::vector<StreamCase> kStreams{
    StreamCase{"11a", k5, "36", " 5180", "80", "30", "0.5", "16.6",
               "-40/-40 -30/-40 -20/-28 -11/-20 -9/0 9/0 11/-20 20/-28 30/-40 40/-40"},
    StreamCase{"11b", k24, "6", " 2437", "80", "100", "1", "16.6",
               "-40/-50 -22/-50 -22/-30 -11/-30 -11/0 11/0 11/-30 22/-30 22/-50 40/-50"},
    StreamCase{"11g", k24, "6", " 2437", "80", "30", "0.5", "16.6",
               "-40/-40 -30/-40 -20/-28 -11/-20 -9/0 9/0 11/-20 20/-28 30/-40 40/-40"},
    StreamCase{"ht20", k24, "1", " 2412", "80", "30", "0.5", "17.8",
               "-40/-45 -30/-45 -20/-28 -11/-20 -9/0 9/0 11/-20 20/-28 30/-45 40/-45"},
    StreamCase{"HT20", k5, "36", " 5180", "80", "30", "0.5", "17.8",
               "-40/-40 -30/-40 -20/-28 -11/-20 -9/0 9/0 11/-20 20/-28 30/-40 40/-40"},
    StreamCase{"ht40", k24, "3", " 2422", "160", "30", "0.5", "36.6",
               "-80/-45 -60/-45 -40/-28 -21/-20 -19/0 19/0 21/-20 40/-28 60/-45 80/-45"},
    StreamCase{"ht40", k5, "38", " 5190", "160", "30", "0.5", "36.6",
               "-80/-40 -60/-40 -40/-28 -21/-20 -19/0 19/0 21/-20 40/-28 60/-40 80/-40"},
    StreamCase{"vht20", k5, "149", " 5745", "80", "30", "0.5", "17.8",
               "-40/-40 -30/-40 -20/-28 -11/-20 -9/0 9/0 11/-20 20/-28 30/-40 40/-40"},
    StreamCase{"vht40", k5, "151", " 5755", "160", "30", "0.5", "36.6",
               "-80/-40 -60/-40 -40/-28 -21/-20 -19/0 19/0 21/-20 40/-28 60/-40 80/-40"},
    StreamCase{"vht80", k5, "42", " 5210", "320", "30", "0.5", "76.6",
               "-160/-40 -120/-40 -80/-28 -41/-20 -39/0 39/0 41/-20 80/-28 120/-40 160/-40"},
    StreamCase{"vht160", k5, "50", " 5250", "640", "30", "1", "156.6",
               "-320/-40 -240/-40 -160/-28 -81/-20 -79/0 79/0 81/-20 160/-28 240/-40 "
               "320/-40"},
    StreamCase{"he20", k24, "11", " 2462", "80", "30", "0.5", "19.1",
               "-40/-45 -30/-45 -20/-28 -10.5/-20 -9.75/0 9.75/0 10.5/-20 20/-28 30/-45 "
               "40/-45"},
    StreamCase{"he20", k6, "2", " 5935", "80", "30", "0.5", "19.1",
               "-40/-40 -30/-40 -20/-28 -10.5/-20 -9.75/0 9.75/0 10.5/-20 20/-28 30/-40 "
               "40/-40"},
    StreamCase{"he20", k5, "177", " 5885", "80", "30", "0.5", "19.1",
               "-40/-40 -30/-40 -20/-28 -10.5/-20 -9.75/0 9.75/0 10.5/-20 20/-28 30/-40 "
               "40/-40"},
    StreamCase{"he40", k5, "102", " 5510", "160", "30", "0.5", "38.2",
               "-80/-40 -60/-40 -40/-28 -20.5/-20 -19.5/0 19.5/0 20.5/-20 40/-28 60/-40 "
               "80/-40"},
    StreamCase{"he40", k6, "3", " 5965", "160", "30", "0.5", "38.2",
               "-80/-40 -60/-40 -40/-28 -20.5/-20 -19.5/0 19.5/0 20.5/-20 40/-28 60/-40 "
               "80/-40"},
    StreamCase{"he40", k24, "3", " 2422", "160", "30", "0.5", "38.2",
               "-80/-45 -60/-45 -40/-28 -20.5/-20 -19.5/0 19.5/0 20.5/-20 40/-28 60/-45 "
               "80/-45"},
    StreamCase{"he80", k5, "155", " 5775", "320", "30", "0.5", "78.2",
               "-160/-40 -120/-40 -80/-28 -40.5/-20 -39.5/0 39.5/0 40.5/-20 80/-28 120/-40 "
               "160/-40"},
    StreamCase{"he80", k6, "7", " 5985", "320", "30", "0.5", "78.2",
               "-160/-40 -120/-40 -80/-28 -40.5/-20 -39.5/0 39.5/0 40.5/-20 80/-28 120/-40 "
               "160/-40"},
    StreamCase{"he160", k5, "114", " 5570", "640", "30", "1", "158.2",
               "-320/-40 -240/-40 -160/-28 -80.5/-20 -79.5/0 79.5/0 80.5/-20 160/-28 "
               "240/-40 320/-40"},
    StreamCase{"he160", k6, "15", " 6025", "640", "30", "1", "158.2",
               "-320/-40 -240/-40 -160/-28 -80.5/-20 -79.5/0 79.5/0 80.5/-20 160/-28 "
               "240/-40 320/-40"},
    StreamCase{"eht320", k6, "31", " 6105", "1280", "30", "1.5", "318.2",
               "-640/-40 -480/-40 -320/-28 -160.5/-20 -159.5/0 159.5/0 160.5/-20 320/-28 "
               "480/-40 640/-40"}};

INSTANTIATE_TEST_SUITE_P(Catalogue, MaskSetupStream, ::testing::ValuesIn(kStreams));

// Every mask of the catalogue, in each of its bands, is in the table above.
TEST(MaskSetupStream, TableCoversEveryMaskAndBand) {
  for (const WifiMask& mask : MaskCatalog()) {
    for (const BandLine& line : mask.Bands) {
      if (mask.Name == "11a" || mask.Name == "11b") continue;  // one band each, above
      bool found = false;
      for (const StreamCase& c : kStreams)
        found = found || (FindMask(c.mask) == &mask && c.band == line.Band);
      EXPECT_TRUE(found) << mask.Name << " " << BandName(line.Band);
    }
  }
}

// Channels by the mask's band rule; those the band and width lack are
// refused, and an edit to one leaves the centre frequency as it was.
TEST(MaskChannels, CentreByTheBandRuleOthersRefused) {
  const struct {
    const char* mask;
    WifiBand band;
    const char* channel;
    const char* cf;  // empty: refused
  } cases[] = {
      {"vht80", k5, "42", " 5210"}, {"vht80", k5, "46", ""},        {"vht80", k5, "42.5", ""},
      {"he80", k5, "106", " 5530"}, {"he80", k6, "106", ""},        {"he80", k6, "39", " 6145"},
      {"ht40", k24, "11", " 2462"}, {"ht40", k24, "12", ""},        {"11g", k24, "14", ""},
      {"he20", k6, "233", " 7115"}, {"he20", k6, "234", ""},        {"eht320", k6, "191", " 6905"},
      {"eht320", k6, "47", ""},     {"vht160", k5, "163", " 5815"}, {"he20", k5, "x", ""},
      {"ht20", k5, "165", " 5825"}, {"ht20", k5, "14", ""},
  };
  for (const auto& c : cases) {
    MaskSettings s;
    SettingsEdits edits;
    edits.Mask = c.mask;
    edits.Band = c.band;
    ApplyEdits(s, edits);
    const std::string before = s.CF;
    const std::optional<std::string> cf = ChannelCentreText(c.channel, s);
    EXPECT_EQ(cf.value_or(""), c.cf) << c.mask << " " << c.channel;
    edits = {};
    edits.Channel = c.channel;
    ApplyEdits(s, edits);
    EXPECT_EQ(s.CF, *c.cf ? std::string(c.cf) : before) << c.mask << " " << c.channel;
    EXPECT_EQ(s.Channel, c.channel);
  }
}

// 11a and 11b take any number, as the window always did; 802.11b's
// channel 14 is the one that does not follow the arithmetic.
TEST(MaskChannels, StandardsKeepTheirArithmetic) {
  MaskSettings s;
  EXPECT_EQ(ChannelCentreText("1.5", s).value_or("-"), " 5007.5");
  s.Standard = WlanStandard::Ieee80211b;
  EXPECT_EQ(ChannelCentreText("13", s).value_or("-"), " 2472");
  EXPECT_EQ(ChannelCentreText("14", s).value_or("-"), " 2484");
}

// A mask brings all its presets; 11a (or 11b) chosen afterwards gives back
// the standard's own, the span and detector too, and the arithmetic channel.
TEST(ApplyMask, PresetsComeAndGo) {
  MaskSettings s;
  s.Channel = "42";
  ApplyMask(s, *FindMask("vht80"));
  EXPECT_EQ(ChosenMaskName(s), "vht80");
  EXPECT_EQ(s.CF, " 5210");
  EXPECT_EQ(s.SP, "320");
  EXPECT_EQ(s.RBW, "100");
  EXPECT_EQ(s.VBW, "30");
  EXPECT_EQ(s.SweepTime, 0.5);
  s.DET = "Sample";
  ApplyMask(s, *FindMask("11b"));
  EXPECT_TRUE(s.Mask.empty());
  EXPECT_EQ(s.Standard, WlanStandard::Ieee80211b);
  EXPECT_EQ(s.CF, " 2617");
  EXPECT_EQ(s.SP, "80");
  EXPECT_EQ(s.DET, "Posi");
  EXPECT_EQ(s.VBW, "100");
  EXPECT_EQ(s.SweepTime, 1.0);
  ApplyMask(s, *FindMask("ht40"), k6);  // no 6 GHz line: its first band
  EXPECT_EQ(ChosenBand(s), k24);
}

// The floor raises the points it covers only where it lies above them: a
// weak transmitter's line, and none for a strong one.
TEST(FloorRaisedLine, RaisesTheCoveredPointsOfAWeakTransmitter) {
  MaskSettings s;
  SettingsEdits edits;
  edits.Mask = "he80";
  ApplyEdits(s, edits);
  // -59 dBm/MHz in 100 kHz is -69 dBm: against a -30 dBm reference -39 dBr,
  // over the -40 dBr points only.
  const std::optional<LimitLine> raised = FloorRaisedLine(s, -30);
  ASSERT_TRUE(raised);
  const LimitLine expected{{{-160, -39},
                            {-120, -39},
                            {-80, -28},
                            {-40.5, -20},
                            {-39.5, 0},
                            {39.5, 0},
                            {40.5, -20},
                            {80, -28},
                            {120, -39},
                            {160, -39}}};
  EXPECT_EQ(*raised, expected);
  EXPECT_FALSE(FloorRaisedLine(s, -29));  // exactly -40 dBr: nothing to raise
  EXPECT_FALSE(FloorRaisedLine(s, 0));

  // 11a: -53 dBm/MHz only from +-30 MHz; a -50 dBm reference puts it at -13 dBr.
  MaskSettings a;
  const std::optional<LimitLine> weak = FloorRaisedLine(a, -50);
  ASSERT_TRUE(weak);
  EXPECT_EQ((*weak)[0].LevelDbr, -13);
  EXPECT_EQ((*weak)[2].LevelDbr, -28);  // +-20 MHz: not covered
  EXPECT_FALSE(FloorRaisedLine(a, -6));
  MaskSettings b;
  b.Standard = WlanStandard::Ieee80211b;
  EXPECT_FALSE(FloorRaisedLine(b, -80));  // 11b has no floor
  a.RBW = "wide";
  EXPECT_FALSE(FloorRaisedLine(a, -50));
}

}  // namespace
}  // namespace maskcheck
