// The time-out table of the NI-488.2 codes.
#include "bus/gpib_timeouts.h"

#include <algorithm>

namespace maskcheck {

namespace {

constexpr double kTimeoutSeconds[kMaxTimeoutCode + 1] = {
    1000.0, 10e-6,  30e-6, 100e-6, 300e-6, 1e-3, 3e-3,  10e-3, 30e-3,
    100e-3, 300e-3, 1.0,   3.0,    10.0,   30.0, 100.0, 300.0, 1000.0};

}  // namespace

double TimeoutSeconds(int tmo) {
  return kTimeoutSeconds[std::clamp(tmo, 0, kMaxTimeoutCode)];
}

bool ValidSecondaryAddress(int sad) {
  return sad == 0 || (sad >= 0x60 && sad <= 0x7E);
}

}  // namespace maskcheck
