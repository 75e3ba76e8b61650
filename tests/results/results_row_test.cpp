// The results columns, the ISO 8601 local time (with milliseconds) and one
// pass's fields.
#include "results/results_row.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace maskcheck {
namespace {

// Sets TZ for the life of the object.
class ZoneGuard {
 public:
  explicit ZoneGuard(const char* zone) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ZoneGuard() {
    if (had_) {
      ::setenv("TZ", old_.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  bool had_;
  std::string old_;
};

TEST(ResultsRow, IsoLocalTimeWithOffset) {
  struct Case {
    const char* zone;
    std::time_t time;
    int millis;
    const char* text;
  };
  const std::time_t t = 1798588800;  // 2026-12-30 00:00:00 UTC
  const std::vector<Case> cases = {
      {"UTC0", t, 0, "2026-12-30T00:00:00.000+00:00"},
      {"UTC0", t, 7, "2026-12-30T00:00:00.007+00:00"},
      {"UTC0", t + 1, 999, "2026-12-30T00:00:01.999+00:00"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", t + 3723, 125, "2026-12-30T02:02:03.125+01:00"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", t - 200 * 86400, 0, "2026-06-13T02:00:00.000+02:00"},
      {"NST+3:30", t, 500, "2026-12-29T20:30:00.500-03:30"},
      {"IST-5:30", t + 59, 40, "2026-12-30T05:30:59.040+05:30"},
  };
  for (const Case& c : cases) {
    ZoneGuard zone(c.zone);
    const auto when =
        std::chrono::system_clock::from_time_t(c.time) + std::chrono::milliseconds(c.millis);
    EXPECT_EQ(IsoLocalTime(when), c.text) << c.zone;
  }
}

TEST(ResultsRow, ColumnsAndFields) {
  const std::vector<std::string> columns = {"time",
                                            "standard",
                                            "channel",
                                            "centre_frequency_mhz",
                                            "span_mhz",
                                            "reference_level_dbm",
                                            "attenuation_db",
                                            "rbw_khz",
                                            "vbw_khz",
                                            "detector",
                                            "trace_calculation",
                                            "sweep_count",
                                            "reference",
                                            "pass",
                                            "passes",
                                            "verdict",
                                            "reason",
                                            "dut",
                                            "run",
                                            "mask",
                                            "mask_channel"};
  EXPECT_EQ(ResultsColumns(), columns);

  MaskSettings s;
  s.Standard = WlanStandard::Ieee80211b;
  s.Channel = "6";
  s.CF = " 2437";
  s.SP = "60";
  s.RL = "-5";
  s.ATT = "40";
  s.RBW = "300";
  s.VBW = "100";
  s.DET = "Sample";
  s.TRC = "Max Hold";
  s.AVT = "7";
  s.RefMode = RefMode::ChannelPower;
  const std::vector<std::string> fields =
      ResultsFields("T", s, PassOutcome{2, 5, Verdict::Error, "judgement 4 (no valid judgement)"},
                    RunLabels{"TX-0042", "0123456789abcdef"});
  EXPECT_EQ(fields, (std::vector<std::string>{"T",
                                              "802.11b",
                                              "6",
                                              " 2437",
                                              "60",
                                              "-5",
                                              "40",
                                              "300",
                                              "100",
                                              "Sample",
                                              "Max Hold",
                                              "7",
                                              "CH.Power",
                                              "2",
                                              "5",
                                              "Error",
                                              "judgement 4 (no valid judgement)",
                                              "TX-0042",
                                              "0123456789abcdef",
                                              "11b",
                                              "2.4 GHz 6"}));
  EXPECT_EQ(ResultsFields("T", MaskSettings{}, PassOutcome{1, 1, Verdict::Pass, {}}),
            (std::vector<std::string>{"T",   "802.11a", "1",    "5005",  "80", "10",   "30",
                                      "100", "30",      "Posi", "Write", "3",  "Peak", "1",
                                      "1",   "Pass",    "",     "",      "",   "11a",  "5 GHz 1"}));
  EXPECT_EQ(fields.size(), columns.size());
}

}  // namespace
}  // namespace maskcheck
