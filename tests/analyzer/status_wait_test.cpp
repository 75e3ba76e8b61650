// The averaging-end wait against scripted status replies and a fake clock.
#include "analyzer/status_wait.h"

#include <functional>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_clock.h"
#include "support/scripted_driver.h"

namespace maskcheck {
namespace {

using testing::Failing;
using testing::FakeClock;
using testing::Q;
using testing::QErr;
using testing::QNoBytes;
using testing::QNoEnd;
using testing::QTimeout;
using testing::ScriptedDriver;

// The wait's time on the fake clock, with `pump` run after each pause.
struct TestPacer final : PollPacer {
  TestPacer(FakeClock& c, std::function<void()> p) : clock(c), pump(std::move(p)) {}
  double Now() override { return clock.Now(); }
  void Pause(int ms) override {
    clock.SleepMs(ms);
    if (pump) pump();
  }
  FakeClock& clock;
  std::function<void()> pump;
};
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
  TestPacer pacer{clock, [&] { ++pumps; }};

  EXPECT_EQ(WaitStatus(device, 10, pacer), c.result);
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
        WaitCase{"ReplyWithWhiteSpaceAround", {Q("*STB?", " \t128\r\n")}, 0, 1},
        // Out of the 16-bit range: an unreadable poll, not a status.
        WaitCase{"StatusOutOfRangeIsUnreadable",
                 Concat({Polls("99999\n", 2), {Q("*STB?", "128\n")}}), 0, 3},
        WaitCase{
            "EventStatusOutOfRangeIsAnError", {Q("*STB?", "32\n"), Q("*ESR?", "99999\n")}, 1, 1},
        // The status byte's reply is not taken for the event status that
        // never came: no "*ESR?" reply is an error.
        WaitCase{"EventStatusReadTimesOut", {Q("*STB?", "32\n"), QTimeout("*ESR?")}, 1, 1},
        // Only the bytes of the last reply count: "1\n" after "160\n" is 1,
        // not the 10 that the left-over "0" would make of it.
        WaitCase{"ShorterReplyAfterLongerOne", {Q("*STB?", "160\n"), Q("*ESR?", "1\n")}, 0, 1},
        WaitCase{"ShorterStatusAfterLongerOne",
                 {Q("*STB?", "4096\n"), Q("*STB?", "2\n"), Q("*STB?", "128\n")},
                 0,
                 3},
        WaitCase{"ReplyWithErrIsUnreadable", {QErr("*STB?", "128\n"), Q("*STB?", "128\n")}, 0, 2},
        // Each blocked read costs the 10 s bus time-out: the deadline has
        // passed after the first poll.
        WaitCase{"NeverAnswers", {QTimeout("*STB?")}, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Status-byte replies that are no reply: each is an unreadable poll, and
// the poll after it ends the wait.
INSTANTIATE_TEST_SUITE_P(
    UnusableStatusBytes, WaitStatusCase,
    ::testing::Values(
        WaitCase{"WithoutEnd", {QNoEnd("*STB?", "128\n"), Q("*STB?", "128\n")}, 0, 2},
        WaitCase{"NoBytes", {QNoBytes("*STB?"), Q("*STB?", "128\n")}, 0, 2},
        WaitCase{"BlankInside", {Q("*STB?", "1 28\n"), Q("*STB?", "128\n")}, 0, 2},
        WaitCase{"TwoNumbers", {Q("*STB?", "128,0\n"), Q("*STB?", "128\n")}, 0, 2},
        WaitCase{"NulInside",
                 {Q("*STB?", std::string("32\0"
                                         "8\n",
                                         5)),
                  Q("*STB?", "128\n")},
                 0,
                 2},
        WaitCase{"Letters", {Q("*STB?", "128X\n"), Q("*STB?", "128\n")}, 0, 2},
        WaitCase{"Hexadecimal", {Q("*STB?", "&H80\n"), Q("*STB?", "128\n")}, 0, 2},
        // Ten bytes without END: the reply goes on past the buffer.
        WaitCase{"FillsTheBuffer", {Q("*STB?", "128       4\n"), Q("*STB?", "128\n")}, 0, 2},
        WaitCase{"WriteFails", {Failing(Q("*STB?", "128\n"), kEabo), Q("*STB?", "128\n")}, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// "*ESR?" replies after bit 5: only a usable reply without bit 3 or 4 is a
// clean end; no usable reply is an error.
INSTANTIATE_TEST_SUITE_P(
    EventStatusReplies, WaitStatusCase,
    ::testing::Values(
        WaitCase{"Clean", {Q("*STB?", "32\n"), Q("*ESR?", "0\n")}, 0, 1},
        WaitCase{"CleanWithWhiteSpace", {Q("*STB?", "32\n"), Q("*ESR?", "\r\n 1 \r\n")}, 0, 1},
        WaitCase{"ExecutionError", {Q("*STB?", "32\n"), Q("*ESR?", "16\n")}, 1, 1},
        WaitCase{"ZeroThenJunk", {Q("*STB?", "32\n"), Q("*ESR?", "0,16\n")}, 1, 1},
        WaitCase{"WithoutEnd", {Q("*STB?", "32\n"), QNoEnd("*ESR?", "0\n")}, 1, 1},
        WaitCase{"NoBytes", {Q("*STB?", "32\n"), QNoBytes("*ESR?")}, 1, 1},
        WaitCase{"ReadFails", {Q("*STB?", "32\n"), QErr("*ESR?", "0\n")}, 1, 1},
        WaitCase{"WriteFails", {Q("*STB?", "32\n"), Failing(Q("*ESR?", "0\n"), kEabo)}, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Once a poll's write finds nobody listening, the wait makes no further
// call and gives 1 at once rather than polling out its ten seconds.
TEST(WaitStatus, NoListenerEndsTheWaitAtOnce) {
  FakeClock clock;
  ScriptedDriver driver({W("*SRE 160"), Failing(Q("*STB?", "128\n"), kEnol)}, &clock);
  GpibDevice device(driver);
  device.Open();
  device.SkipIoOnDeadBus(device.Mark());
  TestPacer pacer{clock, {}};
  const double start = clock.seconds;
  EXPECT_EQ(WaitStatus(device, 10, pacer), kWaitError);
  EXPECT_TRUE(driver.Finished());
  EXPECT_EQ(driver.Reads(), 0u);
  EXPECT_LT(clock.seconds, start + 0.1);
}

TEST(WaitStatus, ReadsThatBringNothingPollUntilTheDeadline) {
  FakeClock clock;
  std::vector<Step> script{W("*SRE 160")};
  const int max_polls = 1100;
  for (int i = 0; i < max_polls; ++i) script.push_back(QNoBytes("*STB?"));
  ScriptedDriver driver(script, &clock);
  GpibDevice device(driver);
  device.Open();
  int pumps = 0;
  TestPacer pacer{clock, [&] { ++pumps; }};
  const double start = clock.seconds;

  EXPECT_EQ(WaitStatus(device, 10, pacer), kWaitTimeout);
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
  TestPacer pacer{clock, [&] { clock.Advance(10.5); }};
  EXPECT_EQ(WaitStatus(device, 10, pacer), kWaitTimeout);
  EXPECT_TRUE(driver.Finished());
}

TEST(WaitStatus, ZeroTimeoutStillPollsOnce) {
  FakeClock clock;
  ScriptedDriver driver({W("*SRE 160"), Q("*STB?", "128\n")}, &clock);
  GpibDevice device(driver);
  device.Open();
  TestPacer pacer{clock, {}};
  // The sleep of the first poll already passes a zero deadline.
  EXPECT_EQ(WaitStatus(device, 0, pacer), kWaitTimeout);
  EXPECT_TRUE(driver.Finished());
}

// Armed before the average starts: "*CLS", "OPR 256", "*SRE 160", then the
// start, then the polls.
TEST(WaitAvgEnd, ArmsThenStartsThenReturnsTheWaitsResult) {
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
    std::vector<Step> script{W("*CLS"), W("OPR 256"), W("*SRE 160"), W("CONTS")};
    script.insert(script.end(), c.replies.begin(), c.replies.end());
    FakeClock clock;
    ScriptedDriver driver(script, &clock);
    GpibDevice device(driver);
    device.Open();
    TestPacer pacer{clock, {}};
    EXPECT_EQ(WaitAvgEnd(device, pacer, [&device] { device.Write("CONTS"); }), c.result);
    EXPECT_TRUE(driver.Finished());
  }
}

}  // namespace
}  // namespace maskcheck
