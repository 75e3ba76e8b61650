// The adapter backend's guards against what real adapters do, served in
// process over a recording target: the set-up stream to a Prologix, an
// AR488 and a plain adapter (with "++savecfg 0" only for the Prologix), a
// set-up command the adapter does not know, one owner per serial port, a
// newer TCP client taking the adapter, writes that complete only when the
// device took them, and replies read whole whatever their LFs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bus/adapter_port.h"
#include "bus/adapter_probe.h"
#include "bus/prologix_driver.h"
#include "fake_target.h"
#include "support/adapter_fixture.h"

namespace gpibsim::testing {
namespace {

using maskcheck::AdapterError;
using maskcheck::AdapterTiming;
using maskcheck::PrologixDriver;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

AdapterTiming FastTiming() {
  AdapterTiming timing;
  timing.speed = 100;
  return timing;
}

AdapterBehaviour Flavour(const std::string& name) {
  AdapterBehaviour b;
  if (name == "prologix") {
    b.version = "Prologix GPIB-USB Controller version 6.107";
  } else if (name == "ar488") {
    b.version = "AR488 GPIB controller, ver. 0.51.18, 2023";
    b.savecfg_is_flag = false;
    b.savecfg_default = false;
  }
  return b;
}

const std::vector<std::string> kSetUp = {"++mode 1",
                                         "++mode",
                                         "++addr 8",
                                         "++addr",
                                         "++auto 0",
                                         "++auto",
                                         "++eoi 1",
                                         "++eoi",
                                         "++eos 3",
                                         "++eos",
                                         "++eot_enable 0",
                                         "++eot_enable",
                                         "++read_tmo_ms 3000",
                                         "++read_tmo_ms",
                                         "++ver",
                                         "++spoll"};

struct SetUpCase {
  const char* name;
  Transport transport;
  bool savecfg_first;
};

class SetUpStream : public ::testing::TestWithParam<SetUpCase> {};

TEST_P(SetUpStream, EachCommandCheckedAndSavecfgOffOnlyOnAPrologix) {
  const SetUpCase& c = GetParam();
  FakeTarget target;
  InProcessAdapter adapter(c.transport, target, false, Flavour(c.name));
  auto driver = PrologixDriver::Connect(adapter.Port(), FastTiming());
  adapter.ClearLines();
  ASSERT_EQ(driver->Ibdev(0, 8, 0, 13, 1, 0), 16) << driver->FailureReason();
  std::vector<std::string> expected = kSetUp;
  if (c.savecfg_first) expected.insert(expected.begin(), {"++savecfg 0", "++savecfg"});
  EXPECT_THAT(adapter.Lines(), ElementsAreArray(expected));
  // A run's messages: nothing of the adapter's settings is saved.
  const std::string m = "TS";
  driver->Ibwrt(16, m.data(), 2);
  driver->Ibonl(16, 0);
  for (const std::string& line : adapter.Lines()) EXPECT_NE(line, "<eeprom write>");
}

INSTANTIATE_TEST_SUITE_P(Adapters, SetUpStream,
                         ::testing::Values(SetUpCase{"prologix", Transport::kPty, true},
                                           SetUpCase{"prologix", Transport::kTcp, true},
                                           SetUpCase{"ar488", Transport::kPty, false}),
                         [](const auto& info) {
                           return std::string(info.param.name) + "_" +
                                  TransportName(info.param.transport);
                         });

TEST(SetUpStream, APlainAdapterSavesWhatItIsNotToldToKeep) {
  // The emulator's counting, which the Prologix case above relies on.
  FakeTarget target;
  InProcessAdapter adapter(Transport::kPty, target);
  auto driver = PrologixDriver::Connect(adapter.Port(), FastTiming());
  ASSERT_EQ(driver->Ibdev(0, 8, 0, 13, 1, 0), 16);
  const auto lines = adapter.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "++savecfg 0"), 0);
  EXPECT_GT(std::count(lines.begin(), lines.end(), "<eeprom write>"), 0);
}

TEST(SetUpFailure, AnUnrecognizedSetUpCommandIsTheReason) {
  FakeTarget target;
  AdapterBehaviour old_firmware;
  old_firmware.unrecognized = {"eot_enable"};
  InProcessAdapter adapter(Transport::kTcp, target, false, old_firmware);
  auto driver = PrologixDriver::Connect(adapter.Port(), FastTiming());
  EXPECT_EQ(driver->Ibdev(0, 8, 0, 13, 1, 0), -1);
  EXPECT_EQ(driver->ThreadStatus().iberr, maskcheck::kEdvr);
  EXPECT_EQ(driver->FailureReason(),
            "adapter set-up failed: \"++eot_enable 0\" answered \"Unrecognized command\"");
}

TEST(PortOwner, ASecondProgramOnTheSerialPortIsRefusedAsBusy) {
  FakeTarget target;
  InProcessAdapter adapter(Transport::kPty, target);
  auto first = PrologixDriver::Connect(adapter.Port(), FastTiming());
  try {
    PrologixDriver::Connect(adapter.Port(), FastTiming());
    ADD_FAILURE() << "two owners";
  } catch (const AdapterError& e) {
    EXPECT_EQ(std::string(e.what()),
              "The GPIB adapter port \"" + adapter.Port() + "\" cannot be opened: port busy.");
  }
  first.reset();  // given back at the end
  EXPECT_NO_THROW(PrologixDriver::Connect(adapter.Port(), FastTiming()));
}

TEST(PortOwner, ANewerTcpClientTakesTheAdapterAndTheOlderLosesItsLink) {
  FakeTarget target;
  InProcessAdapter adapter(Transport::kTcp, target);
  auto older = PrologixDriver::Connect(adapter.Port(), FastTiming());
  ASSERT_EQ(older->Ibdev(0, 8, 0, 13, 1, 0), 16);
  auto newer = PrologixDriver::Connect(adapter.Port(), FastTiming());
  const std::string m = "IP";
  older->Ibwrt(16, m.data(), 2);
  EXPECT_EQ(older->ThreadStatus().iberr, maskcheck::kEdvr);
  EXPECT_EQ(older->FailureReason(), "adapter link lost: the connection was closed by the adapter");
  EXPECT_EQ(newer->Ibdev(0, 8, 0, 13, 1, 0), 16);
}

class Transfers : public ::testing::TestWithParam<Transport> {
 protected:
  Transfers() : adapter_(GetParam(), target_) {
    driver_ = PrologixDriver::Connect(adapter_.Port(), FastTiming());
    EXPECT_EQ(driver_->Ibdev(0, 8, 0, 13, 1, 0), 16);
  }
  int Write(const std::string& text) {
    return driver_->Ibwrt(16, text.data(), static_cast<long>(text.size()));
  }
  std::string Read() {
    std::string buffer(64, '#');
    driver_->Ibrd(16, buffer.data(), 64);
    return buffer.substr(0, static_cast<std::size_t>(std::max(0L, driver_->ThreadStatus().ibcnt)));
  }
  FakeTarget target_;
  InProcessAdapter adapter_;
  std::unique_ptr<PrologixDriver> driver_;
};

TEST_P(Transfers, AWriteReturnsOnlyOnceTheDeviceTookIt) {
  target_.HoldSends(std::chrono::milliseconds(60));  // within the 0.1 s time-out
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Write("TS"), 0x2100);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
}

TEST_P(Transfers, AWriteNotTakenInTimeFailsWithEaboAndTheNextOneWorks) {
  // Past the 0.1 s time-out of the first write, within that of the second.
  target_.HoldSends(std::chrono::milliseconds(150));
  EXPECT_EQ(Write("TS"), 0xC100);
  EXPECT_EQ(driver_->ThreadStatus().iberr, maskcheck::kEabo);
  target_.HoldSends(std::chrono::milliseconds(0));
  EXPECT_EQ(Write("IP"), 0x2100) << "the held write's answers are settled first";
  EXPECT_EQ(target_.Messages(), (std::vector<std::string>{"TS", "IP"}));
}

TEST_P(Transfers, RepliesAreReadWholeWhateverTheirLineEnds) {
  const std::vector<std::pair<std::string, std::string>> replies = {
      {"inner LF", "1.5\n2.5\n"}, {"EOI only", "42"}, {"CR LF", "7\r\n"}};
  for (const auto& [name, reply] : replies) {
    target_.SetReply(reply);
    Write("Q?");
    EXPECT_EQ(Read(), reply) << name;
    EXPECT_EQ(driver_->ThreadStatus().ibsta, 0x2100) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, Transfers, ::testing::Values(Transport::kPty, Transport::kTcp),
                         [](const auto& info) { return std::string(TransportName(info.param)); });

struct PortTextCase {
  std::string text;
  bool tcp;
  std::string path;
  std::string port;
  int baud;
  bool default_port;
};

TEST(AdapterPortText, DefaultTcpPortAndSerialSpeed) {
  const PortTextCase cases[] = {{"prologix-lab", true, "prologix-lab", "1234", 115200, true},
                                {"192.168.1.50", true, "192.168.1.50", "1234", 115200, true},
                                {"[::1]", true, "::1", "1234", 115200, true},
                                {"/dev/ttyACM0@57600", false, "/dev/ttyACM0", "", 57600, false},
                                {"/dev/ttyUSB0", false, "/dev/ttyUSB0", "", 115200, false},
                                {"ttyUSB1", false, "ttyUSB1", "", 115200, false}};
  for (const auto& c : cases) {
    const auto where = maskcheck::ParseAdapterPort(c.text);
    EXPECT_EQ(where.tcp, c.tcp) << c.text;
    EXPECT_EQ(where.path, c.path) << c.text;
    EXPECT_EQ(where.port, c.port) << c.text;
    EXPECT_EQ(where.baud, c.baud) << c.text;
    EXPECT_EQ(where.default_tcp_port, c.default_port) << c.text;
  }
}

TEST(AdapterVersionLine, PrintableAndNoEcho) {
  EXPECT_TRUE(maskcheck::IsAdapterVersionLine("Prologix GPIB-USB Controller version 6.107"));
  EXPECT_TRUE(maskcheck::IsAdapterVersionLine("AR488 GPIB controller, ver. 0.51.18"));
  EXPECT_FALSE(maskcheck::IsAdapterVersionLine("++ver"));
  EXPECT_FALSE(maskcheck::IsAdapterVersionLine("Unrecognized command"));
  EXPECT_FALSE(maskcheck::IsAdapterVersionLine(std::string("ver\x01sion", 8)));
  EXPECT_FALSE(maskcheck::IsAdapterVersionLine("16"));
  EXPECT_TRUE(maskcheck::IsPrologixVersion("Prologix GPIB-ETHERNET Controller version 01.06"));
  EXPECT_FALSE(maskcheck::IsPrologixVersion("AR488 GPIB controller, ver. 0.51.18"));
}

}  // namespace
}  // namespace gpibsim::testing

namespace gpibsim::testing {
namespace {

// --list-adapters: an answering port with its version, a busy one named
// and left alone, a silent device and a missing port without a version.
TEST(AdapterProbe, AnsweringBusyAndSilentPorts) {
  FakeTarget target;
  InProcessAdapter answering(Transport::kPty, target, false, Flavour("prologix"));
  InProcessAdapter held(Transport::kPty, target);
  InProcessAdapter silent(Transport::kPty, target, true);
  auto owner = maskcheck::PrologixDriver::Connect(held.Port(), FastTiming());
  held.ClearLines();
  const auto probed = maskcheck::ProbeAdapters(
      {answering.Port(), held.Port(), silent.Port(), "/nonexistent-dir/ttyUSB9"},
      std::chrono::milliseconds(200));
  ASSERT_EQ(probed.size(), 4u);
  EXPECT_EQ(probed[0].version, "Prologix GPIB-USB Controller version 6.107");
  EXPECT_FALSE(probed[0].busy);
  EXPECT_TRUE(probed[1].busy);
  EXPECT_EQ(probed[1].version, "");
  EXPECT_TRUE(held.Lines().empty()) << "nothing sent to a busy port";
  EXPECT_EQ(probed[2].version, "");
  EXPECT_FALSE(probed[2].busy);
  EXPECT_EQ(probed[3].version, "");
  EXPECT_THAT(probed[3].error, HasSubstr("No such file"));
}

TEST(AdapterProbe, CandidatesFromByIdLinksAndTtyNamesEachOnce) {
  namespace fs = std::filesystem;
  const fs::path dev = fs::temp_directory_path() / ("maskcheck-dev-" + std::to_string(getpid()));
  fs::create_directories(dev / "serial" / "by-id");
  for (const char* name : {"ttyUSB0", "ttyACM1", "ttyS0", "null"}) std::ofstream(dev / name);
  fs::create_symlink(dev / "ttyUSB0", dev / "serial" / "by-id" / "usb-Prologix-if00-port0");
  EXPECT_THAT(maskcheck::AdapterCandidates(dev.string()),
              ElementsAreArray({(dev / "serial" / "by-id" / "usb-Prologix-if00-port0").string(),
                                (dev / "ttyACM1").string()}));
  fs::remove_all(dev);
}

}  // namespace
}  // namespace gpibsim::testing
