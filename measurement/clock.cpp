// The production clock: monotonic time, a real sleep, and the locale's date
// and time forms for the log header.
#include "clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace maskcheck {

namespace {

std::string LocalTimeText(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[128];
  const std::size_t length = std::strftime(text, sizeof text, format, &local);
  return std::string(text, length);
}

}  // namespace

double SystemClock::Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SystemClock::SleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string SystemClock::DateText() {
  return LocalTimeText("%x");
}

std::string SystemClock::TimeText() {
  return LocalTimeText("%X");
}

}  // namespace maskcheck
