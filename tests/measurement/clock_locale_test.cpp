// The log header's date and time texts: UTF-8 under every locale, the same
// bytes as strftime under UTF-8 and C locales, and decoded from the locale's
// own character set under one that is not UTF-8 (EUC-JP).
#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <string>

#include "measurement/clock.h"

namespace maskcheck {
namespace {

// Wednesday, 30 December 2026, 06:10:12.
std::tm Moment() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 30;
  t.tm_hour = 6;
  t.tm_min = 10;
  t.tm_sec = 12;
  t.tm_wday = 3;
  t.tm_yday = 363;
  return t;
}

std::string Strftime(const char* format, const std::tm& when) {
  char text[128];
  return std::string(text, std::strftime(text, sizeof text, format, &when));
}

class ClockLocaleTest : public ::testing::Test {
 protected:
  // LC_ALL := `name`, then LC_CTYPE := `ctype` unless null (QApplication
  // leaves LC_CTYPE on a UTF-8 locale and LC_TIME on the environment's).
  void Use(const char* name, const char* ctype = nullptr) {
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, name))
        << name << " is not installed; run `make locale`";
    if (ctype != nullptr) {
      ASSERT_NE(nullptr, std::setlocale(LC_CTYPE, ctype)) << ctype;
    }
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

struct Case {
  const char* locale;
  const char* ctype;  // or null: as `locale`
  const char* date;   // %x
  const char* time;   // %X
  bool same_as_strftime;
};
const Case kCases[] = {
    {"C", nullptr, "12/30/26", "06:10:12", true},
    {"C.UTF-8", nullptr, "12/30/26", "06:10:12", true},
    {"de_DE.UTF-8", nullptr, "30.12.2026", "06:10:12", true},
    {"ja_JP.UTF-8", nullptr, "2026年12月30日", "06時10分12秒", true},
    {"ja_JP.EUC-JP", nullptr, "2026年12月30日", "06時10分12秒", false},
    {"ja_JP.EUC-JP", "C.UTF-8", "2026年12月30日", "06時10分12秒", false},
};

TEST_F(ClockLocaleTest, DateAndTimeAreUtf8InEveryLocale) {
  const std::tm when = Moment();
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.locale) + (c.ctype ? std::string(" / LC_CTYPE ") + c.ctype : ""));
    Use(c.locale, c.ctype);
    EXPECT_EQ(c.date, LocalTimeText("%x", when));
    EXPECT_EQ(c.time, LocalTimeText("%X", when));
    // Byte for byte what the header held before, where that was right; and
    // where it was not, strftime really gives other bytes (the fault).
    EXPECT_EQ(c.same_as_strftime, Strftime("%x", when) == LocalTimeText("%x", when));
    EXPECT_EQ(c.same_as_strftime, Strftime("%X", when) == LocalTimeText("%X", when));
  }
}

// The system clock's texts go through the same conversion.
TEST_F(ClockLocaleTest, SystemClockUnderEucJp) {
  Use("ja_JP.EUC-JP", "C.UTF-8");
  SystemClock clock;
  const std::string date = clock.DateText();
  const std::string time = clock.TimeText();
  EXPECT_NE(std::string::npos, date.find("年")) << date;
  EXPECT_NE(std::string::npos, date.find("日")) << date;
  EXPECT_NE(std::string::npos, time.find("時")) << time;
  EXPECT_NE(std::string::npos, time.find("秒")) << time;
}

// Under the C locale the texts are strftime's, taken within one second.
TEST_F(ClockLocaleTest, SystemClockUnderC) {
  Use("C");
  SystemClock clock;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::time_t before = std::time(nullptr);
    const std::string date = clock.DateText();
    const std::string time = clock.TimeText();
    if (std::time(nullptr) != before) continue;
    std::tm local{};
    localtime_r(&before, &local);
    EXPECT_EQ(Strftime("%x", local), date);
    EXPECT_EQ(Strftime("%X", local), time);
    return;
  }
  FAIL() << "the second never stood still";
}

}  // namespace
}  // namespace maskcheck
