// Number <-> text helpers: the BASIC-style reading and writing rules that the
// window, the log and the analyzer traffic rely on.
#include "analyzer/num_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace maskcheck {
namespace {

using namespace std::string_literals;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Compares two optional doubles exactly, with NaN equal to NaN.
void ExpectSameOptional(const std::optional<double>& expected, const std::optional<double>& actual,
                        const std::string& where) {
  ASSERT_EQ(expected.has_value(), actual.has_value()) << where;
  if (!expected) return;
  EXPECT_EQ(*expected, *actual) << where;
}

// ---------------------------------------------------------------------------
// ParseLeadingNumber / ParseVal

struct LeadingCase {
  std::string text;
  std::optional<double> value;  // nullopt: the text does not begin with a number
};

const std::vector<LeadingCase> kLeadingCases = {
    // Plain decimals.
    {"12.5", 12.5},
    {"5005", 5005},
    {"-1.5", -1.5},
    {"+7", 7},
    {".5", 0.5},
    {"5.", 5},
    {"-.25", -0.25},
    {"007", 7},
    {"0", 0},
    {"3.14159265358979323846", 3.14159265358979323846},
    // Blanks, tabs and line feeds are ignored anywhere, even inside numbers.
    {" 12.5dB", 12.5},
    {"1 2", 12},
    {"\t1\n2 . 5", 12.5},
    {"- 3", -3},
    {"  -  .5", -0.5},
    {"1 e 2", 100},
    {" 5005", 5005},
    {"-23.40\n   ", -23.4},
    // Other characters end the number: CR, vertical tab, comma, letters, a second point.
    {"12\r34", 12},
    {"1\v2", 1},
    {"1,5", 1},
    {"1.2.3", 1.2},
    {"12a34", 12},
    {"1+2", 1},
    {"5180MHz", 5180},
    // Exponents with E or D, either case; a letter without digits is left out.
    {"1e3", 1000},
    {"1E3", 1000},
    {"1d3", 1000},
    {"1D-2", 0.01},
    {"2.5e+2", 250},
    {".5e1", 5},
    {"1e0010", 1e10},
    {"1e", 1},
    {"1e+", 1},
    {"1D-", 1},
    {"1ex", 1},
    {"1e1.5", 10},
    // Range limits: overflow gives an infinity, underflow a zero, never UB.
    {"1e400", kInf},
    {"-1e400", -kInf},
    {"1e99999999999999999999", kInf},
    {"1e-400", 0},
    {"-1e-400", 0},
    {"0e99999", 0},
    {"0.000001e310", 1e304},
    // Hexadecimal and octal integers: the plain value of the digits.
    {"&H1F", 31},
    {"&hff", 255},
    {"&HFFFF", 65535},
    {"&H 1 0", 16},
    {"&H10.5", 16},
    {"&O17", 15},
    {"&o777", 511},
    {"&O78", 7},
    {" &H7fffffffffffffff", 9223372036854775807.0},
    {"&H", std::nullopt},
    {"&O", std::nullopt},
    {"&o8", std::nullopt},
    {"&Hg", std::nullopt},
    {"&", std::nullopt},
    {"&X12", std::nullopt},
    {"-&H10", std::nullopt},
    // Status replies arrive in NUL-filled buffers: the NUL ends the text.
    {"128\n\0\0\0\0\0\0"s, 128},
    {"32\0"s
     "99",
     32},
    {"\0 12"s, std::nullopt},
    {"\0\0\0\0\0\0\0\0\0\0"s, std::nullopt},
    // No number at the start.
    {"", std::nullopt},
    {"abc", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {".", std::nullopt},
    {"-.", std::nullopt},
    {"+-5", std::nullopt},
    {"e5", std::nullopt},
    {" \t\n", std::nullopt},
    {"\r5", std::nullopt},
    {",5", std::nullopt},
};

TEST(ParseLeadingNumberTest, Table) {
  for (const LeadingCase& c : kLeadingCases) {
    ExpectSameOptional(c.value, ParseLeadingNumber(c.text), "text \"" + c.text + "\"");
  }
}

TEST(ParseValTest, IsLeadingNumberOrZero) {
  for (const LeadingCase& c : kLeadingCases) {
    EXPECT_EQ(c.value.value_or(0.0), ParseVal(c.text)) << "text \"" << c.text << "\"";
  }
}

TEST(ParseValTest, KeepsTheSignOfZero) {
  EXPECT_TRUE(std::signbit(ParseVal("-0")));
  EXPECT_TRUE(std::signbit(ParseVal("-1e-400")));
  EXPECT_FALSE(std::signbit(ParseVal("0")));
}

// ---------------------------------------------------------------------------
// ParseNum

struct ParseNumCase {
  std::string text;
  std::optional<double> value;  // nullopt: the conversion fails
};

const std::vector<ParseNumCase> kParseNumCases = {
    {"5", 5},
    {"-23.40\n", -23.4},
    {"-23.40\n   ", -23.4},
    {" \t\r\v\f12\r\n", 12},
    {"+1.5", 1.5},
    {".5", 0.5},
    {"5.", 5},
    {"-.5", -0.5},
    {"1e3", 1000},
    {"1E-3", 0.001},
    {"1e+3", 1000},
    {"1d2", 100},
    {"1D+2", 100},
    {"0", 0},
    {"-0", 0},
    {"1.7976931348623157e308", 1.7976931348623157e308},
    {"12345678901234567890", 12345678901234567890.0},
    // Failures: nothing, words, other notations, inner characters, range.
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"\r\n", std::nullopt},
    {"inf", std::nullopt},
    {"-inf", std::nullopt},
    {"nan", std::nullopt},
    {"infinity", std::nullopt},
    {"0x10", std::nullopt},
    {"&H10", std::nullopt},
    {"1 2", std::nullopt},
    {"- 5", std::nullopt},
    {"1 e5", std::nullopt},
    {"1e", std::nullopt},
    {"1e+", std::nullopt},
    {"1.2.3", std::nullopt},
    {"1e5.5", std::nullopt},
    {"0,5", std::nullopt},
    {"12dB", std::nullopt},
    {".", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"++1", std::nullopt},
    {"e5", std::nullopt},
    {"12\0"s, std::nullopt},
    {"1e400", std::nullopt},
    {"-1e400", std::nullopt},
    {"1e-400", std::nullopt},
};

TEST(ParseNumTest, Table) {
  for (const ParseNumCase& c : kParseNumCases) {
    ExpectSameOptional(c.value, ParseNum(c.text), "text \"" + c.text + "\"");
  }
}

// ---------------------------------------------------------------------------
// NumText / StrText

struct TextCase {
  double value;
  const char* num;  // NumText
  const char* str;  // StrText
};

const std::vector<TextCase> kTextCases = {
    {5005, "5005", " 5005"},
    {36.4, "36.4", " 36.4"},
    {0.5, "0.5", " .5"},
    {-0.5, "-0.5", "-.5"},
    {1, "1", " 1"},
    {-1.5, "-1.5", "-1.5"},
    {-22.4, "-22.4", "-22.4"},
    {0, "0", " 0"},
    {-0.0, "0", " 0"},
    {100, "100", " 100"},
    {1234.5, "1234.5", " 1234.5"},
    {5007.5, "5007.5", " 5007.5"},
    {0.1, "0.1", " .1"},
    {0.1 + 0.2, "0.3", " .3"},
    {1.0 / 3, "0.333333333333333", " .333333333333333"},
    {-2.0 / 3, "-0.666666666666667", "-.666666666666667"},
    {12345678.9, "12345678.9", " 12345678.9"},
    {123456789012345.6, "123456789012346", " 123456789012346"},
    {99999999999999.99, "100000000000000", " 100000000000000"},
    {1e14, "100000000000000", " 100000000000000"},
    {999999999999999.4, "999999999999999", " 999999999999999"},
    // Exponent form from 1E+15 up and below 1E-04, after rounding to 15 digits.
    {999999999999999.6, "1E+15", " 1E+15"},
    {1e15, "1E+15", " 1E+15"},
    {-1e15, "-1E+15", "-1E+15"},
    {1.5e16, "1.5E+16", " 1.5E+16"},
    {1e100, "1E+100", " 1E+100"},
    {1.7976931348623157e308, "1.79769313486232E+308", " 1.79769313486232E+308"},
    {1e-4, "0.0001", " .0001"},
    {-0.00012345, "-0.00012345", "-.00012345"},
    {9.999999999999999e-5, "0.0001", " .0001"},
    {9.99999999999999e-5, "9.99999999999999E-05", " 9.99999999999999E-05"},
    {1.5e-5, "1.5E-05", " 1.5E-05"},
    {-1.5e-5, "-1.5E-05", "-1.5E-05"},
    {1e-10, "1E-10", " 1E-10"},
    {5e-324, "4.94065645841247E-324", " 4.94065645841247E-324"},
    // Non-finite values give a word in the sign position.
    {kInf, "inf", " inf"},
    {-kInf, "-inf", "-inf"},
    {kNaN, "nan", " nan"},
    {-kNaN, "nan", " nan"},
};

TEST(NumTextTest, Table) {
  for (const TextCase& c : kTextCases) {
    EXPECT_EQ(c.num, NumText(c.value)) << "value " << c.value;
  }
}

TEST(StrTextTest, Table) {
  for (const TextCase& c : kTextCases) {
    EXPECT_EQ(c.str, StrText(c.value)) << "value " << c.value;
  }
}

// Every decimal of at most 15 significant digits must come back from its
// text exactly: NumText through ParseNum and StrText through ParseVal.
TEST(NumTextTest, FifteenDigitDecimalsRoundTrip) {
  const std::vector<std::string> mantissas = {"1",
                                              "5",
                                              "36.4",
                                              "-22.4",
                                              "123456789012345",
                                              "-987654321098765",
                                              "1.00000000000001",
                                              "4.99999999999999",
                                              "2.5",
                                              "-7.25"};
  for (const std::string& m : mantissas) {
    for (int exponent = -12; exponent <= 20; ++exponent) {
      const std::string decimal = m + "e" + std::to_string(exponent);
      double value = 0;
      std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
      const std::string num = NumText(value);
      const std::string str = StrText(value);
      EXPECT_EQ(std::optional<double>(value), ParseNum(num)) << decimal << " -> " << num;
      EXPECT_EQ(value, ParseVal(str)) << decimal << " -> " << str;
    }
  }
}

// ---------------------------------------------------------------------------
// RoundInt16

struct RoundCase {
  double value;
  std::optional<std::int16_t> rounded;  // nullopt: out of range
};

const std::vector<RoundCase> kRoundCases = {
    {0, 0},
    {-0.0, 0},
    {128, 128},
    {2.4, 2},
    {2.6, 3},
    {-2.6, -3},
    // Halves go to the even neighbour.
    {0.5, 0},
    {1.5, 2},
    {2.5, 2},
    {3.5, 4},
    {4.5, 4},
    {5.5, 6},
    {-0.5, 0},
    {-2.5, -2},
    {-3.5, -4},
    // Just below one half must not be taken for a half.
    {0.49999999999999994, 0},
    {-0.49999999999999994, 0},
    // The edges of the 16-bit range.
    {32767, 32767},
    {32767.4, 32767},
    {32766.5, 32766},
    {32767.5, std::nullopt},
    {32768, std::nullopt},
    {-32768, -32768},
    {-32768.5, -32768},
    {-32768.6, std::nullopt},
    {-32769, std::nullopt},
    // Far outside, and not numbers at all.
    {4503599627370497.0, std::nullopt},
    {1e300, std::nullopt},
    {-1e300, std::nullopt},
    {kInf, std::nullopt},
    {-kInf, std::nullopt},
    {kNaN, std::nullopt},
};

TEST(RoundInt16Test, Table) {
  for (const RoundCase& c : kRoundCases) {
    EXPECT_EQ(c.rounded, RoundInt16(c.value)) << "value " << c.value;
  }
}

}  // namespace
}  // namespace maskcheck
