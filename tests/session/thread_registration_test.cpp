// The run session's registration of its thread with the driver: the
// results of the registration calls, the messages shown for them and
// their lines in the bus trace, against fake driver libraries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bus/driver_library.h"
#include "measurement/clock.h"
#include "session/run_session.h"
#include "support/fake_driver_control.h"

namespace maskcheck {
namespace {

using ::testing::ElementsAre;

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

class ThreadRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver = DriverLibrary::Load(FAKE_GPIB);
    ASSERT_NE(fake.handle, nullptr);
  }
  std::unique_ptr<DriverLibrary> driver;
  FakeControl fake{FAKE_GPIB};
};

struct RegisterCase {
  int first;
  int second;
  bool ok;
  const char* message;
  std::vector<std::string> calls;
};

TEST_F(ThreadRegistrationTest, ThreadRegistrationResults) {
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

TEST_F(ThreadRegistrationTest, TraceShowsTheRegistrationCallsWithTheirResults) {
  fake.set_register_results(1, 0);
  std::ostringstream trace;
  ASSERT_TRUE(Register(*driver, &trace, nullptr));
  const std::regex stamp(R"(\d+\.\d{6}\t)");
  EXPECT_EQ(std::regex_replace(trace.str(), stamp, ""),
            "RegisterGpibGlobalsForThread\t-> 1\n"
            "UnregisterGpibGlobalsForThread\t-> 0\n"
            "RegisterGpibGlobalsForThread\t-> 0\n");
}

// No registration calls in the library (linux-gpib): registration counts
// as done and nothing is shown.
TEST(ThreadRegistration, WithoutRegistrationCallsCountsAsDone) {
  auto driver = DriverLibrary::Load(FAKE_GPIB_GLOBALS);
  FakeControl fake(FAKE_GPIB_GLOBALS);
  std::string shown;
  EXPECT_TRUE(Register(*driver, nullptr, [&](const std::string& t) { shown = t; }));
  EXPECT_EQ(shown, "");
  EXPECT_TRUE(fake.Calls().empty());
}

}  // namespace
}  // namespace maskcheck
