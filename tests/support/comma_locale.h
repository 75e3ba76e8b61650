// A test fixture that runs its test under de_DE.UTF-8 for both the C library
// and the C++ global locale, as QApplication does for the whole program (the
// simulator loaded into it included). It fails rather than skips when the
// locale is missing.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale>
#include <stdexcept>

namespace maskcheck::testing {

inline constexpr const char* kCommaLocale = "de_DE.UTF-8";

template <typename Base = ::testing::Test>
class InCommaLocale : public Base {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, kCommaLocale))
        << kCommaLocale << " is not installed; run `make locale`";
    try {
      std::locale::global(std::locale(kCommaLocale));
    } catch (const std::runtime_error& e) {
      FAIL() << "std::locale(" << kCommaLocale << "): " << e.what();
    }
    ASSERT_STREQ(",", std::localeconv()->decimal_point);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%g", 0.5);
    ASSERT_STREQ("0,5", buf) << "the C library must now write a comma";
  }

  void TearDown() override {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
  }
};

}  // namespace maskcheck::testing
