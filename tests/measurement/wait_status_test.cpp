// The averaging-end wait against scripted status replies and a fake clock.
#include "measurement/wait_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_clock.h"
#include "support/scripted_driver.h"

namespace maskcheck {
namespace {

using testing::FakeClock;
using testing::Q;
using testing::QErr;
using testing::QNoBytes;
using testing::QTimeout;
using testing::ScriptedDriver;
using testing::Step;
using testing::W;

struct WaitCase {
  const char* name;
  std::vector<Step> replies;  // after "*SRE 160"
  int result;
  int polls;
};

std::vector<Step> Polls(const std::string& reply, int n) {
  return std::vector<Step>(static_cast<std::size_t>(n), Q("*STB?", reply));
}

std::vector<Step> Concat(std::vector<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << c.name;
}

class WaitStatusCase : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitStatusCase, EndsAsTheStatusSays) {
  const WaitCase& c = GetParam();
  std::vector<Step> script{W("*SRE 160")};
  script.insert(script.end(), c.replies.begin(), c.replies.end());
  FakeClock clock;
  ScriptedDriver driver(script, &clock);
  GpibDevice device(driver);
  device.Open();
  int pumps = 0;
  RunHooks hooks{clock, [&] { ++pumps; }, nullptr};

  EXPECT_EQ(WaitStatus(device, 10, hooks), c.result);
  EXPECT_TRUE(driver.Finished()) << "not every scripted command was sent";
  // One 10 ms sleep and one PumpEvents before every poll.
  EXPECT_EQ(pumps, c.polls);
  EXPECT_EQ(clock.sleeps, c.polls);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, WaitStatusCase,
    ::testing::Values(
        WaitCase{"OperationEnd", {Q("*STB?", "128\n")}, 0, 1},
        WaitCase{"EventSummaryExecutionError", {Q("*STB?", "32\n"), Q("*ESR?", "16\n")}, 1, 1},
        WaitCase{"BothSummariesDeviceError", {Q("*STB?", "160\n"), Q("*ESR?", "8\n")}, 1, 1},
        WaitCase{"EventSummaryOperationComplete", {Q("*STB?", "32\n"), Q("*ESR?", "1\n")}, 0, 1},
        WaitCase{"EventSummaryCommandErrorOnly", {Q("*STB?", "160\n"), Q("*ESR?", "32\n")}, 0, 1},
        WaitCase{"MssAloneKeepsPolling", Concat({Polls("64\n", 3), {Q("*STB?", "192\n")}}), 0, 4},
        WaitCase{"OnlyTheLowByteCounts", Concat({Polls("256\n", 2), {Q("*STB?", "384\n")}}), 0, 3},
        WaitCase{"ReplyWithBlanksAndTabs", {Q("*STB?", " 1 2\t8\n")}, 0, 1},
        // Out of the 16-bit range: an unreadable poll, not a status.
        WaitCase{"StatusOutOfRangeIsUnreadable",
                 Concat({Polls("99999\n", 2), {Q("*STB?", "128\n")}}), 0, 3},
        WaitCase{
            "EventStatusOutOfRangeIsAnError", {Q("*STB?", "32\n"), Q("*ESR?", "99999\n")}, 1, 1},
        // A failed read leaves the previous reply in the buffer: the ESR
        // read sees "40" again, and 40 has the device error bit.
        WaitCase{"FailedReadKeepsThePreviousReply", {Q("*STB?", "40\n"), QTimeout("*ESR?")}, 1, 1},
        // Only the bytes of the last reply count: "1\n" after "160\n" is 1,
        // not the 10 that the left-over "0" would make of it.
        WaitCase{"ShorterReplyAfterLongerOne", {Q("*STB?", "160\n"), Q("*ESR?", "1\n")}, 0, 1},
        WaitCase{"ShorterStatusAfterLongerOne",
                 {Q("*STB?", "4096\n"), Q("*STB?", "2\n"), Q("*STB?", "128\n")},
                 0,
                 3},
        WaitCase{"ReplyWithErrStillCountsItsBytes", {QErr("*STB?", "128\n")}, 0, 1},
        // Each blocked read costs the 10 s bus time-out: the deadline has
        // passed after the first poll.
        WaitCase{"NeverAnswers", {QTimeout("*STB?")}, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaitStatus, ReadsThatBringNothingPollUntilTheDeadline) {
  FakeClock clock;
  std::vector<Step> script{W("*SRE 160")};
  const int max_polls = 1100;
  for (int i = 0; i < max_polls; ++i) script.push_back(QNoBytes("*STB?"));
  ScriptedDriver driver(script, &clock);
  GpibDevice device(driver);
  device.Open();
  int pumps = 0;
  RunHooks hooks{clock, [&] { ++pumps; }, nullptr};
  const double start = clock.seconds;

  EXPECT_EQ(WaitStatus(device, 10, hooks), kWaitTimeout);
  // 10 ms a poll: about a thousand polls, and it gives up only once the
  // clock is past the deadline.
  EXPECT_GE(pumps, 1000);
  EXPECT_LE(pumps, 1001);
  EXPECT_GT(clock.seconds, start + 10);
  EXPECT_LT(clock.seconds, start + 10.02);
}

TEST(WaitStatus, TimeOutIsTestedBeforeTheStatus) {
  FakeClock clock;
  ScriptedDriver driver({W("*SRE 160"), Q("*STB?", "128\n")}, &clock);
  GpibDevice device(driver);
  device.Open();
  // The window's events take longer than the whole time-out: the summary bit
  // that arrives afterwards is too late.
  RunHooks hooks{clock, [&] { clock.Advance(10.5); }, nullptr};
  EXPECT_EQ(WaitStatus(device, 10, hooks), kWaitTimeout);
  EXPECT_TRUE(driver.Finished());
}

TEST(WaitStatus, ZeroTimeoutStillPollsOnce) {
  FakeClock clock;
  ScriptedDriver driver({W("*SRE 160"), Q("*STB?", "128\n")}, &clock);
  GpibDevice device(driver);
  device.Open();
  RunHooks hooks{clock, nullptr, nullptr};
  // The sleep of the first poll already passes a zero deadline.
  EXPECT_EQ(WaitStatus(device, 0, hooks), kWaitTimeout);
  EXPECT_TRUE(driver.Finished());
}

TEST(WaitAvgEnd, ClearsArmsAndReturnsTheWaitsResult) {
  struct Case {
    std::vector<Step> replies;
    int result;
  };
  const std::vector<Case> cases = {
      {{Q("*STB?", "128\n")}, kWaitOk},
      {{Q("*STB?", "160\n"), Q("*ESR?", "16\n")}, kWaitError},
      {{QTimeout("*STB?")}, kWaitTimeout},
  };
  for (const Case& c : cases) {
    std::vector<Step> script{W("*CLS"), W("OPR 256"), W("*SRE 160")};
    script.insert(script.end(), c.replies.begin(), c.replies.end());
    FakeClock clock;
    ScriptedDriver driver(script, &clock);
    GpibDevice device(driver);
    device.Open();
    RunHooks hooks{clock, nullptr, nullptr};
    EXPECT_EQ(WaitAvgEnd(device, hooks), c.result);
    EXPECT_TRUE(driver.Finished());
  }
}

}  // namespace
}  // namespace maskcheck
