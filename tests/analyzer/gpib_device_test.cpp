// GpibDevice, the analyzer at its address, over fake driver libraries loaded
// with dlopen: the calls it makes, the status it keeps, the failed-call
// record and the dead-bus rule.
#include "analyzer/gpib_device.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bus/driver_library.h"
#include "bus/tracing_driver.h"
#include "support/fake_driver_control.h"

namespace maskcheck {
namespace {

using ::testing::ElementsAre;

class GpibDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver = DriverLibrary::Load(FAKE_GPIB);
    ASSERT_NE(fake.handle, nullptr);
  }
  std::unique_ptr<DriverLibrary> driver;
  FakeControl fake{FAKE_GPIB};
};

TEST_F(GpibDeviceTest, OpensTheAnalyzerAtAddressEightWithTenSecondTimeout) {
  GpibDevice device(*driver);
  device.Open();
  EXPECT_THAT(fake.Calls(), ElementsAre("ibdev 0 8 0 13 1 0"));
  EXPECT_EQ(device.SaDev(), 16);
}

// The hook after each call runs once per driver call, with the call's
// status already kept; a call skipped on a dead bus is no call.
TEST_F(GpibDeviceTest, AfterEachCallRunsOnceTheCallHasEnded) {
  GpibDevice device(*driver);
  std::vector<std::string> seen;
  device.SetAfterEachCall([&] {
    seen.push_back(std::to_string(fake.Calls().size()) + (device.Status().Failed() ? " ERR" : ""));
  });
  device.Open();
  device.Write("IP");
  std::string buffer(10, ' ');
  device.Read(buffer);
  device.Offline(0);
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen.front().substr(0, 1), "1");
  EXPECT_EQ(seen[1].substr(0, 1), "2");
  EXPECT_EQ(seen[3].substr(0, 1), "4");
  const std::function<void()> replaced = device.SetAfterEachCall({});
  EXPECT_TRUE(static_cast<bool>(replaced));
  device.Write("SI");
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(GpibDeviceTest, DescriptorIsTheSignExtendedLow16Bits) {
  struct Case {
    int ud;
    int sa_dev;
  };
  for (const Case& c : {Case{16, 16}, Case{-1, -1}, Case{0x1FFFF, -1}, Case{0x8001, -32767},
                        Case{0x7FFF, 32767}, Case{0x10010, 16}}) {
    fake.set_ibdev_result(c.ud);
    GpibDevice device(*driver);
    device.Open();
    EXPECT_EQ(device.SaDev(), c.sa_dev) << "ibdev returned " << c.ud;
    fake.reset();
    // Later calls go to the descriptor as held.
    device.Write("X");
    device.Offline(device.SaDev());
    EXPECT_THAT(fake.Calls(), ElementsAre("ibwrt " + std::to_string(c.sa_dev) + " 1 [X]",
                                          "ibonl " + std::to_string(c.sa_dev) + " 0"));
    fake.reset();
  }
}

TEST_F(GpibDeviceTest, WriteSendsExactlyTheTextWithNothingAppended) {
  GpibDevice device(*driver);
  device.Open();
  fake.reset();
  device.Write("CF  2412MZ");
  device.Write("");
  device.Write(std::string("A\0B", 3));
  EXPECT_THAT(fake.Calls(),
              ElementsAre("ibwrt 16 10 [CF  2412MZ]", "ibwrt 16 0 []", "ibwrt 16 3 [A\\0B]"));
  EXPECT_EQ(device.Status().ibcnt, 3);
}

TEST_F(GpibDeviceTest, ReadOverwritesOnlyTheStartOfTheBuffer) {
  GpibDevice device(*driver);
  device.Open();
  fake.set_read_bytes("12\n", 3);
  std::string buffer(8, 'x');
  device.Read(buffer);
  EXPECT_EQ(buffer, "12\nxxxxx");
  EXPECT_TRUE(device.Status().Ended());
  EXPECT_EQ(device.Status().ibcnt, 3);

  // A reply longer than the buffer fills it and no more.
  fake.set_read_bytes("0123456789", 10);
  std::string small(4, ' ');
  device.Read(small);
  EXPECT_EQ(small, "0123");

  // Nothing received: the buffer is as the caller left it.
  fake.set_read_bytes("", 0);
  device.Read(buffer);
  EXPECT_EQ(buffer, "12\nxxxxx");
  EXPECT_TRUE(device.Status().Failed());
  EXPECT_THAT(fake.Calls(),
              ElementsAre("ibdev 0 8 0 13 1 0", "ibrd 16 8", "ibrd 16 4", "ibrd 16 8"));
}

TEST_F(GpibDeviceTest, StatusOfEveryCallIsReadFromTheThreadAccessors) {
  GpibDevice device(*driver);
  device.Open();
  fake.set_next_status(kIbstaErr | kIbstaTimo | kIbstaCmpl, kEabo);
  device.Write("*STB?");
  EXPECT_EQ(device.Status().ibsta, kIbstaErr | kIbstaTimo | kIbstaCmpl);
  EXPECT_EQ(device.Status().iberr, kEabo);
  EXPECT_TRUE(device.Status().Failed());
  EXPECT_TRUE(device.Status().TimedOut());
  // The next call's status replaces it.
  device.Offline(0);
  EXPECT_EQ(device.Status().ibsta, kIbstaCmpl);
  EXPECT_FALSE(device.Status().Failed());
}

TEST_F(GpibDeviceTest, OfflineTakesTheGivenDescriptor) {
  GpibDevice device(*driver);
  device.Open();
  device.Offline(device.SaDev());
  device.Offline(0);
  EXPECT_THAT(fake.Calls(), ElementsAre("ibdev 0 8 0 13 1 0", "ibonl 16 0", "ibonl 0 0"));
}

// Failed calls are kept for the caller: the first since any mark, and the
// last one that found nobody to listen or no driver.
TEST_F(GpibDeviceTest, KeepsTheFirstFailedCallSinceAMark) {
  GpibDevice device(*driver);
  const CallMark before_open = device.Mark();
  device.Open();
  EXPECT_EQ(device.FailureSince(before_open), std::nullopt);
  device.Write("PFJ?");
  fake.set_next_status(kIbstaErr | kIbstaTimo | kIbstaCmpl, kEabo);
  std::string reply(50, ' ');
  device.Read(reply);
  const CallMark after_read = device.Mark();
  fake.set_next_status(kIbstaErr | kIbstaCmpl, kEabo);
  device.Write("TS");
  fake.set_next_status(kIbstaErr | kIbstaCmpl, kEnol);
  device.Write("PS");
  const CallMark at_end = device.Mark();

  const auto first = device.FailureSince(before_open);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->Describe(), "ibrd after \"PFJ?\" (EABO)");
  const auto later = device.FailureSince(after_read);
  ASSERT_TRUE(later.has_value());
  EXPECT_EQ(later->Describe(), "ibwrt \"TS\" (EABO)");
  EXPECT_EQ(device.FailureSince(at_end), std::nullopt);

  const auto dead = device.DeadBusSince(before_open);
  ASSERT_TRUE(dead.has_value());
  EXPECT_EQ(dead->Describe(), "ibwrt \"PS\" (ENOL)");
  EXPECT_EQ(device.DeadBusSince(at_end), std::nullopt);
}

TEST(FailedCall, NamesTheCallAndIberr) {
  EXPECT_EQ((FailedCall{"ibdev", "", kEneb, {}}).Describe(), "ibdev (ENEB)");
  EXPECT_EQ((FailedCall{"ibwrt", "LIMASFT-3\n", kEdvr, {}}).Describe(),
            "ibwrt \"LIMASFT-3\\n\" (EDVR)");
  EXPECT_EQ(IberrName(kEabo), "EABO");
  EXPECT_EQ(IberrName(99), "iberr 99");
  EXPECT_TRUE(IsDeadBusError(kEnol));
  EXPECT_TRUE(IsDeadBusError(kEdvr));
  EXPECT_TRUE(IsDeadBusError(kEneb));
  EXPECT_FALSE(IsDeadBusError(kEabo));
}

// Once nobody listens, writes and reads make no driver call while asked
// to; the offline calls are always made.
TEST_F(GpibDeviceTest, SkipsWritesAndReadsOnADeadBus) {
  std::ostringstream trace;
  TracingDriver traced(*driver, trace);
  GpibDevice device(traced);
  device.Open();
  device.SkipIoOnDeadBus(device.Mark());
  fake.set_next_status(kIbstaErr | kIbstaCmpl, kEnol);
  device.Write("IP");
  fake.reset();
  device.Write("SI");
  EXPECT_TRUE(device.Status().Failed());
  EXPECT_EQ(device.Status().iberr, kEnol);
  std::string buffer(10, ' ');
  device.Read(buffer);
  EXPECT_TRUE(device.Status().Failed());
  device.Offline(16);
  EXPECT_THAT(fake.Calls(), ElementsAre("ibonl 16 0"));
  device.SkipIoOnDeadBus(std::nullopt);
  device.Write("CONTS");
  EXPECT_THAT(fake.Calls(), ElementsAre("ibonl 16 0", "ibwrt 16 5 [CONTS]"));
  EXPECT_EQ(trace.str().find("\tSI\t"), std::string::npos) << "a skipped call was traced";
}

}  // namespace
}  // namespace maskcheck
