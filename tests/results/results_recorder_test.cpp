// The results rows of whole runs through the scripted driver: one row a
// pass, written as the pass ends, with the settings the pass ran with and
// the outcome the run decided.
#include "results/results_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "measurement/analyzer_setup.h"
#include "measurement/mask_run.h"
#include "results/csv_text.h"
#include "results/results_row.h"
#include "support/fake_clock.h"
#include "support/pass_observer.h"
#include "support/scripted_driver.h"

namespace maskcheck {
namespace {

using testing::FakeClock;
using testing::RecordAll;
using testing::ScriptedDriver;

constexpr std::time_t kNoonSeconds = 1798632000;  // 2026-12-30 12:00:00 UTC
const auto kNoon = std::chrono::system_clock::from_time_t(kNoonSeconds);

class NullLog final : public ResultLog {
 public:
  void Insert(std::string_view) override {}
};

class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    path_ = ::testing::TempDir() + "maskcheck-recorder-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".csv";
    ::unlink(path_.c_str());
    std::string error;
    file_ = ResultsFile::Open(path_, error, {"TX 7", {}});
    ASSERT_TRUE(file_) << error;
  }
  void TearDown() override {
    ::unsetenv("TZ");
    ::tzset();
  }
  std::string Text() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string path_;
  std::unique_ptr<ResultsFile> file_;
};

// The settings of the setup are those at the start; trace calculation and
// sweep count those at each pass's start, as the run reads them.
TEST_F(RecorderTest, RowOfEachPassWithItsSettings) {
  MaskSettings live;
  live.MeasTimes = "2";
  auto now = kNoon;
  ResultsRecorder recorder(*file_, live, [&now] {
    const auto at = now;
    now += std::chrono::milliseconds(1250);
    return at;
  });
  FakeClock clock;
  int started = 0;
  RunHooks hooks{clock, {}, {}};
  ::testing::PassObserver counter({}, [&started](int, int) { ++started; });
  hooks.observers.Add(recorder);
  hooks.observers.Add(counter);

  live.CF = "5100";  // an edit during the run: the setup had sent 5005
  live.TRC = "Max Hold";
  live.AVT = "2";
  hooks.observers.PassStarted(1, 2);
  hooks.observers.PassEnded(PassOutcome{1, 2, Verdict::Pass, {}});
  const std::string after_one = Text();
  live.TRC = "Write";
  hooks.observers.PassStarted(2, 2);
  hooks.observers.PassEnded(PassOutcome{2, 2, Verdict::Error, "peak level unreadable"});

  EXPECT_EQ(started, 2);  // the other observers are still told
  const std::string header = CsvRecord(ResultsColumns());
  const std::string& run = recorder.RunId();
  EXPECT_THAT(run, ::testing::MatchesRegex("[0-9a-f]{16}"));
  const std::string row1 =
      "2026-12-30T12:00:00.000+00:00,802.11a,1,5005,80,10,30,100,30,Posi,Max Hold,2,Peak,1,2,"
      "Pass,,TX 7," +
      run + ",11a,5 GHz 1\r\n";
  const std::string row2 =
      "2026-12-30T12:00:01.250+00:00,802.11a,1,5005,80,10,30,100,30,Posi,Write,"
      "2,Peak,2,2,Error,peak level unreadable,TX 7," +
      run + ",11a,5 GHz 1\r\n";
  EXPECT_EQ(after_one, header + row1);
  EXPECT_EQ(Text(), header + row1 + row2);
  EXPECT_EQ(recorder.Failure(), "");
}

// Each run has an id of its own, the same in all its rows.
TEST_F(RecorderTest, EachRunItsOwnId) {
  MaskSettings s;
  ResultsRecorder first(*file_, s);
  ResultsRecorder second(*file_, s);
  EXPECT_NE(first.RunId(), second.RunId());
}

// A whole run: each row is in the file before the next pass starts.
TEST_F(RecorderTest, RowsWrittenAsTheRunGoes) {
  MaskSettings s;
  s.MeasTimes = "3";
  s.RefMode = RefMode::ChannelPower;
  ResultsRecorder recorder(*file_, s, [] { return kNoon; });
  FakeClock clock;
  std::vector<std::size_t> lines_at_start;
  RunHooks hooks{clock, {}, {}};
  ::testing::PassObserver counter({}, [&](int, int) {
    const std::string text = Text();
    lines_at_start.push_back(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
  });
  hooks.observers.Add(recorder);
  hooks.observers.Add(counter);
  ScriptedDriver driver{RecordAll{}};
  GpibDevice device(driver);
  NullLog log;
  SetUpAnalyzer(s, device);
  RunMaskPasses(s, device, log, hooks);
  EXPECT_EQ(lines_at_start, (std::vector<std::size_t>{1, 2, 3}));
  const std::string text = Text();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
  EXPECT_THAT(text, ::testing::HasSubstr(",CH.Power,3,3,Error,"));
}

}  // namespace
}  // namespace maskcheck
