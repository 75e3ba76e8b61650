// The emulated adapter's host side: ESC escapes and line ends, "++" commands
// and their queries, device messages with the EOS terminator, the read
// variants, serial poll and clear, and the analyzer model behind it.
#include "sim/adapter/adapter_protocol.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "fake_target.h"
#include "sim/adapter/adapter_target.h"
#include "sim/driver/gpib_bus.h"
#include "sim/model/clock.h"

namespace gpibsim {
namespace {

using ::testing::ElementsAre;
using testing::FakeTarget;

constexpr char kEsc = 27;

struct Adapter {
  FakeTarget target;
  std::string out;
  AdapterProtocol protocol{target, [this](std::string_view b) { out += b; }};
  // Feeds `bytes` and returns what the adapter sent back.
  std::string Talk(const std::string& bytes) {
    out.clear();
    protocol.Feed(bytes);
    return out;
  }
};

struct LineCase {
  const char* name;
  std::string host;                   // bytes from the host (after "++eos 3")
  std::vector<std::string> messages;  // what the device got
};

class Lines : public ::testing::TestWithParam<LineCase> {};

TEST_P(Lines, EscapesAndLineEndsGiveTheDeviceMessages) {
  Adapter a;
  a.Talk("++eos 3\n");
  a.Talk(GetParam().host);
  EXPECT_EQ(a.target.Messages(), GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(
    Host, Lines,
    ::testing::Values(
        LineCase{"plain", "CF 5005MZ\n", {"CF 5005MZ"}},
        LineCase{"crlf_is_one_end", "IP\r\nSI\r\n", {"IP", "SI"}},
        LineCase{"cr_alone_ends", "IP\rSI\n", {"IP", "SI"}},
        LineCase{"in_pieces", std::string("CF 1") + "0MZ\n", {"CF 10MZ"}},
        LineCase{"escaped_cr_lf", std::string("A") + kEsc + "\r" + kEsc + "\nB\n", {"A\r\nB"}},
        LineCase{"escaped_esc_plus",
                 std::string("x") + kEsc + kEsc + kEsc + "+y\n",
                 {std::string("x") + kEsc + "+y"}},
        LineCase{"escaped_plus_is_data", std::string() + kEsc + "+" + kEsc + "+ver\n", {"++ver"}},
        LineCase{"one_escaped_plus_is_data", std::string("+") + kEsc + "+x\n", {"++x"}},
        LineCase{"command_not_sent", "++ver\nIP\n", {"IP"}},
        LineCase{"plus_inside_is_data", "LIMASFT+2DB\n", {"LIMASFT+2DB"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdapterProtocol, EosAppendsTheTerminatorTheSettingNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"++eos 0\n", "IP\r\n"}, {"++eos 1\n", "IP\r"}, {"++eos 2\n", "IP\n"}, {"++eos 3\n", "IP"}};
  for (const auto& [setting, message] : cases) {
    Adapter a;
    a.Talk(setting);
    a.Talk("IP\n");
    EXPECT_THAT(a.target.Messages(), ElementsAre(message)) << setting;
  }
}

TEST(AdapterProtocol, QueriesOfTheSettingsAnswerTheirValues) {
  Adapter a;
  EXPECT_EQ(a.Talk("++mode 1\n++addr 8\n++auto 0\n++eoi 1\n++eos 3\n++read_tmo_ms 3000\n"), "");
  const std::pair<std::string, std::string> cases[] = {
      {"++addr\n", "8\r\n"},
      {"++auto\n", "0\r\n"},
      {"++eoi\n", "1\r\n"},
      {"++eos\n", "3\r\n"},
      {"++mode\n", "1\r\n"},
      {"++read_tmo_ms\n", "3000\r\n"},
      {"++eot_enable\n", "0\r\n"},
      {"++ver\n", std::string(AdapterProtocol::kVersion) + "\r\n"},
      {"++nonsense\n", "Unrecognized command\r\n"}};
  for (const auto& [command, answer] : cases) EXPECT_EQ(a.Talk(command), answer) << command;
  EXPECT_EQ(a.Talk("++addr 31\n++read_tmo_ms 4000\n++addr\n++read_tmo_ms\n"), "8\r\n3000\r\n")
      << "values out of range are ignored";
  EXPECT_EQ(a.Talk("++addr 9 96\n++addr\n"), "9 96\r\n");
}

TEST(AdapterProtocol, ASessionStartsAtTheFirstBusUseAfterAddrOrTimeout) {
  Adapter a;
  a.Talk("++addr 8\n++read_tmo_ms 3000\n++eos 3\nIP\nSI\n++addr 8\nCF 1MZ\n");
  EXPECT_THAT(a.target.Calls(), ElementsAre("select 8 0 3000", "send IP", "send SI",
                                            "select 8 0 3000", "send CF 1MZ"));
}

TEST(AdapterProtocol, ReadEoiPassesTheReplyRawAndNothingWithoutOne) {
  Adapter a;
  a.Talk("++addr 8\n++eos 3\n");
  a.target.SetReply("-12.30\r\n");
  EXPECT_EQ(a.Talk("ML?\n++read eoi\n"), "-12.30\r\n");
  EXPECT_EQ(a.Talk("++read eoi\n"), "") << "nothing to read: the adapter times out silently";
  a.Talk("++eot_enable 1\n++eot_char 4\n");
  EXPECT_EQ(a.Talk("ML?\n++read eoi\n"), "-12.30\r\n\x04") << "EOI marked by the EOT character";
}

TEST(AdapterProtocol, ReadToACharacterStopsThereAndTheRestFollowsLater) {
  Adapter a;
  a.Talk("++addr 8\n++eos 3\n");
  a.target.SetReply("1,2;3\n");
  EXPECT_EQ(a.Talk("Q?\n++read 44\n"), "1,");
  EXPECT_EQ(a.Talk("++read eoi\n"), "2;3\n");
}

TEST(AdapterProtocol, ReadWithoutArgumentGoesOnUntilTheTimeOut) {
  Adapter a;
  a.Talk("++addr 8\n++eos 3\n");
  a.target.SetReply("AB\n");
  EXPECT_EQ(a.Talk("Q?\n++read\n"), "AB\n");
  const auto calls = a.target.Calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls.back(), "receive 4096") << "a second read after EOI, which times out";
}

TEST(AdapterProtocol, AutoReadsAfterEveryMessage) {
  Adapter a;
  a.Talk("++addr 8\n++eos 3\n++auto 1\n");
  EXPECT_EQ(a.Talk("*IDN?\n"), "*IDN?\n");
}

TEST(AdapterProtocol, SerialPollAndClear) {
  Adapter a;
  a.Talk("++addr 8\n++eos 3\n");
  EXPECT_EQ(a.Talk("++spoll\n"), "0\r\n");
  a.Talk("Q?\n");
  EXPECT_EQ(a.Talk("++spoll 8\n"), "16\r\n") << "message available";
  EXPECT_EQ(a.Talk("++spoll 5\n"), "") << "nothing at address 5";
  a.Talk("++clr\n");
  EXPECT_EQ(a.Talk("++spoll\n++read eoi\n"), "0\r\n") << "clear empties the output";
}

TEST(AdapterProtocol, DeviceModeSendsNothingToTheBus) {
  Adapter a;
  a.Talk("++mode 0\nIP\n++read eoi\n");
  EXPECT_TRUE(a.target.Messages().empty());
}

// The analyzer model behind the adapter, on a manual clock.
class ModelBehind : public ::testing::Test {
 protected:
  std::map<std::string, std::string> env_;
  ManualSimClock clock_;
  SimBus bus_{clock_, [this](const char* name) -> const char* {
                const auto it = env_.find(name);
                return it == env_.end() ? nullptr : it->second.c_str();
              }};
  SimBusTarget target_{bus_, clock_};
  std::string out_;
  AdapterProtocol protocol_{target_, [this](std::string_view b) { out_ += b; }};
  std::string Talk(const std::string& bytes) {
    out_.clear();
    protocol_.Feed(bytes);
    return out_;
  }
};

TEST_F(ModelBehind, AnswersQueriesAndSerialPolls) {
  Talk("++mode 1\n++addr 8\n++auto 0\n++eoi 1\n++eos 3\n++read_tmo_ms 3000\n*CLS\n");
  EXPECT_EQ(Talk("*IDN?\n++read eoi\n"), "MASKCHECK,SIMULATED SPECTRUM ANALYZER,0,1.0\n");
  EXPECT_EQ(Talk("++spoll\n"), "0\r\n");
  Talk("*IDN?\n");
  EXPECT_EQ(Talk("++spoll\n"), "16\r\n") << "MAV";
  Talk("++clr\n");
  EXPECT_EQ(Talk("++spoll\n"), "0\r\n");
  const double before = clock_.Now();
  EXPECT_EQ(Talk("++read eoi\n"), "");
  EXPECT_DOUBLE_EQ(clock_.Now() - before, 3.0) << "the adapter's read time-out";
  EXPECT_EQ(Talk("*ESR?\n++read eoi\n"), "4\n") << "the empty read was a query error";
}

TEST_F(ModelBehind, AbsentAnalyzerAnswersNoSerialPoll) {
  env_["GPIBSIM_FAULTS"] = "absent";
  Talk("++addr 8\n++eos 3\n++read_tmo_ms 1000\n");
  const double before = clock_.Now();
  EXPECT_EQ(Talk("++spoll\n"), "");
  EXPECT_DOUBLE_EQ(clock_.Now() - before, 1.0);
  EXPECT_EQ(Talk("*IDN?\n++read eoi\n"), "");
}

}  // namespace
}  // namespace gpibsim

namespace gpibsim::testing {
namespace {

// An overlong line is thrown away as a command error and memory stays flat;
// the next line is served as usual.
TEST(AdapterLineBuffer, AnOverlongLineIsThrownAwayWithinTheBound) {
  FakeTarget target;
  std::string out;
  AdapterBehaviour small;
  small.max_line = 4096;
  AdapterProtocol protocol(
      target, [&out](std::string_view b) { out += b; }, small);
  std::vector<std::string> record;
  protocol.SetRecorder([&record](const std::string& line) { record.push_back(line); });
  const std::string chunk(1 << 20, 'x');
  std::size_t most = 0;
  for (int i = 0; i < 64; ++i) {  // 64 MiB of one line
    protocol.Feed(chunk);
    most = std::max(most, protocol.BufferedBytes());
  }
  EXPECT_LE(most, 2 * small.max_line) << "the line buffer grew with the line";
  protocol.Feed("\nSYNC?\n");
  EXPECT_EQ(target.Messages(), std::vector<std::string>{"SYNC?\r\n"}) << "++eos 0 appends CR LF";
  EXPECT_EQ(record, (std::vector<std::string>{"<line too long>", "SYNC?"}));
  EXPECT_LE(protocol.BufferedBytes(), 2 * small.max_line);
}

}  // namespace
}  // namespace gpibsim::testing
