// The analyzer setup that starts every run: clear the analyzer's event
// status, open the device and send the frequency, level, bandwidth and
// detector settings and the limit line of the standard's mask, then read
// the event status once to learn whether the analyzer took them all.
#pragma once

#include <cstdint>
#include <optional>

#include "analyzer/gpib_device.h"
#include "mask_settings.h"

namespace maskcheck {

// What the setup leaves for the run to judge by.
struct SetupReport {
  CallMark start = 0;  // the device's mark from before the setup's first call
  // The "*ESR?" reply after the last setup command; no value without a
  // usable one, or when a setup call found the bus dead (then not asked).
  std::optional<std::int16_t> event_status;
};

SetupReport SetUpAnalyzer(const MaskSettings& settings, GpibDevice& device);

}  // namespace maskcheck
