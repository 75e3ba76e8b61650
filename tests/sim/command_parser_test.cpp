// Program message parsing: mnemonics, numbers with unit words, keywords,
// free blanks, and the messages that must be refused; in the C locale and
// under a locale whose decimal separator is a comma.
#include "sim/model/command_parser.h"

#include <gtest/gtest.h>

#include "support/comma_locale.h"

namespace gpibsim {

using maskcheck::testing::InCommaLocale;
namespace {

struct Parsed {
  const char* message;
  const char* mnemonic;
  std::vector<Param> params;
};

Param Num(double value, Unit unit) {
  return Param{true, value, unit, ""};
}
Param Word(const char* word) {
  return Param{false, 0, Unit::kNone, word};
}

void ExpectParsed(const Parsed& c) {
  const auto commands = ParseMessage(c.message);
  ASSERT_TRUE(commands.has_value()) << c.message;
  ASSERT_EQ(commands->size(), 1u);
  const Command& cmd = commands->front();
  EXPECT_EQ(cmd.mnemonic, c.mnemonic);
  ASSERT_EQ(cmd.params.size(), c.params.size()) << c.message;
  for (std::size_t i = 0; i < c.params.size(); ++i) {
    EXPECT_EQ(cmd.params[i].is_number, c.params[i].is_number) << c.message << " #" << i;
    EXPECT_DOUBLE_EQ(cmd.params[i].value, c.params[i].value) << c.message << " #" << i;
    EXPECT_EQ(cmd.params[i].unit, c.params[i].unit) << c.message << " #" << i;
    EXPECT_EQ(cmd.params[i].word, c.params[i].word) << c.message << " #" << i;
  }
}

const Parsed kGood[] = {
    Parsed{"IP", "IP", {}},
    Parsed{"CF 5005MZ", "CF", {Num(5005e6, Unit::kFrequency)}},
    Parsed{"CF  2412MZ", "CF", {Num(2412e6, Unit::kFrequency)}},
    Parsed{"CF2412MZ", "CF", {Num(2412e6, Unit::kFrequency)}},
    Parsed{"cf 1.5gz", "CF", {Num(1.5e9, Unit::kFrequency)}},
    Parsed{"RB 100KZ", "RB", {Num(100e3, Unit::kFrequency)}},
    Parsed{"RB 300HZ", "RB", {Num(300, Unit::kFrequency)}},
    Parsed{"RL 10DB", "RL", {Num(10, Unit::kLevel)}},
    Parsed{"SW 0.5SC", "SW", {Num(0.5, Unit::kTime)}},
    Parsed{"SW 50MS", "SW", {Num(0.05, Unit::kTime)}},
    Parsed{"SW .5SC", "SW", {Num(0.5, Unit::kTime)}},
    Parsed{"WDX 16.6MZ", "WDX", {Num(16.6e6, Unit::kFrequency)}},
    Parsed{"LIMASFT-22.4DB", "LIMASFT", {Num(-22.4, Unit::kLevel)}},
    Parsed{"LIMASFT+3DB", "LIMASFT", {Num(3, Unit::kLevel)}},
    Parsed{
        "LMTAINF -40MZ, -40DB", "LMTAINF", {Num(-40e6, Unit::kFrequency), Num(-40, Unit::kLevel)}},
    Parsed{"LMTAINF 9MZ,0DB", "LMTAINF", {Num(9e6, Unit::kFrequency), Num(0, Unit::kLevel)}},
    Parsed{"LMTAINF 1E1 MZ , -2.5E1DB",
           "LMTAINF",
           {Num(10e6, Unit::kFrequency), Num(-25, Unit::kLevel)}},
    Parsed{"AG 3", "AG", {Num(3, Unit::kNone)}},
    Parsed{"DET POS", "DET", {Word("POS")}},
    Parsed{"CALCA WRITE", "CALCA", {Word("WRITE")}},
    Parsed{"LIMAS ON", "LIMAS", {Word("ON")}},
    Parsed{"OPR 256", "OPR", {Num(256, Unit::kNone)}},
    Parsed{"*SRE 160", "*SRE", {Num(160, Unit::kNone)}},
    Parsed{"*STB?", "*STB?", {}},
    Parsed{"ML?", "ML?", {}},
    Parsed{"PFJ?\n", "PFJ?", {}},
    Parsed{"  TS \r\n", "TS", {}}};

const char* const kBad[] = {"5005MZ",                // no mnemonic
                            "CF 5005 MHzMZ",         // unknown unit word
                            "CF 5005XX",             // unknown unit word
                            "CF#5005MZ",             // junk after the mnemonic
                            "CF 5005MZ,",            // parameter missing after ','
                            "LMTAINF -40MZ,,-40DB",  // empty parameter
                            "CF 50.0.5MZ",           // second decimal point
                            "CF -MZ",                // sign without digits
                            ";TS",                   // empty command
                            "*",                     // star alone
                            "?",
                            "CF 1e400MZ",  // out of range
                            "CF 0x10MZ"};  // not decimal

class ParseGood : public ::testing::TestWithParam<Parsed> {};
TEST_P(ParseGood, GivesMnemonicAndParameters) {
  ExpectParsed(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Messages, ParseGood, ::testing::ValuesIn(kGood));

class ParseGoodInCommaLocale : public InCommaLocale<::testing::TestWithParam<Parsed>> {};
TEST_P(ParseGoodInCommaLocale, GivesMnemonicAndParameters) {
  ExpectParsed(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Messages, ParseGoodInCommaLocale, ::testing::ValuesIn(kGood));

class ParseBad : public ::testing::TestWithParam<const char*> {};
TEST_P(ParseBad, IsRefused) {
  EXPECT_FALSE(ParseMessage(GetParam()).has_value()) << GetParam();
}
INSTANTIATE_TEST_SUITE_P(Messages, ParseBad, ::testing::ValuesIn(kBad));

class ParseBadInCommaLocale : public InCommaLocale<::testing::TestWithParam<const char*>> {};
TEST_P(ParseBadInCommaLocale, IsRefused) {
  EXPECT_FALSE(ParseMessage(GetParam()).has_value()) << GetParam();
}
INSTANTIATE_TEST_SUITE_P(Messages, ParseBadInCommaLocale, ::testing::ValuesIn(kBad));

TEST(ParseMessage, SplitsCommandsAtSemicolons) {
  const auto commands = ParseMessage("CF 1GZ;SP 10MZ;TS;");
  ASSERT_TRUE(commands.has_value());
  ASSERT_EQ(commands->size(), 3u);
  EXPECT_EQ((*commands)[0].mnemonic, "CF");
  EXPECT_EQ((*commands)[1].mnemonic, "SP");
  EXPECT_EQ((*commands)[2].mnemonic, "TS");
}

TEST(ParseMessage, EmptyMessageIsNothingToDo) {
  const auto commands = ParseMessage("");
  ASSERT_TRUE(commands.has_value());
  EXPECT_TRUE(commands->empty());
}

}  // namespace
}  // namespace gpibsim
