// The adapter backend (PrologixDriver) against the emulated adapter, served
// in process over a recording target, on a pseudo-terminal and on TCP
// loopback: the open, escaped writes, replies longer than the buffer, read
// time-outs, no listener, offline, and ports that cannot be used.
#include "bus/prologix_driver.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "bus/adapter_port.h"
#include "fake_target.h"
#include "support/adapter_fixture.h"

namespace gpibsim::testing {
namespace {

using maskcheck::AdapterError;
using maskcheck::AdapterTiming;
using maskcheck::GpibStatus;
using maskcheck::PrologixDriver;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr char kEsc = 27;

// Bus time-outs a hundred times shorter than real ones.
AdapterTiming FastTiming() {
  AdapterTiming timing;
  timing.speed = 100;
  return timing;
}

class AdapterLink : public ::testing::TestWithParam<Transport> {
 protected:
  AdapterLink() : adapter_(GetParam(), target_) {}

  // Connected and opened at address `pad`.
  std::unique_ptr<PrologixDriver> Opened(int pad = 8) {
    auto driver = PrologixDriver::Connect(adapter_.Port(), FastTiming());
    EXPECT_EQ(driver->Ibdev(0, pad, 0, 13, 1, 0), 16);
    EXPECT_EQ(driver->ThreadStatus().ibsta, maskcheck::kIbstaCmpl);
    return driver;
  }
  static void Write(PrologixDriver& d, const std::string& text) {
    d.Ibwrt(16, text.data(), static_cast<long>(text.size()));
  }
  static std::string Read(PrologixDriver& d, long count) {
    std::string buffer(static_cast<std::size_t>(count), '#');
    d.Ibrd(16, buffer.data(), count);
    return buffer.substr(0, static_cast<std::size_t>(std::max(0L, d.ThreadStatus().ibcnt)));
  }

  FakeTarget target_;
  InProcessAdapter adapter_;
};

TEST_P(AdapterLink, OpenSetsUpTheAdapterAndPollsTheDevice) {
  auto driver = Opened();
  EXPECT_EQ(driver->RegisterThread(), 0);
  EXPECT_EQ(driver->UnregisterThread(), 0);
  Write(*driver, "A?");
  EXPECT_EQ(Read(*driver, 64), "A?\n");
  EXPECT_THAT(target_.Calls(),
              ElementsAre("select 8 0 3000", "spoll 8 0", "send A?", "spoll 8 0", "receive 4096"))
      << "no terminator added to the message (++eos 3), a 3 s read time-out, the write "
         "confirmed by a serial poll";
}

struct EscapeCase {
  const char* name;
  std::string data;
  std::string escaped;
};

class Escaping : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escaping, PrecedesCrLfEscAndPlusWithEsc) {
  EXPECT_EQ(maskcheck::EscapeAdapterData(GetParam().data), GetParam().escaped);
}

INSTANTIATE_TEST_SUITE_P(
    Data, Escaping,
    ::testing::Values(EscapeCase{"plain", "CF 5005MZ", "CF 5005MZ"},
                      EscapeCase{"cr", "A\rB", std::string("A") + kEsc + "\rB"},
                      EscapeCase{"lf", "A\nB", std::string("A") + kEsc + "\nB"},
                      EscapeCase{"esc", std::string("A") + kEsc, std::string("A") + kEsc + kEsc},
                      EscapeCase{"plus", "++ver", std::string() + kEsc + "+" + kEsc + "+ver"},
                      EscapeCase{
                          "all", std::string("\r\n") + kEsc + "+",
                          std::string() + kEsc + "\r" + kEsc + "\n" + kEsc + kEsc + kEsc + "+"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(AdapterLink, DataWithCrLfEscAndPlusReachesTheDeviceUnchanged) {
  auto driver = Opened();
  const std::vector<std::string> messages = {"LIMASFT+2.5DB", "++ver", "A\r\nB",
                                             std::string("x") + kEsc + "y",
                                             "+\r+\n+" + std::string(1, kEsc)};
  for (const auto& m : messages) {
    Write(*driver, m);
    EXPECT_EQ(driver->ThreadStatus().ibcnt, static_cast<long>(m.size()));
  }
  Write(*driver, "SYNC?");
  EXPECT_EQ(Read(*driver, 64), "SYNC?\n");
  std::vector<std::string> expected = messages;
  expected.push_back("SYNC?");
  EXPECT_EQ(target_.Messages(), expected);
}

TEST_P(AdapterLink, AReplyLongerThanTheBufferComesInPieces) {
  auto driver = Opened();
  const std::string reply = std::string(250, 'x') + "\n";
  target_.SetReply(reply);
  Write(*driver, "DATA?");
  std::string got;
  std::vector<int> statuses;
  for (int i = 0; i < 3; ++i) {
    got += Read(*driver, 100);
    statuses.push_back(driver->ThreadStatus().ibsta);
  }
  EXPECT_EQ(got, reply);
  EXPECT_THAT(statuses, ElementsAre(0x0100, 0x0100, 0x2100)) << "END with the last byte only";
  // A reply left half read is gone with the next message.
  target_.SetReply("0123456789\n");
  Write(*driver, "ONE?");
  EXPECT_EQ(Read(*driver, 4), "0123");
  target_.SetReply("42\n");
  Write(*driver, "TWO?");
  EXPECT_EQ(Read(*driver, 64), "42\n");
  EXPECT_EQ(driver->ThreadStatus().ibsta, 0x2100);
}

TEST_P(AdapterLink, NothingToReadIsATimeOutAfterTheBusTimeOut) {
  auto driver = Opened();
  target_.Mute();
  Write(*driver, "Q?");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Read(*driver, 64), "");
  const double waited =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const GpibStatus s = driver->ThreadStatus();
  EXPECT_EQ(s.ibsta, 0xC100);
  EXPECT_EQ(s.iberr, maskcheck::kEabo);
  EXPECT_EQ(s.ibcnt, 0);
  EXPECT_GE(waited, 0.099) << "10 s at a hundredfold speed";
  EXPECT_LT(waited, 1.0);
}

TEST_P(AdapterLink, NoListenerFailsWritesWithEnolAndReadsTimeOut) {
  auto driver = Opened(5);  // the target answers serial polls at address 8 only
  Write(*driver, "IP");
  GpibStatus s = driver->ThreadStatus();
  EXPECT_EQ(s.ibsta, 0x8100);
  EXPECT_EQ(s.iberr, maskcheck::kEnol);
  EXPECT_EQ(s.ibcnt, 0);
  EXPECT_EQ(Read(*driver, 64), "");
  s = driver->ThreadStatus();
  EXPECT_EQ(s.ibsta, 0xC100);
  EXPECT_EQ(s.iberr, maskcheck::kEabo);
}

TEST_P(AdapterLink, OfflineEndsTheSessionAndTheNextOpenStartsAnother) {
  auto driver = Opened();
  EXPECT_EQ(driver->Ibonl(16, 0), 0x0100);
  EXPECT_EQ(driver->Ibonl(0, 0), 0x0100);
  if (GetParam() == Transport::kPty) {
    // The port stays this program's between runs.
    try {
      PrologixDriver::Connect(adapter_.Port(), FastTiming());
      ADD_FAILURE() << "a second program got the port";
    } catch (const AdapterError& e) {
      EXPECT_THAT(e.what(), HasSubstr("port busy"));
    }
  }
  Write(*driver, "IP");
  EXPECT_EQ(driver->ThreadStatus().ibsta, 0x8100);
  EXPECT_EQ(driver->ThreadStatus().iberr, maskcheck::kEdvr);
  EXPECT_EQ(driver->Ibdev(0, 8, 0, 13, 1, 0), 16);
  Write(*driver, "B?");
  EXPECT_EQ(Read(*driver, 64), "B?\n");
}

TEST_P(AdapterLink, BadOpenArgumentsFailWithEarg) {
  auto driver = PrologixDriver::Connect(adapter_.Port(), FastTiming());
  for (const auto& [board, pad, sad, tmo] : std::vector<std::array<int, 4>>{
           {1, 8, 0, 13}, {0, 31, 0, 13}, {0, 8, 5, 13}, {0, 8, 0, 18}}) {
    EXPECT_EQ(driver->Ibdev(board, pad, sad, tmo, 1, 0), -1);
    EXPECT_EQ(driver->ThreadStatus().iberr, maskcheck::kEarg);
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, AdapterLink,
                         ::testing::Values(Transport::kPty, Transport::kTcp),
                         [](const auto& info) { return std::string(TransportName(info.param)); });

// A device that takes every byte and answers nothing: no adapter.
class SilentDevice : public ::testing::TestWithParam<Transport> {};

TEST_P(SilentDevice, ConnectFailsWithinTheBoundNamingThePort) {
  FakeTarget target;
  InProcessAdapter silent(GetParam(), target, true);
  AdapterTiming timing;
  timing.answer_wait = std::chrono::milliseconds(300);
  timing.boot_wait = std::chrono::milliseconds(300);
  const auto start = std::chrono::steady_clock::now();
  try {
    PrologixDriver::Connect(silent.Port(), timing);
    ADD_FAILURE() << "connected";
  } catch (const AdapterError& e) {
    EXPECT_THAT(e.what(), HasSubstr(silent.Port()));
    EXPECT_THAT(e.what(), HasSubstr("++ver"));
  }
  const double waited =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(waited, 0.29);
  EXPECT_LT(waited, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Transports, SilentDevice,
                         ::testing::Values(Transport::kPty, Transport::kTcp),
                         [](const auto& info) { return std::string(TransportName(info.param)); });

// A port that is not there, or not a serial device.
TEST(AdapterPortErrors, ConnectNamesThePortAndTheReason) {
  // A TCP port that was free a moment ago.
  int bound = 0;
  std::string error;
  const int fd = ListenLoopback(0, bound, error);
  ASSERT_GE(fd, 0) << error;
  close(fd);
  std::string file =
      (std::filesystem::temp_directory_path() / "maskcheck-not-a-tty-XXXXXX").string();
  const int file_fd = mkstemp(file.data());
  ASSERT_GE(file_fd, 0);
  close(file_fd);

  const std::pair<std::string, std::string> cases[] = {
      {"/nonexistent-dir/ttyUSB7", "No such file"},
      {"127.0.0.1:" + std::to_string(bound), "refused"},
      {file, "not a serial device"}};
  for (const auto& [port, reason] : cases) {
    const auto start = std::chrono::steady_clock::now();
    try {
      PrologixDriver::Connect(port);
      ADD_FAILURE() << port << " connected";
    } catch (const AdapterError& e) {
      EXPECT_THAT(e.what(), HasSubstr("\"" + port + "\""));
      EXPECT_THAT(e.what(), HasSubstr(reason));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << port;
  }
  unlink(file.c_str());
}

TEST(AdapterPortErrors, AnOpenAfterTheAdapterWentAwayFailsWithEdvr) {
  FakeTarget target;
  auto adapter = std::make_unique<InProcessAdapter>(Transport::kTcp, target);
  auto driver = PrologixDriver::Connect(adapter->Port(), FastTiming());
  ASSERT_EQ(driver->Ibdev(0, 8, 0, 13, 1, 0), 16);
  driver->Ibonl(16, 0);
  adapter.reset();
  EXPECT_EQ(driver->Ibdev(0, 8, 0, 13, 1, 0), -1);
  EXPECT_EQ(driver->ThreadStatus().ibsta, 0x8100);
  EXPECT_EQ(driver->ThreadStatus().iberr, maskcheck::kEdvr);
}

struct PortCase {
  std::string text;
  bool tcp;
  std::string path;
  std::string port;
};

TEST(AdapterPortText, SerialPathsAndHostPort) {
  const PortCase cases[] = {
      {"/dev/ttyUSB0", false, "/dev/ttyUSB0", ""},
      {"/dev/serial/by-id/usb-x:1.0-port0", false, "/dev/serial/by-id/usb-x:1.0-port0", ""},
      {"192.168.1.50:1234", true, "192.168.1.50", "1234"},
      {"prologix-00-21-69:1234", true, "prologix-00-21-69", "1234"},
      {"[::1]:1234", true, "::1", "1234"},
      {"ttyACM0", false, "ttyACM0", ""},
      {"host:", false, "host:", ""}};
  for (const auto& c : cases) {
    const auto where = maskcheck::ParseAdapterPort(c.text);
    EXPECT_EQ(where.tcp, c.tcp) << c.text;
    EXPECT_EQ(where.path, c.path) << c.text;
    EXPECT_EQ(where.port, c.port) << c.text;
  }
}

}  // namespace
}  // namespace gpibsim::testing
