// Time source of the simulated analyzer: a monotonic clock and a way to wait.
// The driver shim uses the steady clock; tests use the manual clock so that
// nothing sleeps for real.
#pragma once

#include <condition_variable>
#include <mutex>

namespace gpibsim {

class SimClock {
 public:
  virtual ~SimClock() = default;
  // Seconds on a clock that never steps back.
  virtual double Now() = 0;
  // Blocks the caller for `seconds` (nothing when not positive).
  virtual void Sleep(double seconds) = 0;
  // Lets go of `lock` and waits until `cv` is notified or `seconds` have
  // passed, whichever comes first (it may also wake early); then holds
  // `lock` again.
  virtual void Wait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                    double seconds) = 0;
};

// std::chrono::steady_clock and std::this_thread::sleep_for.
class SteadySimClock final : public SimClock {
 public:
  double Now() override;
  void Sleep(double seconds) override;
  void Wait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
            double seconds) override;
};

// A clock that moves only when told to, or when someone sleeps or waits on
// it; for one thread (a wait passes its whole time at once).
class ManualSimClock final : public SimClock {
 public:
  double Now() override { return now_; }
  void Sleep(double seconds) override {
    if (seconds > 0) now_ += seconds;
  }
  void Wait(std::unique_lock<std::mutex>&, std::condition_variable&, double seconds) override {
    Sleep(seconds);
  }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0.0;
};

}  // namespace gpibsim
