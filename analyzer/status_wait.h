// The wait for the analyzer's averaging end through its IEEE 488.2 status
// byte.
#pragma once

#include <cstdint>
#include <functional>

#include "gpib_device.h"

namespace maskcheck {

inline constexpr std::int16_t kWaitOk = 0;       // ended without error
inline constexpr std::int16_t kWaitError = 1;    // analyzer reported an error
inline constexpr std::int16_t kWaitTimeout = 2;  // deadline passed first

// How a wait spends the time between its polls: the caller's clock, and
// whatever the caller lets run meanwhile (the window's events).
class PollPacer {
 public:
  virtual ~PollPacer() = default;
  // Seconds on a clock that never steps back.
  virtual double Now() = 0;
  // Lets `ms` milliseconds pass, then lets the caller's work run once.
  virtual void Pause(int ms) = 0;
};

// "*SRE 160", then polls "*STB?" every 10 ms (one Pause per poll) until
// bit 7 or 5 is set or `timeout_s` has passed; "*ESR?" when bit 5 is set.
// A poll without a usable reply (see QueryNumber) is unreadable and polling
// goes on; an "*ESR?" without one gives 1. Once a call reports that nobody
// listens or there is no driver or board, it polls no more and gives 1.
std::int16_t WaitStatus(GpibDevice& device, std::int32_t timeout_s, PollPacer& pacer);

// Arms the wait before anything can end: "*CLS", "OPR 256", "*SRE 160";
// then `start` (what starts the averaging), then polls as WaitStatus does
// with 10 s. An average that ends at once is still seen: its event comes
// after the clear.
std::int16_t WaitAvgEnd(GpibDevice& device, PollPacer& pacer, const std::function<void()>& start);

}  // namespace maskcheck
