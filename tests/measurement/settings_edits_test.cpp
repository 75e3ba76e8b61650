// Settings edits applied in the window's order: the standard with its
// presets, the channel with its centre frequency, then the explicit fields.
#include "measurement/settings_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace maskcheck {
namespace {

struct Case {
  const char* name;
  SettingsEdits edits;
  // Expected CF, RBW, VBW, sweep time and standard.
  std::string cf, rbw, vbw;
  double sweep;
  WlanStandard standard;
};

TEST(SettingsEdits, WindowOrderOfTheRules) {
  const auto A = WlanStandard::Ieee80211a;
  const auto B = WlanStandard::Ieee80211b;
  std::vector<Case> cases;
  cases.push_back({"nothing", {}, "5005", "100", "30", 0.5, A});
  {
    SettingsEdits e;
    e.Standard = A;  // already shown: no click, no rewrite
    cases.push_back({"same standard", e, "5005", "100", "30", 0.5, A});
  }
  {
    SettingsEdits e;
    e.Standard = B;
    cases.push_back({"other standard", e, " 2412", "100", "100", 1.0, B});
  }
  {
    SettingsEdits e;
    e.Channel = "1";  // typed again: the centre frequency in the channel's form
    cases.push_back({"same channel typed", e, " 5005", "100", "30", 0.5, A});
  }
  {
    SettingsEdits e;
    e.Standard = B;
    e.Channel = "6";
    e.VBW = "10";
    cases.push_back({"standard, channel, vbw", e, " 2437", "100", "10", 1.0, B});
  }
  {
    SettingsEdits e;
    e.CF = "5012";
    e.Channel = "3";
    e.RBW = "300";
    e.Standard = B;
    cases.push_back({"explicit cf over channel", e, "5012", "300", "100", 1.0, B});
  }
  {
    SettingsEdits e;
    e.Channel = "x";
    cases.push_back({"channel that is no number", e, " 5000", "100", "30", 0.5, A});
  }
  for (const Case& c : cases) {
    MaskSettings s;
    ApplyEdits(s, c.edits);
    EXPECT_EQ(s.CF, c.cf) << c.name;
    EXPECT_EQ(s.RBW, c.rbw) << c.name;
    EXPECT_EQ(s.VBW, c.vbw) << c.name;
    EXPECT_EQ(s.SweepTime, c.sweep) << c.name;
    EXPECT_EQ(s.Standard, c.standard) << c.name;
  }
}

TEST(SettingsEdits, IndependentFieldsAsTyped) {
  SettingsEdits e;
  e.SP = "60";
  e.RL = "-5";
  e.ATT = "45";
  e.DET = "posi";
  e.TRC = "Max Hold";
  e.AVT = " 2.9x";
  e.RefMode = RefMode::ChannelPower;
  e.MeasTimes = "4";
  MaskSettings s;
  ApplyEdits(s, e);
  EXPECT_EQ(s.SP, "60");
  EXPECT_EQ(s.RL, "-5");
  EXPECT_EQ(s.ATT, "45");
  EXPECT_EQ(s.DET, "posi");
  EXPECT_EQ(s.TRC, "Max Hold");
  EXPECT_EQ(s.AVT, " 2.9x");
  EXPECT_EQ(s.RefMode, RefMode::ChannelPower);
  EXPECT_EQ(s.MeasTimes, "4");
  EXPECT_EQ(s.Channel, "1");
  EXPECT_EQ(s.CF, "5005");
}

}  // namespace
}  // namespace maskcheck
