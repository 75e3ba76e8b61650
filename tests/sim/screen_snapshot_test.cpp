// The screen snapshot call of libgpib-sim.so after real runs of the program's
// core: the limit line as sent with its shift, the judgement "PFJ?" gave, the
// worst margin on the failing transmitter's shoulders; and, on the model, the
// line at a step, the marker, the overload and the version handshake.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analyzer_driver.h"
#include "sim/screen/gpibsim_screen.h"
#include "sim/screen/screen_snapshot.h"
#include "support/e2e_harness.h"

namespace gpibsim::e2e {
namespace {

using maskcheck::MaskSettings;
using maskcheck::WlanStandard;
using Snapshot = std::unique_ptr<gpibsim_screen>;
using SnapshotFn = int (*)(gpibsim_screen*);

SnapshotFn SnapshotCall() {
  return reinterpret_cast<SnapshotFn>(SimDriver().OptionalSymbol(GPIBSIM_SCREEN_SYMBOL));
}

Snapshot Take() {
  auto s = std::make_unique<gpibsim_screen>();
  s->version = GPIBSIM_SCREEN_VERSION;
  EXPECT_EQ(SnapshotCall()(s.get()), 0);
  return s;
}

// "LMTAINF -9MZ, 0DB" as (offset Hz, level dB).
std::vector<gpibsim_screen_line_point> SentLine(const std::vector<TraceLine>& calls) {
  std::vector<gpibsim_screen_line_point> out;
  for (const auto& c : calls) {
    if (c.call != "ibwrt" || c.args.rfind("LMTAINF ", 0) != 0) continue;
    const char* p = c.args.c_str() + 8;
    char* end = nullptr;
    const double mhz = std::strtod(p, &end);
    const double db = std::strtod(end + 4, nullptr);  // past "MZ, "
    out.push_back({mhz * 1e6, db});
  }
  return out;
}

// The number after "LIMASFT", and the first reply read after "PFJ?".
double SentShift(const std::vector<TraceLine>& calls) {
  for (const auto& c : calls) {
    if (c.call == "ibwrt" && c.args.rfind("LIMASFT", 0) == 0) {
      return std::strtod(c.args.c_str() + 7, nullptr);
    }
  }
  return NAN;
}
int PfjReply(const std::vector<TraceLine>& calls) {
  for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
    if (calls[i].call == "ibwrt" && calls[i].args == "PFJ?" && calls[i + 1].call == "ibrd") {
      return std::atoi(calls[i + 1].args.c_str());
    }
  }
  return -1;
}

struct RunCase {
  const char* name;
  WlanStandard standard;
  const char* dut;
  int judgement;
  // Where the worst margin may lie (|offset| in MHz) and its sign.
  double worst_from_mhz;
  double worst_to_mhz;
  bool breaks_line;
};

class SnapshotAfterRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(SnapshotAfterRun, ShowsTheLineTheJudgementAndTheWorstMargin) {
  const RunCase& c = GetParam();
  MaskSettings s;
  if (c.standard == WlanStandard::Ieee80211b) maskcheck::ApplyStandard(s, c.standard);
  Snapshot judged;
  const RunResult r =
      MeasureRunDlopen(s, SimEnv{c.dut, "", ""}, SimDriver(),
                       [&judged](const maskcheck::PassOutcome&) { judged = Take(); });
  ASSERT_TRUE(r.registered) << r.message;
  ASSERT_NE(judged, nullptr);
  const auto calls = ParseTrace(r.trace);

  EXPECT_EQ(judged->version, 2u);
  EXPECT_TRUE(judged->line_on);
  EXPECT_TRUE(judged->check_on);
  const auto sent = SentLine(calls);
  ASSERT_EQ(sent.size(), 10u);
  ASSERT_EQ(judged->line_points, 10);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_DOUBLE_EQ(judged->line[i].offset_hz, sent[i].offset_hz) << i;
    EXPECT_DOUBLE_EQ(judged->line[i].level_db, sent[i].level_db) << i;
  }
  EXPECT_TRUE(judged->shift_on);
  EXPECT_NEAR(judged->shift_db, SentShift(calls), 1e-9);
  // The level the judgement uses at the centre point: the mask's 0 dB plus
  // the shift.
  EXPECT_NEAR(judged->line_dbm_at[GPIBSIM_SCREEN_TRACE_POINTS / 2], judged->shift_db, 1e-9);

  EXPECT_EQ(judged->judgement, PfjReply(calls));
  EXPECT_EQ(judged->judgement, c.judgement);
  EXPECT_EQ(r.verdicts, std::vector<std::string>{c.judgement == 0 ? "Pass" : "Fail"});

  ASSERT_TRUE(judged->margin_valid);
  EXPECT_EQ(judged->worst_margin_db < 0, c.breaks_line) << judged->worst_margin_db;
  if (c.breaks_line) {
    const double at = std::fabs(judged->worst_margin_offset_hz) / 1e6;
    EXPECT_GE(at, c.worst_from_mhz) << judged->worst_margin_offset_hz;
    EXPECT_LE(at, c.worst_to_mhz) << judged->worst_margin_offset_hz;
  }

  // After the run the analyzer has its line and check off, so no judgement,
  // while the points and the shift stay in it.
  const Snapshot after = Take();
  EXPECT_FALSE(after->line_on);
  EXPECT_FALSE(after->check_on);
  EXPECT_EQ(after->judgement, GPIBSIM_JUDGE_INVALID);
  EXPECT_FALSE(after->margin_valid);
  EXPECT_EQ(after->line_points, 10);
  EXPECT_DOUBLE_EQ(after->shift_db, judged->shift_db);
}

constexpr auto A = WlanStandard::Ieee80211a;
constexpr auto B = WlanStandard::Ieee80211b;

// The failing transmitters' regrowth stands above the mask between the
// flat top's edge and 30 MHz (802.11a: from 11 MHz; 802.11b: from 11 MHz to
// the step at 22 MHz, where it is furthest over).
INSTANTIATE_TEST_SUITE_P(Runs, SnapshotAfterRun,
                         ::testing::Values(RunCase{"a_compliant", A, "compliant", 0, 0, 0, false},
                                           RunCase{"a_failing", A, "failing", 1, 9.5, 30, true},
                                           RunCase{"b_compliant", B, "compliant", 0, 0, 0, false},
                                           RunCase{"b_failing", B, "failing", 1, 11, 22.5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SnapshotCall, RefusesANullPointerAndAnUnknownVersion) {
  EXPECT_EQ(SnapshotCall()(nullptr), -1);
  auto s = std::make_unique<gpibsim_screen>();
  s->version = 0;
  EXPECT_EQ(SnapshotCall()(s.get()), -1);
  // A caller built with a later layout gets the one the library knows.
  s->version = GPIBSIM_SCREEN_VERSION + 5;
  EXPECT_EQ(SnapshotCall()(s.get()), 0);
  EXPECT_EQ(s->version, 2u);
}

// A caller built with the first layout passes the smaller struct of that
// layout: it is filled, and not one byte past it is written.
TEST(SnapshotCall, AVersion1CallerGetsTheFirstLayoutOnly) {
  constexpr std::size_t kVersion1Size = offsetof(gpibsim_screen, generation);
  constexpr std::size_t kGuard = 64;
  std::vector<unsigned char> bytes(kVersion1Size + kGuard, 0xAB);
  auto* old = reinterpret_cast<gpibsim_screen*>(bytes.data());
  old->version = 1;
  ASSERT_EQ(SnapshotCall()(old), 0);
  EXPECT_EQ(old->version, 1u);
  const Snapshot now = Take();
  EXPECT_EQ(old->span_hz, now->span_hz);
  EXPECT_EQ(old->line_points, now->line_points);
  for (std::size_t i = kVersion1Size; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0xAB) << i;
}

}  // namespace
}  // namespace gpibsim::e2e

namespace gpibsim::testing {
namespace {

// The change count: the same while nothing happens, on at every message
// taken and every sweep that ends.
TEST(ScreenModel, GenerationMovesOnlyWithAChange) {
  AnalyzerDriver d;
  d.WriteAll({"CF 5005MZ", "SP 80MZ", "SW 0.5SC", "SI"});
  gpibsim_screen a{};
  gpibsim_screen b{};
  FillScreen(d.Model(), a);
  d.Wait(5.0);  // nothing sweeps
  FillScreen(d.Model(), b);
  EXPECT_EQ(b.generation, a.generation);
  EXPECT_EQ(0, std::memcmp(a.trace_dbm, b.trace_dbm, sizeof a.trace_dbm));

  struct Step {
    const char* message;  // sent, then a second of simulated time
    int changes_at_least;
  };
  for (const Step& step : {Step{"RL 10DB", 1}, Step{"TS", 2}, Step{"LMTA ON", 1}}) {
    FillScreen(d.Model(), a);
    d.Write(step.message);
    d.Wait(1.0);
    FillScreen(d.Model(), b);
    EXPECT_GE(b.generation, a.generation + step.changes_at_least) << step.message;
  }
}

// The channel-power mode: "PWCHON" and "WDX" with the power over that width,
// the same the relative line takes for its reference.
TEST(ScreenModel, ChannelPowerAndItsWidth) {
  AnalyzerDriver d;
  d.WriteAll({"CF 5005MZ", "SP 80MZ", "RL 10DB", "AT 30DB", "SW 0.5SC", "SI", "TS"});
  d.Wait(1.0);
  gpibsim_screen s{};
  FillScreen(d.Model(), s);
  EXPECT_FALSE(s.channel_power_on);
  d.WriteAll({"PWCHON", "WDX 18MZ", "LIMAPOS DL"});
  FillScreen(d.Model(), s);
  EXPECT_TRUE(s.channel_power_on);
  EXPECT_DOUBLE_EQ(s.channel_width_hz, 18e6);
  ASSERT_TRUE(s.channel_power_valid);
  ASSERT_TRUE(s.reference_valid);
  EXPECT_DOUBLE_EQ(s.channel_power_dbm, s.reference_dbm);
  EXPECT_GT(s.channel_power_dbm, -40.0);
}

std::unique_ptr<gpibsim_screen> Fill(const Analyzer& a) {
  auto s = std::make_unique<gpibsim_screen>();
  FillScreen(a, *s);
  return s;
}

constexpr int kCentre = GPIBSIM_SCREEN_TRACE_POINTS / 2;

// The 802.11b mask's steps at +-22 MHz: the lower level counts there; the
// line is not judged outside its first and last point.
TEST(ScreenModel, LineAtAStepAndOutsideTheLine) {
  AnalyzerDriver d;
  d.WriteAll({"CF 2412MZ", "SP 100MZ", "LMTADELF", "LMTAINF -22MZ, -50DB", "LMTAINF -22MZ, -30DB",
              "LMTAINF 22MZ, -30DB", "LMTAINF 22MZ, -50DB", "LMTA ON", "LIMAS ON", "LIMASFT -5DB"});
  const auto s = Fill(d.Model());
  // 100 MHz over 500 points: 0.2 MHz a point, so 22 MHz is 110 points out.
  EXPECT_DOUBLE_EQ(s->line_dbm_at[kCentre], -35.0);
  EXPECT_DOUBLE_EQ(s->line_dbm_at[kCentre + 110], -55.0);
  EXPECT_DOUBLE_EQ(s->line_dbm_at[kCentre - 110], -55.0);
  EXPECT_TRUE(std::isnan(s->line_dbm_at[kCentre + 111]));
  EXPECT_TRUE(std::isnan(s->line_dbm_at[0]));
  EXPECT_EQ(s->line_points, 4);
  EXPECT_DOUBLE_EQ(s->line[1].level_db, -30.0);  // as sent, unshifted

  d.Write("LMTA OFF");
  EXPECT_TRUE(std::isnan(Fill(d.Model())->line_dbm_at[kCentre]));
}

TEST(ScreenModel, MarkerOnceUsedAndOverloadAtZeroAttenuation) {
  AnalyzerDriver d;
  d.WriteAll({"CF 5005MZ", "SP 80MZ", "RL 10DB", "AT 30DB", "RB 100KZ", "VB 30KZ", "SW 0.5SC", "SI",
              "TS"});
  d.Wait(1.0);
  auto s = Fill(d.Model());
  EXPECT_FALSE(s->marker_on);
  EXPECT_FALSE(s->overloaded);
  EXPECT_TRUE(s->trace_valid);
  d.Write("PS");
  s = Fill(d.Model());
  EXPECT_TRUE(s->marker_on);
  EXPECT_NE(s->marker_point, kCentre);  // the OFDM notch sits at the centre
  EXPECT_DOUBLE_EQ(s->marker_dbm, s->trace_dbm[s->marker_point]);
  d.Write("IP");
  EXPECT_FALSE(Fill(d.Model())->marker_on);
  d.WriteAll({"CF 5005MZ", "SP 80MZ", "AT 0DB", "SI", "TS"});
  d.Wait(1.0);
  s = Fill(d.Model());
  EXPECT_TRUE(s->overloaded);
  EXPECT_DOUBLE_EQ(s->att_db, 0.0);
}

}  // namespace
}  // namespace gpibsim::testing
