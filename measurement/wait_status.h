// The wait for the analyzer's averaging end through its IEEE 488.2 status
// byte.
#pragma once

#include <cstdint>

#include "bus/gpib_device.h"
#include "run_hooks.h"

namespace maskcheck {

inline constexpr std::int16_t kWaitOk = 0;       // ended without error
inline constexpr std::int16_t kWaitError = 1;    // analyzer reported an error
inline constexpr std::int16_t kWaitTimeout = 2;  // deadline passed first

// "*SRE 160", then polls "*STB?" every 10 ms (one PumpEvents per poll) until
// bit 7 or 5 is set or `timeout_s` has passed; "*ESR?" when bit 5 is set.
// A poll without a usable reply (see QueryNumber) is unreadable and polling
// goes on; an "*ESR?" without one gives 1. Once a call reports that nobody
// listens or there is no driver or board, it polls no more and gives 1.
std::int16_t WaitStatus(GpibDevice& device, std::int32_t timeout_s, const RunHooks& hooks);

// "*CLS", "OPR 256", then WaitStatus with 10 s; returns its result.
std::int16_t WaitAvgEnd(GpibDevice& device, const RunHooks& hooks);

}  // namespace maskcheck
