// Time source of the simulated analyzer: a monotonic clock and a way to wait.
// The driver shim uses the steady clock; tests use the manual clock so that
// nothing sleeps for real.
#pragma once

namespace gpibsim {

class SimClock {
 public:
  virtual ~SimClock() = default;
  // Seconds on a clock that never steps back.
  virtual double Now() = 0;
  // Blocks the caller for `seconds` (nothing when not positive).
  virtual void Sleep(double seconds) = 0;
};

// std::chrono::steady_clock and std::this_thread::sleep_for.
class SteadySimClock final : public SimClock {
 public:
  double Now() override;
  void Sleep(double seconds) override;
};

// A clock that moves only when told to, or when someone sleeps on it.
class ManualSimClock final : public SimClock {
 public:
  double Now() override { return now_; }
  void Sleep(double seconds) override {
    if (seconds > 0) now_ += seconds;
  }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0.0;
};

}  // namespace gpibsim
