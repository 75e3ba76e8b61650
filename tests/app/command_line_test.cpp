// The one command-line reader: the mode it finds agrees with the option
// parser, the values that a batch run refuses and the spellings it takes
// (as the window's texts), and the endings before any start-up.
#include "app/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace maskcheck {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

QStringList Args(const std::vector<const char*>& args) {
  QStringList list{QStringLiteral("maskcheck")};
  for (const char* a : args) list << QString::fromUtf8(a);
  return list;
}

// Qt's own parse errors start with the application's name.
class ApplicationName : public ::testing::Environment {
 public:
  void SetUp() override { QCoreApplication::setApplicationName(QStringLiteral("maskcheck")); }
};
const auto* const application_name = ::testing::AddGlobalTestEnvironment(new ApplicationName);

CommandLine Read(const std::vector<const char*>& args) {
  return ReadCommandLine(Args(args), QStringLiteral("here/bin"));
}

std::string Printable(const std::vector<const char*>& args) {
  std::string text;
  for (const char* a : args) text += std::string(" [") + a + "]";
  return text;
}

// The mode before the application object is made and after agree, and
// follow the parser: "--batch" as another option's value or after "--" is
// no switch of its own.
TEST(CommandLine, ModeAgreesWithTheParser) {
  struct Case {
    std::vector<const char*> args;
    Mode mode;
  };
  const std::vector<Case> cases = {
      {{}, Mode::kWindow},
      {{"--batch"}, Mode::kBatch},
      {{"--simulate", "--batch", "--times", "3"}, Mode::kBatch},
      {{"--", "--batch"}, Mode::kWindow},
      {{"--batchy"}, Mode::kWindow},
      {{"--batch=1"}, Mode::kBatch},
      {{"--trace", "--batch"}, Mode::kBatch},
      {{"--times", "--simulate"}, Mode::kWindow},
      {{"--list-adapters"}, Mode::kListAdapters},
      {{"--batch", "--list-adapters"}, Mode::kListAdapters},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RequestedMode(Args(c.args)).mode, c.mode) << Printable(c.args);
    EXPECT_EQ(Read(c.args).mode, c.mode) << Printable(c.args);
  }
  EXPECT_TRUE(RequestedMode(Args({"--batch", "--screenshot", "s.png"})).screenshot);
  EXPECT_FALSE(RequestedMode(Args({"--batch", "--dut", "s.png"})).screenshot);
}

// An option is never taken as the value of the option before it; each
// mode words the error and exits as its other usage errors do.
TEST(CommandLine, OptionsAreNotValues) {
  struct Case {
    std::vector<const char*> args;
    int status;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"--trace", "--batch"},
       64,
       "maskcheck: Missing value after '--trace': \"--batch\" is an option, not its value "
       "(see maskcheck --batch --help)\n"},
      {{"--batch=1"},
       64,
       "maskcheck: Unexpected value after '--batch' (see maskcheck --batch --help)\n"},
      {{"--batch", "--times", "--simulate"},
       64,
       "maskcheck: Missing value after '--times': \"--simulate\" is an option, not its value "
       "(see maskcheck --batch --help)\n"},
      {{"--batch", "--dut", "-h"},
       64,
       "maskcheck: Missing value after '--dut': \"-h\" is an option, not its value "
       "(see maskcheck --batch --help)\n"},
      {{"--trace", "--simulate"},
       1,
       "maskcheck: Missing value after '--trace': \"--simulate\" is an option, not its value.\n"},
      {{"--times", "3"}, 1, "maskcheck: Unknown option 'times'.\n"},
      {{"--batch", "--times"},
       64,
       "maskcheck: Missing value after '--times' (see maskcheck --batch --help)\n"},
  };
  for (const Case& c : cases) {
    const CommandLine line = Read(c.args);
    EXPECT_EQ(line.ending, Ending::kUsageError) << Printable(c.args);
    EXPECT_EQ(line.exit_status, c.status) << Printable(c.args);
    EXPECT_EQ(line.message, c.message) << Printable(c.args);
  }
  // A value that is no option of ours, also one that starts with "-".
  const CommandLine negative = Read({"--batch", "--ref-level", "-5", "--dut", "-x"});
  EXPECT_EQ(negative.ending, Ending::kNone) << negative.message;
  EXPECT_EQ(negative.edits.RL, "-5");
  EXPECT_EQ(negative.program.dut, "-x");
}

// Help and version end the program before any start-up, in each mode's
// order (the window: version first, as Qt's parser has it).
TEST(CommandLine, HelpAndVersionEndAtOnce) {
  struct Case {
    std::vector<const char*> args;
    Ending ending;
  };
  const std::vector<Case> cases = {
      {{"--batch", "--help"}, Ending::kHelp},
      {{"--help", "--batch"}, Ending::kHelp},
      {{"--batch", "-h"}, Ending::kHelp},
      {{"--batch", "--help-all"}, Ending::kHelpAll},
      {{"--batch", "--version"}, Ending::kVersion},
      {{"--batch", "--help", "--version"}, Ending::kHelp},
      {{"--help"}, Ending::kHelp},
      {{"--help-all"}, Ending::kHelpAll},
      {{"--help", "--version"}, Ending::kVersion},
      {{"--batch", "--simulate"}, Ending::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.args).ending, c.ending) << Printable(c.args);
  }
  EXPECT_THAT(Read({"--batch", "--help"}).help_text.toStdString(), HasSubstr("--trace-calc"));
  EXPECT_THAT(Read({"--help"}).help_text.toStdString(), ::testing::Not(HasSubstr("--trace-calc")));
}

// What a batch run's settings options refuse: exit 64, the option and
// what it takes on standard error.
TEST(CommandLine, RefusedSettingValues) {
  struct Case {
    std::vector<const char*> args;
    const char* forms;
  };
  const char* const kNumber = "takes a number";
  const char* const kPasses = "takes a whole number from 1 to 32767";
  const std::vector<Case> cases = {
      {{"--cf", "5O05"}, kNumber},
      {{"--cf", ""}, kNumber},
      {{"--cf", "nan"}, kNumber},
      {{"--cf", "inf"}, kNumber},
      {{"--cf", "1e999"}, kNumber},
      {{"--span", "80MHz"}, kNumber},
      {{"--ref-level", "1,5"}, kNumber},
      {{"--att", "&H10"}, kNumber},
      {{"--rbw", "1D3"}, kNumber},
      {{"--vbw", "."}, kNumber},
      {{"--channel", "abc"}, kNumber},
      {{"--times", "-1"}, kPasses},
      {{"--times", "0"}, kPasses},
      {{"--times", "1e9"}, kPasses},
      {{"--times", "nan"}, kPasses},
      {{"--times", ""}, kPasses},
      {{"--times", "32768"}, kPasses},
      {{"--times", "2.5"}, kPasses},
      {{"--times", " 3"}, kPasses},
      {{"--sweeps", "0"}, kPasses},
      {{"--sweeps", "abc"}, kPasses},
      {{"--trace-calc", "Max Hold", "--sweeps", "32768"}, kPasses},
      {{"--trace-calc", "Average", "--sweeps", "1000"}, "takes a whole number from 1 to 999"},
      {{"--trace-calc", "avg", "--sweeps", "1000"}, "takes a whole number from 1 to 999"},
      {{"--detector", "peak"}, "takes Normal, Posi, Sample or Average"},
      {{"--detector", ""}, "takes Normal, Posi, Sample or Average"},
      {{"--trace-calc", "hold"}, "takes Write, \"Max Hold\" or Average"},
      {{"--trace-calc", "maxhold2"}, "takes Write, \"Max Hold\" or Average"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> args{"--batch", "--simulate"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandLine line = Read(args);
    EXPECT_EQ(line.ending, Ending::kUsageError) << Printable(c.args);
    EXPECT_EQ(line.exit_status, 64) << Printable(c.args);
    const std::string option = c.args[c.args.size() - 2];
    EXPECT_THAT(line.message, StartsWith("maskcheck: " + option + " " + c.forms))
        << Printable(c.args);
    EXPECT_THAT(line.message, HasSubstr("(see maskcheck --batch --help)\n"));
  }
}

// The spellings that a batch run takes, and the text the settings get:
// numbers and counts as typed, list names as the window spells them.
TEST(CommandLine, AcceptedSettingSpellings) {
  struct Case {
    std::vector<const char*> args;
    std::optional<std::string> SettingsEdits::*field;
    const char* text;
  };
  const std::vector<Case> cases = {
      {{"--cf", "2412"}, &SettingsEdits::CF, "2412"},
      {{"--cf", " 2412.5 "}, &SettingsEdits::CF, " 2412.5 "},
      {{"--cf", "2.4E3"}, &SettingsEdits::CF, "2.4E3"},
      {{"--span", ".5"}, &SettingsEdits::SP, ".5"},
      {{"--ref-level", "-10.5"}, &SettingsEdits::RL, "-10.5"},
      {{"--att", "+20"}, &SettingsEdits::ATT, "+20"},
      {{"--rbw", "1e2"}, &SettingsEdits::RBW, "1e2"},
      {{"--vbw", "30."}, &SettingsEdits::VBW, "30."},
      {{"--channel", "6"}, &SettingsEdits::Channel, "6"},
      {{"--times", "1"}, &SettingsEdits::MeasTimes, "1"},
      {{"--times", "32767"}, &SettingsEdits::MeasTimes, "32767"},
      {{"--times", "007"}, &SettingsEdits::MeasTimes, "007"},
      {{"--sweeps", "32767", "--trace-calc", "max-hold"}, &SettingsEdits::AVT, "32767"},
      {{"--sweeps", "999", "--trace-calc", "Average"}, &SettingsEdits::AVT, "999"},
      {{"--sweeps", "32767"}, &SettingsEdits::AVT, "32767"},
      {{"--detector", "Normal"}, &SettingsEdits::DET, "Normal"},
      {{"--detector", "norm"}, &SettingsEdits::DET, "Normal"},
      {{"--detector", "Posi"}, &SettingsEdits::DET, "Posi"},
      {{"--detector", "posi"}, &SettingsEdits::DET, "Posi"},
      {{"--detector", "pos"}, &SettingsEdits::DET, "Posi"},
      {{"--detector", "POSITIVE"}, &SettingsEdits::DET, "Posi"},
      {{"--detector", "positive-peak"}, &SettingsEdits::DET, "Posi"},
      {{"--detector", "sample"}, &SettingsEdits::DET, "Sample"},
      {{"--detector", "samp"}, &SettingsEdits::DET, "Sample"},
      {{"--detector", "Average"}, &SettingsEdits::DET, "Average"},
      {{"--detector", "avg"}, &SettingsEdits::DET, "Average"},
      {{"--trace-calc", "Write"}, &SettingsEdits::TRC, "Write"},
      {{"--trace-calc", "write"}, &SettingsEdits::TRC, "Write"},
      {{"--trace-calc", "clear-write"}, &SettingsEdits::TRC, "Write"},
      {{"--trace-calc", "Max Hold"}, &SettingsEdits::TRC, "Max Hold"},
      {{"--trace-calc", "max hold"}, &SettingsEdits::TRC, "Max Hold"},
      {{"--trace-calc", "maxhold"}, &SettingsEdits::TRC, "Max Hold"},
      {{"--trace-calc", "max-hold"}, &SettingsEdits::TRC, "Max Hold"},
      {{"--trace-calc", "MAX_HOLD"}, &SettingsEdits::TRC, "Max Hold"},
      {{"--trace-calc", "max"}, &SettingsEdits::TRC, "Max Hold"},
      {{"--trace-calc", "Average"}, &SettingsEdits::TRC, "Average"},
      {{"--trace-calc", "AVG"}, &SettingsEdits::TRC, "Average"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> args{"--batch", "--simulate"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandLine line = Read(args);
    ASSERT_EQ(line.ending, Ending::kNone) << Printable(c.args) << line.message;
    EXPECT_EQ(line.edits.*c.field, c.text) << Printable(c.args);
  }
}

// The window keeps its texts as typed: a batch run's checks are not its.
TEST(CommandLine, WindowTakesNoSettingsOptions) {
  const CommandLine line = Read({"--simulate", "--trace-calc", "max hold"});
  EXPECT_EQ(line.mode, Mode::kWindow);
  EXPECT_EQ(line.exit_status, 1);
  EXPECT_EQ(line.message, "maskcheck: Unknown option 'trace-calc'.\n");
}

}  // namespace
}  // namespace maskcheck
