// The NI-488.2 time-out codes (T10us .. T1000s) in seconds, and the check of
// a secondary address, as every GPIB backend of the program needs them.
#pragma once

namespace maskcheck {

// The last valid time-out code (T1000s).
inline constexpr int kMaxTimeoutCode = 17;

// Seconds of time-out code `tmo` (0..17, clamped); code 0, no limit, waits
// 1000 s.
double TimeoutSeconds(int tmo);

// 0 (none) or 0x60..0x7E, as ibdev takes it.
bool ValidSecondaryAddress(int sad);

}  // namespace maskcheck
