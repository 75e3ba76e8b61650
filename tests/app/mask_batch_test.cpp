// maskcheck --batch with a mask of the catalogue: --list-masks, one run per
// channel of --channels with its header and passes, the results rows' mask
// and channel, the exit status over the runs, the simulated transmitter
// matched to the mask (compliant, or failing from the environment), and the
// refusals of --mask, --band and --channels (64, before any bus call).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analyzer/mask_listing.h"
#include "child_process.h"
#include "support/shared_runs.h"

namespace maskcheck::testing {
namespace {

using ::testing::HasSubstr;

ChildResult Batch(const Lines& args, EnvList env = {}) {
  env.emplace_back("GPIBSIM_SPEED", "100");
  return RunChild(MASKCHECK_PROGRAM, Lines{"--batch", "--simulate"} + args, env);
}

// The runs of a log: for each header, the verdicts of its pass lines.
std::vector<Lines> RunsOf(const std::string& out) {
  std::vector<Lines> runs;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(kLogHeaderStart, 0) == 0) {
      runs.emplace_back();
    } else if (const auto at = line.find(" times        "); at != std::string::npos) {
      if (runs.empty()) ADD_FAILURE() << "a pass line before any header: " << out;
      if (!runs.empty()) runs.back().push_back(line.substr(at + 14));
    }
  }
  return runs;
}

std::string TempPath(const char* name) {
  return ::testing::TempDir() + "maskcheck-masks-" + std::to_string(::getpid()) + "-" + name;
}

std::vector<Lines> CsvRows(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<Lines> rows;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Lines fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

TEST(MaskBatch, ListMasksPrintsTheCatalogueWithoutABus) {
  // No driver is loaded: a driver that does not exist changes nothing.
  const ChildResult r = RunChild(
      MASKCHECK_PROGRAM, {"--batch", "--driver", "/nonexistent/libgpib.so", "--list-masks"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, MaskListing());
  EXPECT_EQ(r.err, "");
}

// As --list-adapters does, --list-masks answers without --batch too, and
// without a display.
TEST(MaskBatch, ListMasksWithoutBatch) {
  const ChildResult r = RunChild(MASKCHECK_PROGRAM, {"--list-masks"},
                                 {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, MaskListing());
  EXPECT_EQ(r.err, "");
}

// One header and its passes per channel, in order; the rows carry the mask
// and each run's channel at their end.
TEST(MaskBatch, ChannelsRunOneAfterAnother) {
  const std::string results = TempPath("channels.csv");
  std::remove(results.c_str());
  const ChildResult r =
      Batch({"--mask", "HE80", "--channels", "42,106,155", "--times", "2", "--results", results});
  EXPECT_EQ(r.exit_code, 0) << r.err << r.out;
  EXPECT_EQ(RunsOf(r.out),
            (std::vector<Lines>{{"Pass", "Pass"}, {"Pass", "Pass"}, {"Pass", "Pass"}}))
      << r.out;
  const std::vector<Lines> rows = CsvRows(results);
  ASSERT_EQ(rows.size(), 7u);
  ASSERT_GE(rows[0].size(), 3u);
  EXPECT_EQ(Lines(rows[0].end() - 3, rows[0].end()), (Lines{"run", "mask", "mask_channel"}));
  const char* const channels[] = {"5 GHz 42",  "5 GHz 42",  "5 GHz 106",
                                  "5 GHz 106", "5 GHz 155", "5 GHz 155"};
  const char* const centres[] = {" 5210", " 5210", " 5530", " 5530", " 5775", " 5775"};
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), rows[0].size());
    EXPECT_EQ(rows[i][1], "802.11ax HE80");
    EXPECT_EQ(rows[i][3], centres[i - 1]);
    EXPECT_EQ(rows[i][rows[i].size() - 2], "he80");
    EXPECT_EQ(rows[i].back(), channels[i - 1]);
  }
  // Each run has an id of its own.
  EXPECT_NE(rows[1][18], rows[3][18]);
  std::remove(results.c_str());
}

// The exit status over the runs: a channel whose transmitter stands on
// another channel fails, the others pass.
TEST(MaskBatch, OneFailingChannelFailsTheWhole) {
  const EnvList tx_on_58{{"GPIBSIM_DUT_MHZ", "5290"}};
  const ChildResult fails = Batch({"--mask", "vht80", "--channels", "58,42"}, tx_on_58);
  EXPECT_EQ(fails.exit_code, 1) << fails.err << fails.out;
  EXPECT_EQ(RunsOf(fails.out), (std::vector<Lines>{{"Pass"}, {"Fail"}})) << fails.out;
  const ChildResult errors =
      Batch({"--mask", "vht80", "--channels", "58,42"}, {{"GPIBSIM_FAULTS", "garbage-pfj"}});
  EXPECT_EQ(errors.exit_code, 2) << errors.err;
  EXPECT_EQ(RunsOf(errors.out), (std::vector<Lines>{{"Error"}, {"Error"}}));
}

// The transmitter follows the mask: compliant passes, GPIBSIM_DUT=failing
// fails, for a mask of each signal kind and width.
TEST(MaskBatch, TransmitterMatchesTheMask) {
  const struct {
    const char* mask;
    const char* band;
    const char* channel;
  } cases[] = {{"11g", "2.4", "6"}, {"ht40", "5", "38"},  {"vht160", "5", "50"},
               {"he20", "6", "37"}, {"he160", "6", "47"}, {"eht320", "6", "31"}};
  for (const auto& c : cases) {
    const Lines args{"--mask", c.mask, "--band", c.band, "--channel", c.channel};
    const ChildResult pass = Batch(args);
    EXPECT_EQ(pass.exit_code, 0) << c.mask << pass.err << pass.out;
    const ChildResult fail = Batch(args, {{"GPIBSIM_DUT", "failing"}});
    EXPECT_EQ(fail.exit_code, 1) << c.mask << fail.err << fail.out;
  }
}

// On the shared bench the call is forwarded: the bench's transmitter is the
// mask's (a 20 MHz one would pass the he160 mask even when failing).
TEST(MaskBatch, TransmitterCallReachesTheSharedBench) {
  const std::string runtime = TempPath("runtime");
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  const EnvList shared{{"GPIBSIM_BENCH", "shared"}, {"XDG_RUNTIME_DIR", runtime}};
  const Lines args{"--mask", "he160", "--channel", "50"};
  const ChildResult pass = Batch(args, shared);
  EXPECT_EQ(pass.exit_code, 0) << pass.err << pass.out;
  EnvList failing = shared;
  failing.emplace_back("GPIBSIM_DUT", "failing");
  const ChildResult fail = Batch(args, failing);
  EXPECT_EQ(fail.exit_code, 1) << fail.err << fail.out;
  std::filesystem::remove_all(runtime);
}

TEST(MaskBatch, RefusalsAreUsageErrors) {
  const struct {
    Lines args;
    const char* says;
  } cases[] = {
      {{"--mask", "ht30"}, "--mask takes one of 11a, 11b, 11g"},
      {{"--mask", "he80", "--channel", "43"}, "channel 43 does not exist for he80 in the 5 GHz"},
      {{"--mask", "he80"}, "channel 1 does not exist for he80"},
      {{"--mask", "he80", "--channels", "42,43"}, "channel 43 does not exist"},
      {{"--mask", "he80", "--channels", "42,,106"}, "--channels takes a comma-separated list"},
      {{"--mask", "he80", "--channels", "42", "--channel", "42"}, "give one"},
      {{"--mask", "he80", "--standard", "11a"}, "give one"},
      {{"--band", "5"}, "--band needs --mask"},
      {{"--mask", "he80", "--band", "2.4"}, "he80 has no 2.4 GHz band"},
      {{"--mask", "he20", "--band", "7"}, "--band takes 2.4, 5 or 6"},
      {{"--mask", "eht320", "--band", "6", "--channel", "47"}, "channel 47 does not exist"},
  };
  for (const auto& c : cases) {
    const std::string trace = TempPath("refused.trace");
    std::remove(trace.c_str());
    const ChildResult r = Batch(c.args + Lines{"--trace", trace});
    EXPECT_EQ(r.exit_code, 64) << c.says;
    EXPECT_THAT(r.err, HasSubstr(c.says));
    EXPECT_EQ(r.out, "") << c.says;
    EXPECT_NE(::access(trace.c_str(), F_OK), 0) << c.says << ": a trace was written";
  }
}

}  // namespace
}  // namespace maskcheck::testing
