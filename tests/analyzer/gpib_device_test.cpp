// GpibDevice, DriverLibrary, the bus trace (TracingDriver) and the thread's
// registration (RunSession) against fake driver libraries loaded with
// dlopen, the same path a real driver and the simulated analyzer take.
#include "analyzer/gpib_device.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "bus/bus_bytes.h"
#include "bus/driver_library.h"
#include "bus/tracing_driver.h"
#include "measurement/clock.h"
#include "session/run_session.h"

namespace maskcheck {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The fake's control calls, reached through a second dlopen of the same
// library (which returns the same loaded instance).
struct FakeControl {
  explicit FakeControl(const char* path) : handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    if (handle == nullptr) return;
    reset = reinterpret_cast<void (*)()>(dlsym(handle, "fake_reset"));
    calls = reinterpret_cast<const char* (*)()>(dlsym(handle, "fake_calls"));
    set_ibdev_result = reinterpret_cast<void (*)(int)>(dlsym(handle, "fake_set_ibdev_result"));
    set_register_results =
        reinterpret_cast<void (*)(int, int)>(dlsym(handle, "fake_set_register_results"));
    register_got_pointers =
        reinterpret_cast<int (*)()>(dlsym(handle, "fake_register_got_pointers"));
    set_read_bytes =
        reinterpret_cast<void (*)(const char*, long)>(dlsym(handle, "fake_set_read_bytes"));
    set_next_status = reinterpret_cast<void (*)(int, int)>(dlsym(handle, "fake_set_next_status"));
    reset();
  }
  ~FakeControl() {
    if (handle != nullptr) dlclose(handle);
  }
  std::vector<std::string> Calls() const {
    std::vector<std::string> lines;
    std::istringstream in(calls());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  void* handle;
  void (*reset)() = nullptr;
  const char* (*calls)() = nullptr;
  void (*set_ibdev_result)(int) = nullptr;
  void (*set_register_results)(int, int) = nullptr;
  int (*register_got_pointers)() = nullptr;
  void (*set_read_bytes)(const char*, long) = nullptr;
  void (*set_next_status)(int, int) = nullptr;
};

// The session's registration of the thread with `driver`, its message
// shown through `show`; true when the runs can go on.
bool Register(GpibDriver& driver, std::ostream* trace,
              const std::function<void(const std::string&)>& show) {
  SystemClock clock;
  RunSession session(driver, trace, nullptr, clock);
  const std::optional<std::string> message = session.RegisterThread();
  if (message && show) show(*message);
  return !message;
}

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

TEST(DriverLibrary, FallsBackToTheGlobalsWithoutThreadAccessors) {
  auto driver = DriverLibrary::Load(FAKE_GPIB_GLOBALS);
  FakeControl fake(FAKE_GPIB_GLOBALS);
  GpibDevice device(*driver);
  device.Open();
  fake.set_next_status(kIbstaErr | kIbstaCmpl, kEnol);
  device.Write("IP");
  EXPECT_EQ(device.Status().ibsta, kIbstaErr | kIbstaCmpl);
  EXPECT_EQ(device.Status().iberr, kEnol);
  EXPECT_EQ(device.Status().ibcnt, 2);
  // No registration calls in the library: registration counts as done.
  std::string shown;
  EXPECT_TRUE(Register(*driver, nullptr, [&](const std::string& t) { shown = t; }));
  EXPECT_EQ(shown, "");
}

TEST(DriverLibrary, MissingLibraryIsAClearError) {
  try {
    DriverLibrary::Load("/nonexistent/libgpib-missing.so.0");
    FAIL() << "no error for a missing library";
  } catch (const DriverLoadError& e) {
    EXPECT_THAT(e.what(), HasSubstr("/nonexistent/libgpib-missing.so.0"));
    EXPECT_THAT(e.what(), HasSubstr("cannot load"));
  }
}

TEST(DriverLibrary, MissingCallIsNamed) {
  try {
    DriverLibrary::Load(FAKE_GPIB_NOIBRD);
    FAIL() << "no error for a library without ibrd";
  } catch (const DriverLoadError& e) {
    EXPECT_THAT(e.what(), HasSubstr(FAKE_GPIB_NOIBRD));
    EXPECT_THAT(e.what(), HasSubstr("lacks ibrd"));
  }
}

TEST(DriverLibrary, OptionalSymbolIsFoundOrNull) {
  auto driver = DriverLibrary::Load(FAKE_GPIB);
  EXPECT_NE(driver->OptionalSymbol("ibwrt"), nullptr);
  // A real driver has no screen call.
  EXPECT_EQ(driver->OptionalSymbol("gpibsim_screen_snapshot"), nullptr);
}

struct RegisterCase {
  int first;
  int second;
  bool ok;
  const char* message;
  std::vector<std::string> calls;
};

TEST_F(GpibDeviceTest, ThreadRegistrationResults) {
  const std::string reg = "RegisterGpibGlobalsForThread";
  const std::string unreg = "UnregisterGpibGlobalsForThread";
  const std::vector<RegisterCase> cases = {
      {0, 0, true, "", {reg}},
      // Already registered: release and register again.
      {1, 0, true, "", {reg, unreg, reg}},
      {1,
       3,
       false,
       "Unable to register GPIB thread globals. Quitting the Program!",
       {reg, unreg, reg, unreg}},
      {1,
       1,
       false,
       "Unknown Error for Registering GPIB Globals!!! Quitting the Program!",
       {reg, unreg, reg}},
      {2, 0, false, "Operating System is not multi-threaded. Quitting the Program!", {reg, unreg}},
      {3, 0, false, "Unable to register GPIB thread globals. Quitting the Program!", {reg, unreg}},
      {7, 0, false, "Unknown Error for Registering GPIB Globals!!! Quitting the Program!", {reg}},
      {-1, 0, false, "Unknown Error for Registering GPIB Globals!!! Quitting the Program!", {reg}},
  };
  for (const RegisterCase& c : cases) {
    fake.reset();
    fake.set_register_results(c.first, c.second);
    std::vector<std::string> shown;
    EXPECT_EQ(Register(*driver, nullptr, [&](const std::string& t) { shown.push_back(t); }), c.ok)
        << "results " << c.first << ", " << c.second;
    if (c.ok) {
      EXPECT_TRUE(shown.empty());
    } else {
      EXPECT_THAT(shown, ElementsAre(c.message));
    }
    EXPECT_EQ(fake.Calls(), c.calls) << "results " << c.first << ", " << c.second;
    EXPECT_EQ(fake.register_got_pointers(), 1);
  }
}

TEST_F(GpibDeviceTest, TraceHasOneLinePerCallWithStatus) {
  std::ostringstream trace;
  TracingDriver traced(*driver, trace);
  GpibDevice device(traced);
  device.Open();
  device.Write("CF 5005MZ");
  fake.set_read_bytes("-12.30\n", 7);
  std::string buffer(50, ' ');
  device.Read(buffer);
  fake.set_read_bytes("", 0);
  device.Read(buffer);
  device.Offline(16);

  std::vector<std::string> lines;
  std::istringstream in(trace.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::vector<std::string> rest = {
      "ibdev\t0 8 0 13 1 0 -> 16\t0x0100\t0\t0",
      "ibwrt\tCF 5005MZ\t0x0100\t0\t9",
      "ibrd\t-12.30\\n\t0x2100\t0\t7",
      "ibrd\t\t0xC100\t0\t0",
      "ibonl\t16 0\t0x0100\t0\t0",
  };
  ASSERT_EQ(lines.size(), rest.size()) << trace.str();
  const std::regex stamp(R"(^\d+\.\d{6}\t)");
  double previous = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(lines[i], m, stamp)) << lines[i];
    EXPECT_EQ(lines[i].substr(m.length()), rest[i]);
    const double t = std::stod(lines[i]);
    EXPECT_GE(t, previous);
    previous = t;
  }
}

TEST_F(GpibDeviceTest, TraceShowsTheRegistrationCallsWithTheirResults) {
  fake.set_register_results(1, 0);
  std::ostringstream trace;
  ASSERT_TRUE(Register(*driver, &trace, nullptr));
  const std::regex stamp(R"(\d+\.\d{6}\t)");
  EXPECT_EQ(std::regex_replace(trace.str(), stamp, ""),
            "RegisterGpibGlobalsForThread\t-> 1\n"
            "UnregisterGpibGlobalsForThread\t-> 0\n"
            "RegisterGpibGlobalsForThread\t-> 0\n");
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

// Under a locale with a decimal comma the time stamps keep their point.
TEST_F(GpibDeviceTest, TraceTimeStampsIgnoreTheLocale) {
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 is not installed";
  std::ostringstream trace;
  TracingDriver traced(*driver, trace);
  GpibDevice device(traced);
  device.Open();
  device.Write("IP");
  std::setlocale(LC_ALL, "C");
  EXPECT_TRUE(
      std::regex_search(trace.str(), std::regex(R"(^\d+\.\d{6}\tibdev.*\n\d+\.\d{6}\tibwrt)")))
      << trace.str();
}

// A trace that cannot be written is noted once; the calls go on.
TEST_F(GpibDeviceTest, TraceWriteFailureIsNotedAndCallsGoOn) {
  struct Full : std::streambuf {
    int overflow(int) override { return traits_type::eof(); }
  } full;
  std::ostream trace(&full);
  TracingDriver traced(*driver, trace);
  GpibDevice device(traced);
  EXPECT_FALSE(traced.Failed());
  device.Open();
  EXPECT_TRUE(traced.Failed());
  device.Write("IP");
  EXPECT_THAT(fake.Calls(), ElementsAre("ibdev 0 8 0 13 1 0", "ibwrt 16 2 [IP]"));
  EXPECT_TRUE(traced.Failed());
}

TEST(DriverLibrary, NamesTheFileItLoaded) {
  auto driver = DriverLibrary::Load(FAKE_GPIB);
  EXPECT_EQ(driver->LoadedFile(), FAKE_GPIB);
}

// A driver may run threads of its own: its code stays mapped after the
// DriverLibrary is gone, until the process ends.
TEST(DriverLibrary, StaysLoadedAfterItIsDestroyed) {
  auto driver = DriverLibrary::Load(FAKE_GPIB);
  ASSERT_NE(driver->OptionalSymbol("ibdev"), nullptr);
  driver.reset();
  void* still = dlopen(FAKE_GPIB, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(still, nullptr) << "the library was unmapped";
  if (still != nullptr) dlclose(still);
}

TEST(DriverLibrary, LoadErrorNamesTheLibraryOnce) {
  const std::string path = "/nonexistent/libgpib-missing.so.0";
  try {
    DriverLibrary::Load(path);
    FAIL() << "no error for a missing library";
  } catch (const DriverLoadError& e) {
    const std::string what = e.what();
    EXPECT_EQ(what.find(path), what.rfind(path)) << what;
  }
}

TEST(EscapeBusBytes, WritesEveryByteReadably) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"LMTAINF -40MZ, -40DB", "LMTAINF -40MZ, -40DB"},
      {"a\\b", "a\\\\b"},
      {"\t\n\r", "\\t\\n\\r"},
      {std::string("\0\x01\x7F", 3), "\\x00\\x01\\x7F"},
      {"\xC3\xA9", "\\xC3\\xA9"},
      {" ~", " ~"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeBusBytes(c.in), c.out);
}

}  // namespace
}  // namespace maskcheck
