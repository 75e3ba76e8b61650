// The analyzer setup that starts every run: open the device and send the
// frequency, level, bandwidth and detector settings and the limit line of
// the standard's mask.
#pragma once

#include "analyzer/gpib_device.h"
#include "mask_settings.h"

namespace maskcheck {

void SetUpAnalyzer(const MaskSettings& settings, GpibDevice& device);

}  // namespace maskcheck
