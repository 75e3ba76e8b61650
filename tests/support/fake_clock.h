// A clock for tests: time moves only when the code under test sleeps or a
// test moves it, so waits of seconds take no real time.
#pragma once

#include <functional>
#include <string>

#include "measurement/clock.h"

namespace maskcheck::testing {

class FakeClock final : public Clock {
 public:
  double Now() override {
    ++now_calls;
    return seconds;
  }
  void SleepMs(int ms) override {
    sleeps += 1;
    seconds += ms / 1000.0;
  }
  std::string DateText() override { return "12/30/26"; }
  std::string TimeText() override { return "04:02:15"; }

  void Advance(double s) { seconds += s; }

  double seconds = 1000.0;
  int sleeps = 0;
  int now_calls = 0;
};

}  // namespace maskcheck::testing
