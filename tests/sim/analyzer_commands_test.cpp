// The command set: every command the program sends is taken without an
// error, values the analyzer cannot take set the execution error bit,
// messages it cannot parse the command error bit, and neither changes the
// state.
#include <gtest/gtest.h>

#include <regex>

#include "analyzer_driver.h"
#include "sim/model/status_registers.h"
#include "support/comma_locale.h"

namespace gpibsim {

using maskcheck::testing::InCommaLocale;
namespace {

using testing::AnalyzerDriver;

class ProgramCommand : public ::testing::TestWithParam<const char*> {};

TEST_P(ProgramCommand, IsTakenWithoutError) {
  AnalyzerDriver d;
  d.Write("*CLS");
  d.Write(GetParam());
  d.Read();  // a query's reply
  EXPECT_EQ(d.Esr(), 0) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(
    Sent, ProgramCommand,
    ::testing::Values("IP", "SI", "CF 5005MZ", "CF  2412MZ", "SP 80MZ", "RL 10DB", "AT 30DB",
                      "AT 0DB", "AT 70DB", "RB 100KZ", "VB 30KZ", "SW 0.5SC", "SW 1SC", "DET POS",
                      "DET NRM", "DET SMP", "DET AVG", "LIMPOS CENT", "LARNG BELOW", "LIMAPOS ABS",
                      "LIMAPOS DL", "LMTADELF", "WDX 16.6MZ", "LMTAINF -40MZ, -40DB",
                      "LMTAINF 11MZ, -30DB", "PWCHON", "PWCHOFF", "TS", "PS", "ML?", "LIMAS ON",
                      "LIMASFT-22.4DB", "LMTA ON", "LMTA OFF", "PFC ON", "PFC OFF", "PFJ?",
                      "CALCA WRITE", "CALCA MAX", "CALCA AVG", "AG 3", "AGC", "AGSGL", "AAVG ON",
                      "CONTS", "*CLS", "OPR 256", "*SRE 160", "*STB?", "*ESE 60", "*ESE?", "*SRE?",
                      "*IDN?", "*RST", "*OPC?", "OPR?"));

struct Refused {
  const char* message;
  int esr_bit;
};

class RefusedCommand : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedCommand, SetsItsErrorBitAndChangesNothing) {
  AnalyzerDriver d;
  d.WriteAll({"SI", "CF 5005MZ", "SP 80MZ", "AT 30DB", "RB 100KZ", "VB 30KZ", "SW 0.5SC", "DET POS",
              "AG 3", "WDX 16.6MZ", "LIMASFT 2DB", "*CLS"});
  const AnalyzerState before = d.Model().State();
  d.Write(GetParam().message);
  EXPECT_EQ(d.Esr(), GetParam().esr_bit) << GetParam().message;
  const AnalyzerState& after = d.Model().State();
  EXPECT_EQ(after.cf_hz, before.cf_hz);
  EXPECT_EQ(after.span_hz, before.span_hz);
  EXPECT_EQ(after.att_db, before.att_db);
  EXPECT_EQ(after.rbw_hz, before.rbw_hz);
  EXPECT_EQ(after.vbw_hz, before.vbw_hz);
  EXPECT_EQ(after.sweep_time_s, before.sweep_time_s);
  EXPECT_EQ(after.detector, before.detector);
  EXPECT_EQ(after.average_sweeps, before.average_sweeps);
  EXPECT_EQ(after.shift_db, before.shift_db);
  EXPECT_EQ(after.line_on, before.line_on);
  EXPECT_EQ(after.line.Size(), before.line.Size());
}

INSTANTIATE_TEST_SUITE_P(
    Values, RefusedCommand,
    ::testing::Values(
        // Values the analyzer cannot take: execution error.
        Refused{"AT 25DB", kEsrExecutionError}, Refused{"AT 80DB", kEsrExecutionError},
        Refused{"AT -10DB", kEsrExecutionError}, Refused{"CF 30GZ", kEsrExecutionError},
        Refused{"SP 0MZ", kEsrExecutionError}, Refused{"RB 10MZ", kEsrExecutionError},
        Refused{"VB 0KZ", kEsrExecutionError}, Refused{"SW 0SC", kEsrExecutionError},
        Refused{"SW 200SC", kEsrExecutionError}, Refused{"DET PEAK", kEsrExecutionError},
        Refused{"AG 2.9", kEsrExecutionError}, Refused{"AG 0", kEsrExecutionError},
        Refused{"LIMASFT 1000DB", kEsrExecutionError}, Refused{"LMTA MAYBE", kEsrExecutionError},
        Refused{"LMTA 2", kEsrExecutionError}, Refused{"LIMPOS FIX", kEsrExecutionError},
        // Messages it cannot parse or take as written: command error.
        Refused{"CF 5005 MHzMZ", kEsrCommandError}, Refused{"CF 10DB", kEsrCommandError},
        Refused{"AT 30MZ", kEsrCommandError}, Refused{"SW 1MZ", kEsrCommandError},
        Refused{"DET 3", kEsrCommandError}, Refused{"AG abc", kEsrCommandError},
        Refused{"AG", kEsrCommandError}, Refused{"LMTAINF 10MZ", kEsrCommandError},
        Refused{"LMTAINF -40DB, -40MZ", kEsrCommandError}, Refused{"TS 1", kEsrCommandError},
        Refused{"FOO", kEsrCommandError}, Refused{"CF", kEsrCommandError},
        Refused{"*STB 1", kEsrCommandError}));

TEST(AnalyzerCommands, NumbersWithoutUnitWordsTakeTheBaseUnit) {
  AnalyzerDriver d;
  d.WriteAll({"CF 2412000000", "RB 30000", "SW 0.2", "AT 20"});
  EXPECT_EQ(d.Model().State().cf_hz, 2412e6);
  EXPECT_EQ(d.Model().State().rbw_hz, 30e3);
  EXPECT_EQ(d.Model().State().sweep_time_s, 0.2);
  EXPECT_EQ(d.Model().State().att_db, 20);
}

TEST(AnalyzerCommands, PresetRestoresSettingsAndClearsTheLine) {
  AnalyzerDriver d;
  const AnalyzerState preset = d.Model().State();
  d.WriteAll({"CF 5005MZ", "LMTAINF 1MZ, 0DB", "LMTA ON", "PFC ON", "LIMAS ON", "PWCHON"});
  d.Write("IP");
  const AnalyzerState& s = d.Model().State();
  EXPECT_EQ(s.cf_hz, preset.cf_hz);
  EXPECT_EQ(s.line.Size(), 0);
  EXPECT_FALSE(s.line_on || s.check_on || s.shift_on || s.channel_power_on);
  EXPECT_TRUE(s.continuous);
}

TEST(AnalyzerCommands, IdentifiesItself) {
  AnalyzerDriver d;
  const std::string idn = d.Query("*IDN?");
  EXPECT_EQ(idn.back(), '\n');
  EXPECT_NE(idn.find("SIMULATED"), std::string::npos) << idn;
}

TEST(AnalyzerCommands, LineEntriesKeepStepsInOrderOfEntry) {
  AnalyzerDriver d;
  d.WriteAll(
      {"LMTAINF 11MZ, 0DB", "LMTAINF -11MZ, -30DB", "LMTAINF -11MZ, 0DB", "LMTAINF 11MZ, -30DB"});
  const LimitLine& line = d.Model().State().line;
  EXPECT_EQ(line.Size(), 4);
  EXPECT_DOUBLE_EQ(*line.LevelAt(0, LimitSide::kBelow), 0.0);
  EXPECT_DOUBLE_EQ(*line.LevelAt(-11e6, LimitSide::kBelow), -30.0);
  EXPECT_DOUBLE_EQ(*line.LevelAt(11e6, LimitSide::kBelow), -30.0);
}

// QApplication sets the environment's locale for the C library of the
// program that loads the simulator: numbers on the bus keep the full stop.
using CommandsInCommaLocale = InCommaLocale<>;

TEST_F(CommandsInCommaLocale, NumbersKeepTheFullStop) {
  AnalyzerDriver d;
  d.WriteAll({"*CLS", "SI", "CF 2412.5MZ", "SW 0.5SC", "LIMASFT-22.4DB", "WDX 16.6MZ"});
  EXPECT_EQ(d.Esr(), 0);
  EXPECT_EQ(d.Model().State().cf_hz, 2412.5e6);
  EXPECT_EQ(d.Model().State().sweep_time_s, 0.5);
  EXPECT_EQ(d.Model().State().shift_db, -22.4);
  d.WriteAll({"TS", "PS"});
  const std::string level = d.Query("ML?");
  EXPECT_TRUE(std::regex_match(level, std::regex(R"(-?\d+\.\d\d\n)"))) << level;
  d.Write("SW 0,5SC");
  EXPECT_EQ(d.Esr(), kEsrCommandError) << "a comma is no decimal point";
  EXPECT_EQ(d.Model().State().sweep_time_s, 0.5);
}

}  // namespace
}  // namespace gpibsim
