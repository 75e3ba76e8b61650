// Test helper: the simulated driver in process, as a GpibDriver for
// GpibDevice, on a manual clock; and the program's Clock tied to that clock,
// so that a whole run of SetUpAnalyzer and RunMaskPasses takes no real time and every
// wait of the program moves the simulated analyzer's time by as much.
#pragma once

#include <map>
#include <string>

#include "bus/gpib_driver.h"
#include "measurement/clock.h"
#include "sim/driver/gpib_bus.h"
#include "sim/model/clock.h"

namespace gpibsim::testing {

class InProcessDriver final : public maskcheck::GpibDriver {
 public:
  using Env = std::map<std::string, std::string>;
  // `env`: the GPIBSIM_* variables this simulator sees (the process
  // environment is not read).
  explicit InProcessDriver(Env env = {})
      : env_(std::move(env)), bus_(clock_, [this](const char* name) -> const char* {
          const auto it = env_.find(name);
          return it == env_.end() ? nullptr : it->second.c_str();
        }) {}

  int Ibdev(int board, int pad, int sad, int tmo, int eot, int eos) override {
    return bus_.Ibdev(board, pad, sad, tmo, eot, eos, last_);
  }
  int Ibwrt(int ud, const void* data, long count) override {
    return bus_.Ibwrt(ud, data, count, last_);
  }
  int Ibrd(int ud, void* data, long count) override { return bus_.Ibrd(ud, data, count, last_); }
  int Ibonl(int ud, int v) override { return bus_.Ibonl(ud, v, last_); }
  maskcheck::GpibStatus ThreadStatus() override {
    return maskcheck::GpibStatus{last_.ibsta, last_.iberr, last_.ibcnt};
  }
  int RegisterThread() override {
    const int result = bus_.RegistrationResult(registered_, has_unregistered_);
    if (result == 0) registered_ = true;
    return result;
  }
  int UnregisterThread() override {
    registered_ = false;
    has_unregistered_ = true;
    return 0;
  }
  // Takes effect at the next ibdev, as for the library.
  void SetEnv(const std::string& name, const std::string& value) {
    if (value.empty()) {
      env_.erase(name);
    } else {
      env_[name] = value;
    }
  }
  SimBus& Bus() { return bus_; }
  ManualSimClock& SimTime() { return clock_; }

 private:
  Env env_;
  ManualSimClock clock_;
  SimBus bus_;
  CallStatus last_;
  bool registered_ = false;
  bool has_unregistered_ = false;
};

// The program's clock on the simulator's manual clock: the averaging wait's
// polls and its 10 s deadline pass in simulated time.
class TiedClock final : public maskcheck::Clock {
 public:
  explicit TiedClock(ManualSimClock& clock) : clock_(clock) {}
  double Now() override { return clock_.Now(); }
  void SleepMs(int ms) override {
    if (ms > 0) clock_.Advance(ms / 1000.0);
  }
  std::string DateText() override { return "2026-01-02"; }
  std::string TimeText() override { return "03:04:05"; }

 private:
  ManualSimClock& clock_;
};

}  // namespace gpibsim::testing
