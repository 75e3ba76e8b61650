// Every mask of the catalogue through the simulated analyzer, in process on
// its manual clock: a transmitter of the mask's kind and width on the run's
// channel passes when compliant and fails when failing (its shoulders over
// the -20 and -28 dBr points), with both trace calculations that matter;
// and a weak transmitter gets the line raised to the absolute floor between
// "ML?" and the shift, while a strong one's stream keeps the setup's line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analyzer/mask_catalog.h"
#include "analyzer/num_text.h"
#include "measurement/mask_choice.h"
#include "measurement/settings_edits.h"
#include "support/e2e_harness.h"

namespace gpibsim::e2e {
namespace {

using maskcheck::MaskSettings;
using maskcheck::WifiBand;

struct MaskCase {
  const char* mask;
  WifiBand band;
  const char* channel;
  const char* signal;  // GPIBSIM_DUT_SIGNAL
  const char* bw;      // GPIBSIM_DUT_BW
};

void PrintTo(const MaskCase& c, std::ostream* os) {
  *os << c.mask << " channel " << c.channel;
}

MaskSettings SettingsOf(const MaskCase& c) {
  MaskSettings s;
  maskcheck::SettingsEdits edits;
  edits.Mask = c.mask;
  edits.Band = c.band;
  edits.Channel = c.channel;
  maskcheck::ApplyEdits(s, edits);
  return s;
}

// The transmitter as the program's call sets it, through the environment
// the in-process simulator reads.
testing::InProcessDriver::Env TransmitterEnv(const MaskCase& c, const MaskSettings& s,
                                             const char* dut) {
  return {{"GPIBSIM_DUT", dut},
          {"GPIBSIM_DUT_SIGNAL", c.signal},
          {"GPIBSIM_DUT_BW", c.bw},
          {"GPIBSIM_DUT_MHZ", std::to_string(maskcheck::ParseVal(s.CF))}};
}

RunResult Measure(const MaskSettings& s, const testing::InProcessDriver::Env& env) {
  testing::InProcessDriver driver(env);
  return MeasureRunOn(driver, s);
}

constexpr auto k24 = WifiBand::Ghz2_4;
constexpr auto k5 = WifiBand::Ghz5;
constexpr auto k6 = WifiBand::Ghz6;

const std::vector<MaskCase> kCases{
    {"11a", k5, "36", "ofdm", "20"},     {"11b", k24, "6", "dsss", "20"},
    {"11g", k24, "6", "ofdm", "20"},     {"ht20", k24, "1", "ht", "20"},
    {"ht20", k5, "36", "ht", "20"},      {"ht40", k24, "3", "ht", "40"},
    {"ht40", k5, "54", "ht", "40"},      {"vht20", k5, "165", "vht", "20"},
    {"vht40", k5, "102", "vht", "40"},   {"vht80", k5, "106", "vht", "80"},
    {"vht160", k5, "114", "vht", "160"}, {"he20", k24, "11", "he", "20"},
    {"he20", k6, "5", "he", "20"},       {"he40", k5, "62", "he", "40"},
    {"he80", k5, "42", "he", "80"},      {"he80", k6, "103", "he", "80"},
    {"he160", k5, "163", "he", "160"},   {"he160", k6, "207", "he", "160"},
    {"eht320", k6, "191", "eht", "320"},
};

class MaskVerdict : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskVerdict, CompliantPassesFailingFails) {
  const MaskCase& c = GetParam();
  for (const char* trc : {"Write", "Max Hold"}) {
    MaskSettings s = SettingsOf(c);
    s.TRC = trc;
    const RunResult pass = Measure(s, TransmitterEnv(c, s, "compliant"));
    ASSERT_TRUE(pass.registered) << pass.message;
    EXPECT_EQ(pass.verdicts, std::vector<std::string>{"Pass"}) << trc << "\n" << pass.trace;
    const RunResult fail = Measure(s, TransmitterEnv(c, s, "failing"));
    EXPECT_EQ(fail.verdicts, std::vector<std::string>{"Fail"}) << trc << "\n" << fail.trace;
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, MaskVerdict, ::testing::ValuesIn(kCases));

// Every mask and band of the catalogue is in the table.
TEST(MaskVerdict, TableCoversEveryMask) {
  for (const maskcheck::WifiMask& mask : maskcheck::MaskCatalog()) {
    EXPECT_TRUE(std::any_of(kCases.begin(), kCases.end(), [&](const MaskCase& c) {
      return maskcheck::FindMask(c.mask) == &mask;
    })) << mask.Name;
  }
}

// The writes between "ML?" and "LIMAS ON": the reload of the line, if any.
std::vector<std::string> ReloadOf(const std::string& trace) {
  std::vector<std::string> writes;
  bool after_ml = false;
  for (const TraceLine& line : ParseTrace(trace)) {
    if (line.call == "ibrd" && after_ml) continue;
    if (line.call != "ibwrt") continue;
    if (line.args == "ML?") {
      after_ml = true;
    } else if (line.args == "LIMAS ON") {
      break;
    } else if (after_ml) {
      writes.push_back(line.args);
    }
  }
  return writes;
}

// The marker level the run read, from the trace's "ML?" reply.
double MarkerLevel(const std::string& trace) {
  bool next = false;
  for (const TraceLine& line : ParseTrace(trace)) {
    if (next && line.call == "ibrd") return maskcheck::ParseVal(line.args);
    next = line.call == "ibwrt" && line.args == "ML?";
  }
  return 0;
}

// A -25 dBm he80 transmitter's peak in 100 kHz lies near -46 dBm: the
// -59 dBm/MHz floor (-69 dBm in 100 kHz) stands between -28 and -20 dBr
// against the shifted line, above the -28 and -40 dBr points, which are
// raised to it; the compliant transmitter still keeps to the line.
TEST(AbsoluteFloor, RaisesThePointsOfAWeakTransmitter) {
  const MaskCase c{"he80", k5, "42", "he", "80"};
  MaskSettings s = SettingsOf(c);
  s.RL = "-20";
  s.ATT = "0";
  testing::InProcessDriver::Env env = TransmitterEnv(c, s, "compliant");
  env["GPIBSIM_DUT_DBM"] = "-25";
  const RunResult weak = Measure(s, env);
  EXPECT_EQ(weak.verdicts, std::vector<std::string>{"Pass"}) << weak.trace;
  const double reference = MarkerLevel(weak.trace) + 1;
  const double floor_dbr = -59 - 10 - reference;
  ASSERT_GT(floor_dbr, -28) << weak.trace;
  ASSERT_LT(floor_dbr, -20) << weak.trace;
  const std::vector<std::string> reload = ReloadOf(weak.trace);
  ASSERT_EQ(reload.size(), 11u) << weak.trace;
  EXPECT_EQ(reload[0], "LMTADELF");
  const std::string level = maskcheck::DecimalText(std::ceil(floor_dbr * 100 - 1e-6) / 100);
  const std::vector<std::string> expected{"LMTADELF",
                                          "LMTAINF -160MZ, " + level + "DB",
                                          "LMTAINF -120MZ, " + level + "DB",
                                          "LMTAINF -80MZ, " + level + "DB",
                                          "LMTAINF -40.5MZ, -20DB",
                                          "LMTAINF -39.5MZ, 0DB",
                                          "LMTAINF 39.5MZ, 0DB",
                                          "LMTAINF 40.5MZ, -20DB",
                                          "LMTAINF 80MZ, " + level + "DB",
                                          "LMTAINF 120MZ, " + level + "DB",
                                          "LMTAINF 160MZ, " + level + "DB"};
  EXPECT_EQ(reload, expected);

  // At full power the floor lies below every point: no reload at all.
  env["GPIBSIM_DUT_DBM"] = "15";
  s.RL = "10";
  s.ATT = "30";
  const RunResult strong = Measure(s, env);
  EXPECT_EQ(strong.verdicts, std::vector<std::string>{"Pass"});
  EXPECT_TRUE(ReloadOf(strong.trace).empty()) << strong.trace;
}

}  // namespace
}  // namespace gpibsim::e2e
