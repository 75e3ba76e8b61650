// The setup command stream, whole, for the settings that change it.
#include "measurement/analyzer_setup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_driver.h"

namespace maskcheck {
namespace {

using ::testing::ElementsAreArray;
using testing::ScriptedDriver;

const std::vector<std::string> kMask11a = {
    "LMTAINF -40MZ, -40DB", "LMTAINF -30MZ, -40DB", "LMTAINF -20MZ, -28DB", "LMTAINF -11MZ, -20DB",
    "LMTAINF -9MZ, 0DB",    "LMTAINF 9MZ, 0DB",     "LMTAINF 11MZ, -20DB",  "LMTAINF 20MZ, -28DB",
    "LMTAINF 30MZ, -40DB",  "LMTAINF 40MZ, -40DB"};
const std::vector<std::string> kMask11b = {
    "LMTAINF -40MZ, -50DB", "LMTAINF -22MZ, -50DB", "LMTAINF -22MZ, -30DB", "LMTAINF -11MZ, -30DB",
    "LMTAINF -11MZ, 0DB",   "LMTAINF 11MZ, 0DB",    "LMTAINF 11MZ, -30DB",  "LMTAINF 22MZ, -30DB",
    "LMTAINF 22MZ, -50DB",  "LMTAINF 40MZ, -50DB"};

// The stream for the given parameter texts: detector command (or none),
// reference mode command and mask.
std::vector<std::string> Expected(const std::string& cf, const std::string& vbw,
                                  const std::string& sweep, const std::string& det,
                                  const std::string& limapos,
                                  const std::vector<std::string>& mask) {
  std::vector<std::string> w = {
      "*CLS",    "IP",      "SI",       "CF " + cf + "MZ",  "SP 80MZ",
      "RL 10DB", "AT 30DB", "RB 100KZ", "VB " + vbw + "KZ", "SW " + sweep + "SC"};
  if (!det.empty()) w.push_back(det);
  for (const char* c : {"LIMPOS CENT", "LARNG BELOW"}) w.push_back(c);
  w.push_back(limapos);
  w.push_back("LMTADELF");
  w.push_back("WDX 16.6MZ");
  w.insert(w.end(), mask.begin(), mask.end());
  w.push_back("*ESR?");
  return w;
}

std::vector<std::string> SetupWrites(const MaskSettings& s, ScriptedDriver& driver) {
  GpibDevice device(driver);
  SetUpAnalyzer(s, device);
  return driver.Writes();
}

// "*CLS" first and "*ESR?" last around the 25 setting commands, with the one
// read of the event status.
TEST(SetUpAnalyzer, StartUpSettingsSendTwentySevenWritesAfterTheOpen) {
  const MaskSettings s;
  const auto expected = Expected("5005", "30", "0.5", "DET POS", "LIMAPOS ABS", kMask11a);
  ScriptedDriver driver(testing::RecordAll{});
  GpibDevice device(driver);
  SetUpAnalyzer(s, device);
  ASSERT_EQ(expected.size(), 27u);
  EXPECT_THAT(driver.Writes(), ElementsAreArray(expected));
  // The open comes first, with the analyzer's address and a 10 s time-out.
  ASSERT_FALSE(driver.Calls().empty());
  EXPECT_EQ(driver.Calls().front(), "ibdev 0 8 0 13 1 0");
  EXPECT_EQ(device.SaDev(), ScriptedDriver::kDescriptor);
  EXPECT_EQ(driver.Reads(), 1u);
}

struct SetupCase {
  const char* name;
  void (*edit)(MaskSettings&);
  std::vector<std::string> expected;
};

void PrintTo(const SetupCase& c, std::ostream* os) {
  *os << c.name;
}

class SetupStream : public ::testing::TestWithParam<SetupCase> {};

TEST_P(SetupStream, IsSentExactly) {
  MaskSettings s;
  GetParam().edit(s);
  ScriptedDriver driver(testing::RecordAll{});
  EXPECT_THAT(SetupWrites(s, driver), ElementsAreArray(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SetupStream,
    ::testing::Values(
        // After ApplyStandard the CF text carries StrText's blank: two
        // blanks after "CF".
        SetupCase{"Std11bChannel1",
                  [](MaskSettings& s) { ApplyStandard(s, WlanStandard::Ieee80211b); },
                  Expected(" 2412", "100", "1", "DET POS", "LIMAPOS ABS", kMask11b)},
        SetupCase{"Std11bThenBackTo11a",
                  [](MaskSettings& s) {
                    ApplyStandard(s, WlanStandard::Ieee80211b);
                    ApplyStandard(s, WlanStandard::Ieee80211a);
                  },
                  Expected(" 5005", "30", "0.5", "DET POS", "LIMAPOS ABS", kMask11a)},
        SetupCase{"Normal", [](MaskSettings& s) { s.DET = "Normal"; },
                  Expected("5005", "30", "0.5", "DET NRM", "LIMAPOS ABS", kMask11a)},
        SetupCase{"Sample", [](MaskSettings& s) { s.DET = "Sample"; },
                  Expected("5005", "30", "0.5", "DET SMP", "LIMAPOS ABS", kMask11a)},
        SetupCase{"Average", [](MaskSettings& s) { s.DET = "Average"; },
                  Expected("5005", "30", "0.5", "DET AVG", "LIMAPOS ABS", kMask11a)},
        // The detector name is matched exactly: 26 writes without one.
        SetupCase{"LowerCasePosi", [](MaskSettings& s) { s.DET = "posi"; },
                  Expected("5005", "30", "0.5", "", "LIMAPOS ABS", kMask11a)},
        SetupCase{"PosiWithBlank", [](MaskSettings& s) { s.DET = "Posi "; },
                  Expected("5005", "30", "0.5", "", "LIMAPOS ABS", kMask11a)},
        SetupCase{"EmptyDetector", [](MaskSettings& s) { s.DET = ""; },
                  Expected("5005", "30", "0.5", "", "LIMAPOS ABS", kMask11a)},
        SetupCase{"ChannelPower", [](MaskSettings& s) { s.RefMode = RefMode::ChannelPower; },
                  Expected("5005", "30", "0.5", "DET POS", "LIMAPOS DL", kMask11a)},
        // Parameter texts go out as typed.
        SetupCase{"TypedCenterFrequency", [](MaskSettings& s) { s.CF = "5005 MHz"; },
                  Expected("5005 MHz", "30", "0.5", "DET POS", "LIMAPOS ABS", kMask11a)},
        SetupCase{"SweepTimeIsFormattedNotTyped", [](MaskSettings& s) { s.SweepTime = 0.25; },
                  Expected("5005", "30", "0.25", "DET POS", "LIMAPOS ABS", kMask11a)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetUpAnalyzer, ParameterTextsGoOutUnchanged) {
  MaskSettings s;
  s.SP = "1.5e2";
  s.RL = "-5";
  s.ATT = "abc";
  s.RBW = " 300";
  s.VBW = "";
  ScriptedDriver driver(testing::RecordAll{});
  const auto writes = SetupWrites(s, driver);
  ASSERT_GE(writes.size(), 10u);
  EXPECT_THAT(std::vector<std::string>(writes.begin() + 4, writes.begin() + 9),
              ElementsAreArray({"SP 1.5e2MZ", "RL -5DB", "AT abcDB", "RB  300KZ", "VB KZ"}));
}

}  // namespace
}  // namespace maskcheck
