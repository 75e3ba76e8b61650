// GPIBSIM_* environment variables: defaults, the values understood, and
// warnings for values that are not.
#include "sim/model/options.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/comma_locale.h"

namespace gpibsim {

using maskcheck::testing::InCommaLocale;
namespace {

EnvLookup Env(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> const char* {
    const auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

TEST(Options, DefaultsWithNothingSet) {
  const SimOptions o = ReadOptions(Env({}));
  EXPECT_EQ(o.speed, 1.0);
  EXPECT_EQ(Resolve(o.transmitter, std::nullopt).profile, DutProfile::kCompliant);
  EXPECT_FALSE(o.transmitter.hz.has_value());
  EXPECT_EQ(o.seed, kDefaultSeed);
  EXPECT_FALSE(o.faults.absent || o.faults.mute || o.faults.avg_never_ends || o.faults.avg_error ||
               o.faults.garbage_ml || o.faults.garbage_pfj || o.faults.garbage_stb ||
               o.faults.register_result.has_value());
  EXPECT_TRUE(o.warnings.empty());
}

TEST(Options, ReadsEveryVariable) {
  const SimOptions o = ReadOptions(Env({{"GPIBSIM_SPEED", "100"},
                                        {"GPIBSIM_DUT", "failing"},
                                        {"GPIBSIM_DUT_MHZ", "5180"},
                                        {"GPIBSIM_SEED", "7"},
                                        {"GPIBSIM_FAULTS", "mute, garbage-pfj,register=3"}}));
  EXPECT_EQ(o.speed, 100.0);
  EXPECT_EQ(o.transmitter.profile, DutProfile::kFailing);
  EXPECT_EQ(o.transmitter.hz, 5180e6);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_TRUE(o.faults.mute);
  EXPECT_TRUE(o.faults.garbage_pfj);
  EXPECT_FALSE(o.faults.absent);
  EXPECT_EQ(o.faults.register_result, 3);
  EXPECT_TRUE(o.warnings.empty());
}

struct FaultCase {
  const char* text;
  bool Faults::*flag;
};

class FaultName : public ::testing::TestWithParam<FaultCase> {};
TEST_P(FaultName, SetsItsFlagOnly) {
  const Faults f = ReadFaults(Env({{"GPIBSIM_FAULTS", GetParam().text}}), nullptr);
  for (bool Faults::*flag :
       {&Faults::absent, &Faults::mute, &Faults::avg_never_ends, &Faults::avg_error,
        &Faults::garbage_ml, &Faults::garbage_pfj, &Faults::garbage_stb}) {
    EXPECT_EQ(f.*flag, flag == GetParam().flag) << GetParam().text;
  }
}
INSTANTIATE_TEST_SUITE_P(Names, FaultName,
                         ::testing::Values(FaultCase{"absent", &Faults::absent},
                                           FaultCase{"mute", &Faults::mute},
                                           FaultCase{"avg-never-ends", &Faults::avg_never_ends},
                                           FaultCase{"avg-error", &Faults::avg_error},
                                           FaultCase{"garbage-ml", &Faults::garbage_ml},
                                           FaultCase{"garbage-pfj", &Faults::garbage_pfj},
                                           FaultCase{"garbage-stb", &Faults::garbage_stb}));

class BadValue : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};
TEST_P(BadValue, KeepsTheDefaultAndWarns) {
  const auto [name, value] = GetParam();
  const SimOptions o = ReadOptions(Env({{name, value}}));
  const SimOptions defaults;
  EXPECT_EQ(o.speed, defaults.speed);
  EXPECT_EQ(o.transmitter.profile, defaults.transmitter.profile);
  EXPECT_EQ(o.transmitter, defaults.transmitter);
  EXPECT_EQ(o.seed, defaults.seed);
  EXPECT_FALSE(o.faults.register_result.has_value());
  ASSERT_EQ(o.warnings.size(), 1u) << name << "=" << value;
  EXPECT_NE(o.warnings[0].find(name), std::string::npos);
}
INSTANTIATE_TEST_SUITE_P(
    Values, BadValue,
    ::testing::Values(std::pair{"GPIBSIM_SPEED", "0"}, std::pair{"GPIBSIM_SPEED", "-5"},
                      std::pair{"GPIBSIM_SPEED", "fast"}, std::pair{"GPIBSIM_SPEED", "2,5"},
                      std::pair{"GPIBSIM_SPEED", "inf"}, std::pair{"GPIBSIM_DUT", "broken"},
                      std::pair{"GPIBSIM_DUT_MHZ", "x"}, std::pair{"GPIBSIM_SEED", "-1"},
                      std::pair{"GPIBSIM_SEED", "1.5"}, std::pair{"GPIBSIM_FAULTS", "smoke"},
                      std::pair{"GPIBSIM_FAULTS", "register=x"},
                      std::pair{"GPIBSIM_SPEED", "1e-300"}, std::pair{"GPIBSIM_SPEED", "0.000999"},
                      std::pair{"GPIBSIM_SEED", "18446744073709551616"},
                      std::pair{"GPIBSIM_SEED", "+-3"}, std::pair{"GPIBSIM_DUT_SIGNAL", "lte"},
                      std::pair{"GPIBSIM_DUT_BW", "30"}, std::pair{"GPIBSIM_DUT_DBM", "50"},
                      std::pair{"GPIBSIM_DUT_MHZ", "0"}));

// Blanks (spaces, tabs, line ends) around any value are left out.
TEST(Options, BlanksAroundEveryValueAreLeftOut) {
  const SimOptions o = ReadOptions(Env({{"GPIBSIM_SPEED", " 100"},
                                        {"GPIBSIM_DUT", "failing\t"},
                                        {"GPIBSIM_DUT_MHZ", " 5180 "},
                                        {"GPIBSIM_DUT_SIGNAL", " he"},
                                        {"GPIBSIM_DUT_BW", "160\n"},
                                        {"GPIBSIM_DUT_DBM", " 20.5 "},
                                        {"GPIBSIM_SEED", "\t7 "},
                                        {"GPIBSIM_FAULTS", " mute "}}));
  EXPECT_TRUE(o.warnings.empty()) << o.warnings.front();
  EXPECT_EQ(o.speed, 100.0);
  EXPECT_EQ(o.transmitter.profile, DutProfile::kFailing);
  EXPECT_EQ(o.transmitter.hz, 5180e6);
  EXPECT_EQ(o.transmitter.kind, SignalKind::kOfdmHe);
  EXPECT_EQ(o.transmitter.bandwidth_hz, 160e6);
  EXPECT_EQ(o.transmitter.power_dbm, 20.5);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_TRUE(o.faults.mute);
}

TEST(Options, SeedIsAny64BitUnsignedValue) {
  struct Case {
    const char* text;
    std::uint64_t seed;
  };
  for (const Case& c : {Case{"0", 0}, Case{"+12", 12}, Case{"9223372036854775808", 1ull << 63},
                        Case{"18446744073709551615", ~0ull}}) {
    const SimOptions o = ReadOptions(Env({{"GPIBSIM_SEED", c.text}}));
    EXPECT_EQ(o.seed, c.seed) << c.text;
    EXPECT_TRUE(o.warnings.empty()) << c.text;
  }
}

// Every signal name, and the channel widths each signal has.
TEST(Options, TransmitterSignalsAndWidths) {
  struct Case {
    const char* signal;
    const char* bw;
    SignalKind kind;
    bool width_taken;
  };
  for (const Case& c :
       {Case{"dsss", "20", SignalKind::kDsss, true},
        Case{"ofdm", "20", SignalKind::kOfdmLegacy, true},
        Case{"ofdm", "40", SignalKind::kOfdmLegacy, false},
        Case{"ht", "40", SignalKind::kOfdmHt, true}, Case{"vht", "160", SignalKind::kOfdmHt, true},
        Case{"vht", "320", SignalKind::kOfdmHt, false}, Case{"he", "80", SignalKind::kOfdmHe, true},
        Case{"eht", "320", SignalKind::kOfdmHe, true}}) {
    const SimOptions o =
        ReadOptions(Env({{"GPIBSIM_DUT_SIGNAL", c.signal}, {"GPIBSIM_DUT_BW", c.bw}}));
    EXPECT_EQ(o.transmitter.kind, c.kind) << c.signal;
    EXPECT_EQ(o.transmitter.bandwidth_hz.has_value(), c.width_taken) << c.signal << " " << c.bw;
    EXPECT_EQ(o.warnings.size(), c.width_taken ? 0u : 1u) << c.signal << " " << c.bw;
  }
}

TEST(Options, SpeedUpToTheMaximum) {
  EXPECT_EQ(ReadOptions(Env({{"GPIBSIM_SPEED", "1e5"}})).speed, kMaxSpeed);
  EXPECT_EQ(ReadOptions(Env({{"GPIBSIM_SPEED", "0.001"}})).speed, 0.001);
}

using OptionsInCommaLocale = InCommaLocale<>;

TEST_F(OptionsInCommaLocale, FractionsKeepTheFullStop) {
  const SimOptions o = ReadOptions(Env({{"GPIBSIM_SPEED", "2.5"}, {"GPIBSIM_DUT_MHZ", "5180.5"}}));
  EXPECT_EQ(o.speed, 2.5);
  EXPECT_EQ(o.transmitter.hz, 5180.5e6);
  EXPECT_TRUE(o.warnings.empty());
  const SimOptions comma = ReadOptions(Env({{"GPIBSIM_SPEED", "2,5"}}));
  EXPECT_EQ(comma.speed, 1.0);
  EXPECT_EQ(comma.warnings.size(), 1u);
}

}  // namespace
}  // namespace gpibsim
