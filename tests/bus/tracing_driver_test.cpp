// The bus trace (TracingDriver) over a fake driver library: one line a call
// with its status, time stamps under any locale, a trace that cannot be
// written.
#include "bus/tracing_driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <regex>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "bus/driver_library.h"
#include "support/fake_driver_control.h"

namespace maskcheck {
namespace {

using ::testing::ElementsAre;

class TracingDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver = DriverLibrary::Load(FAKE_GPIB);
    ASSERT_NE(fake.handle, nullptr);
  }
  // The analyzer's ibdev, as the device at its address opens it.
  static int Open(GpibDriver& d) { return d.Ibdev(0, 8, 0, 13, 1, 0); }
  static void Write(GpibDriver& d, int ud, const std::string& text) {
    d.Ibwrt(ud, text.data(), static_cast<long>(text.size()));
  }

  std::unique_ptr<DriverLibrary> driver;
  FakeControl fake{FAKE_GPIB};
};

TEST_F(TracingDriverTest, TraceHasOneLinePerCallWithStatus) {
  std::ostringstream trace;
  TracingDriver traced(*driver, trace);
  const int ud = Open(traced);
  Write(traced, ud, "CF 5005MZ");
  fake.set_read_bytes("-12.30\n", 7);
  std::string buffer(50, ' ');
  traced.Ibrd(ud, buffer.data(), static_cast<long>(buffer.size()));
  fake.set_read_bytes("", 0);
  traced.Ibrd(ud, buffer.data(), static_cast<long>(buffer.size()));
  traced.Ibonl(16, 0);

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

// Under a locale with a decimal comma the time stamps keep their point.
TEST_F(TracingDriverTest, TraceTimeStampsIgnoreTheLocale) {
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 is not installed";
  std::ostringstream trace;
  TracingDriver traced(*driver, trace);
  const int ud = Open(traced);
  Write(traced, ud, "IP");
  std::setlocale(LC_ALL, "C");
  EXPECT_TRUE(
      std::regex_search(trace.str(), std::regex(R"(^\d+\.\d{6}\tibdev.*\n\d+\.\d{6}\tibwrt)")))
      << trace.str();
}

// A trace that cannot be written is noted once; the calls go on.
TEST_F(TracingDriverTest, TraceWriteFailureIsNotedAndCallsGoOn) {
  struct Full : std::streambuf {
    int overflow(int) override { return traits_type::eof(); }
  } full;
  std::ostream trace(&full);
  TracingDriver traced(*driver, trace);
  EXPECT_FALSE(traced.Failed());
  const int ud = Open(traced);
  EXPECT_TRUE(traced.Failed());
  Write(traced, ud, "IP");
  EXPECT_THAT(fake.Calls(), ElementsAre("ibdev 0 8 0 13 1 0", "ibwrt 16 2 [IP]"));
  EXPECT_TRUE(traced.Failed());
}

}  // namespace
}  // namespace maskcheck
