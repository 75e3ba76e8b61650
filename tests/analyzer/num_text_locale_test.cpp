// The analyzer always speaks with a full stop. NumText (commands) and
// ParseNum (replies) must keep it while the process runs under a locale
// whose decimal separator is a comma.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "analyzer/num_text.h"
#include "measurement/mask_settings.h"
#include "support/comma_locale.h"

namespace maskcheck {
namespace {

using CommaLocaleTest = testing::InCommaLocale<>;

TEST_F(CommaLocaleTest, TextsKeepTheFullStop) {
  struct Case {
    double value;
    std::string num, str;
  };
  const Case cases[] = {
      {0.5, "0.5", " .5"},
      {36.4, "36.4", " 36.4"},
      {-0.5, "-0.5", "-.5"},
      {-22.4, "-22.4", "-22.4"},
      {1.5e-5, "1.5E-05", " 1.5E-05"},
      {5005, "5005", " 5005"},
      {1.0 / 3, "0.333333333333333", " .333333333333333"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.num, NumText(c.value)) << c.num;
    EXPECT_EQ(c.str, StrText(c.value)) << c.str;
  }
  EXPECT_EQ(" 5007.5", ChannelToCf("1.5", WlanStandard::Ieee80211a));
}

TEST_F(CommaLocaleTest, ReadingTakesOnlyTheFullStop) {
  struct Case {
    std::string text;
    std::optional<double> num;  // ParseNum
    double val;                 // ParseVal
  };
  const Case cases[] = {
      {"-23.40\n   ", -23.4, -23.4}, {"0.5", 0.5, 0.5},          {"1.5E-05", 1.5e-5, 1.5e-5},
      {"0,5", std::nullopt, 0},      {"12,5", std::nullopt, 12}, {"-0,5", std::nullopt, -0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.num, ParseNum(c.text)) << "\"" << c.text << "\"";
    EXPECT_EQ(c.val, ParseVal(c.text)) << "\"" << c.text << "\"";
  }
}

}  // namespace
}  // namespace maskcheck
