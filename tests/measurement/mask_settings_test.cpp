// Standard presets and the channel <-> centre frequency rules.
#include "measurement/mask_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyzer/num_text.h"

namespace maskcheck {
namespace {

constexpr WlanStandard kA = WlanStandard::Ieee80211a;
constexpr WlanStandard kB = WlanStandard::Ieee80211b;

const char* Label(WlanStandard s) {
  return s == kA ? "11a" : "11b";
}

TEST(MaskSettingsTest, DisplayNames) {
  EXPECT_STREQ("IEEE Std 802.11a", StandardName(kA));
  EXPECT_STREQ("IEEE Std 802.11b", StandardName(kB));
  EXPECT_STREQ("Peak", RefModeName(RefMode::Peak));
  EXPECT_STREQ("CH.Power", RefModeName(RefMode::ChannelPower));
}

TEST(MaskSettingsTest, PresetTable) {
  struct Row {
    WlanStandard standard;
    double base;
    std::string rbw, vbw;
    double sweep;
  };
  const std::vector<Row> rows = {{kA, 5000, "100", "30", 0.5}, {kB, 2407, "100", "100", 1.0}};
  for (const Row& r : rows) {
    const StandardPreset& p = PresetOf(r.standard);
    EXPECT_EQ(r.base, p.base_mhz) << Label(r.standard);
    EXPECT_EQ(r.rbw, p.rbw_khz) << Label(r.standard);
    EXPECT_EQ(r.vbw, p.vbw_khz) << Label(r.standard);
    EXPECT_EQ(r.sweep, p.sweep_time_s) << Label(r.standard);
  }
}

// A fresh record is channel 1 of 802.11a with its presets.
TEST(MaskSettingsTest, InitialValuesAreChannelOneOf11a) {
  const MaskSettings s;
  EXPECT_EQ(kA, s.Standard);
  EXPECT_EQ("1", s.Channel);
  EXPECT_EQ("5005", s.CF);
  EXPECT_EQ(ParseVal(ChannelToCf(s.Channel, kA)), ParseVal(s.CF));
  EXPECT_EQ("80", s.SP);
  EXPECT_EQ("10", s.RL);
  EXPECT_EQ("30", s.ATT);
  EXPECT_EQ(PresetOf(kA).rbw_khz, s.RBW);
  EXPECT_EQ(PresetOf(kA).vbw_khz, s.VBW);
  EXPECT_EQ("Posi", s.DET);
  EXPECT_EQ("Write", s.TRC);
  EXPECT_EQ("3", s.AVT);
  EXPECT_EQ(RefMode::Peak, s.RefMode);
  EXPECT_EQ("1", s.MeasTimes);
  EXPECT_EQ(PresetOf(kA).sweep_time_s, s.SweepTime);
}

struct ConvCase {
  std::string in;
  WlanStandard standard;
  std::string out;
};

TEST(ChannelToCfTest, Table) {
  const std::vector<ConvCase> cases = {
      {"1", kA, " 5005"},
      {"1", kB, " 2412"},
      {"36", kA, " 5180"},
      {"165", kA, " 5825"},
      {"13", kB, " 2472"},
      // 802.11b channel 14 lies 12 MHz above channel 13; 802.11a keeps its rule.
      {"14", kB, " 2484"},
      {" 14", kB, " 2484"},
      {"14", kA, " 5070"},
      {"15", kB, " 2482"},
      {" 1", kA, " 5005"},  // as StrText wrote it
      {"1 2", kA, " 5060"},
      {"&H10", kA, " 5080"},
      // No number counts as channel 0: the base frequency itself.
      {"", kA, " 5000"},
      {"", kB, " 2407"},
      {"abc", kA, " 5000"},
      {"x1", kB, " 2407"},
      // Fractional and negative channels.
      {"1.5", kA, " 5007.5"},
      {"0.5", kB, " 2409.5"},
      {"-1", kA, " 4995"},
      {"-1000", kA, " 0"},
      {"-1001", kA, "-5"},
      {"-1000.1", kA, "-.5"},
      // Beyond the double range the text shows an infinity.
      {"1e308", kA, " inf"},
      {"-1e400", kB, "-inf"},
  };
  for (const ConvCase& c : cases) {
    EXPECT_EQ(c.out, ChannelToCf(c.in, c.standard))
        << "channel \"" << c.in << "\" " << Label(c.standard);
  }
}

TEST(CfToChannelTest, Table) {
  const std::vector<ConvCase> cases = {
      {" 2412", kB, " 1"},
      {" 5005", kA, " 1"},
      {"5180", kA, " 36"},
      {"5180MHz", kA, " 36"},
      {"5000", kA, " 0"},
      {"2407", kB, " 0"},
      {"5007.5", kA, " 1.5"},
      {"5002.5", kA, " .5"},
      {"5001", kA, " .2"},
      {"4995", kA, "-1"},
      {"4997.5", kA, "-.5"},
      {"2412", kA, "-517.6"},
      {"", kA, "-1000"},
      {"", kB, "-481.4"},
      // 2484 MHz is 802.11b channel 14; its neighbours keep the rule.
      {"2484", kB, " 14"},
      {" 2484", kB, " 14"},
      {"2482", kB, " 15"},
      {"2484", kA, "-503.2"},
  };
  for (const ConvCase& c : cases) {
    EXPECT_EQ(c.out, CfToChannel(c.in, c.standard))
        << "cf \"" << c.in << "\" " << Label(c.standard);
  }
}

// Channels in tenths and quarters survive the way to a centre frequency and
// back, and so do centre frequencies in hundredths of a MHz.
TEST(ChannelCfTest, RoundTrips) {
  const std::vector<std::string> channels = {"1",   "36",  "149",  "165",  "0.1",  "0.2",   "0.3",
                                             "1.5", "2.7", "-3.3", "-0.7", "0.25", "12.25", "64.4"};
  const std::vector<std::string> cfs = {"5001",    "5002.5", "5001.3",  "5180.7",
                                        "2412.25", "2409.1", "5000.01", "4999.9"};
  for (WlanStandard s : {kA, kB}) {
    for (const std::string& ch : channels) {
      EXPECT_EQ(StrText(ParseVal(ch)), CfToChannel(ChannelToCf(ch, s), s)) << ch << " " << Label(s);
    }
    for (const std::string& cf : cfs) {
      EXPECT_EQ(StrText(ParseVal(cf)), ChannelToCf(CfToChannel(cf, s), s)) << cf << " " << Label(s);
    }
  }
}

TEST(ApplyStandardTest, Table) {
  struct Case {
    WlanStandard from;
    std::string channel;
    WlanStandard to;
    std::string cf, rbw, vbw;
    double sweep;
  };
  const std::vector<Case> cases = {
      {kA, "1", kB, " 2412", "100", "100", 1.0}, {kB, "1", kA, " 5005", "100", "30", 0.5},
      {kA, "36", kA, " 5180", "100", "30", 0.5}, {kB, "13", kB, " 2472", "100", "100", 1.0},
      {kA, "", kB, " 2407", "100", "100", 1.0},  {kB, "1.5", kA, " 5007.5", "100", "30", 0.5},
  };
  for (const Case& c : cases) {
    MaskSettings s;
    s.Standard = c.from;
    s.Channel = c.channel;
    // Operator edits that the switch must overwrite or leave alone.
    s.CF = "1234";
    s.RBW = "300";
    s.VBW = "10";
    s.SweepTime = 7.0;
    s.SP = "40";
    s.ATT = "20";
    s.RefMode = RefMode::ChannelPower;
    ApplyStandard(s, c.to);
    const std::string where = c.channel + " " + Label(c.from) + "->" + Label(c.to);
    EXPECT_EQ(c.to, s.Standard) << where;
    EXPECT_EQ(c.channel, s.Channel) << where;
    EXPECT_EQ(c.cf, s.CF) << where;
    EXPECT_EQ(c.rbw, s.RBW) << where;
    EXPECT_EQ(c.vbw, s.VBW) << where;
    EXPECT_EQ(c.sweep, s.SweepTime) << where;
    EXPECT_EQ("40", s.SP) << where;
    EXPECT_EQ("20", s.ATT) << where;
    EXPECT_EQ(RefMode::ChannelPower, s.RefMode) << where;
  }
}

}  // namespace
}  // namespace maskcheck
