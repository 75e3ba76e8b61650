// Steady clock of the driver shim.
#include "sim/model/clock.h"

#include <chrono>
#include <thread>

namespace gpibsim {

double SteadySimClock::Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SteadySimClock::Sleep(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void SteadySimClock::Wait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                          double seconds) {
  if (seconds <= 0) return;
  // Bounded, so that a wait far beyond any time-out cannot overflow.
  const double capped = seconds < 1e6 ? seconds : 1e6;
  cv.wait_for(lock, std::chrono::duration<double>(capped));
}

}  // namespace gpibsim
