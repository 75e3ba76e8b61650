// The mask run: header line, mask reference, the passes with their verdict
// lines, the closing commands and the offline.
#pragma once

#include "bus/gpib_device.h"
#include "mask_settings.h"
#include "result_log.h"
#include "run_hooks.h"

namespace maskcheck {

// `settings` is read afresh for TRC and AVT in every pass, so edits made
// while the run waits apply from the next pass.
void MeasSM(const MaskSettings& settings, GpibDevice& device, ResultLog& log,
            const RunHooks& hooks);

}  // namespace maskcheck
