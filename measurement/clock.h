// The measurement core's view of time: a monotonic clock and a sleep for the
// status wait, and the date and time texts of the log header. Tests replace
// it with a fake so that nothing sleeps for real.
#pragma once

#include <ctime>
#include <string>

namespace maskcheck {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds on a clock that never steps back or restarts.
  virtual double Now() = 0;
  virtual void SleepMs(int ms) = 0;
  // The current date in the short date form and the time in the long time
  // form of the process locale, as UTF-8 text.
  virtual std::string DateText() = 0;
  virtual std::string TimeText() = 0;
};

// `when` in the strftime `format` (ASCII) of the process locale (LC_TIME),
// as UTF-8 whatever that locale's character set; the same bytes as strftime
// under a UTF-8 or the C locale.
std::string LocalTimeText(const char* format, const std::tm& when);

// steady_clock, std::this_thread::sleep_for, LocalTimeText %x and %X.
class SystemClock final : public Clock {
 public:
  double Now() override;
  void SleepMs(int ms) override;
  std::string DateText() override;
  std::string TimeText() override;
};

}  // namespace maskcheck
