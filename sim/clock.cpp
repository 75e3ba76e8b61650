// Steady clock of the driver shim.
#include "sim/clock.h"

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

}  // namespace gpibsim
