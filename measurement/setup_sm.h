// The analyzer setup that starts every run: open the device and send the
// frequency, level, bandwidth, detector and limit-line commands and the ten
// mask points of the standard.
#pragma once

#include "bus/gpib_device.h"
#include "mask_settings.h"

namespace maskcheck {

void SetupSM(const MaskSettings& settings, GpibDevice& device);

}  // namespace maskcheck
