// The mask run: header line, mask reference, the passes with their verdict
// lines, the closing commands and the offline.
#pragma once

#include <optional>

#include "analyzer/gpib_device.h"
#include "mask_settings.h"
#include "result_log.h"
#include "run_hooks.h"

namespace maskcheck {

// `settings` is read afresh for TRC and AVT in every pass, so edits made
// while the run waits apply from the next pass. `run_start` is the device's
// mark from before the setup, whose failed calls then make every pass an
// "Error"; without it the run starts here. Once a call since then reported
// ENOL, EDVR or ENEB, no further call is made for the passes and each
// remaining pass is an "Error" at once; the closing commands and both
// offline calls are still sent. Events are pumped once after each pass line.
void RunMaskPasses(const MaskSettings& settings, GpibDevice& device, ResultLog& log, const RunHooks& hooks,
            std::optional<CallMark> run_start = std::nullopt);

// The whole run that Start makes: SetUpAnalyzer, then RunMaskPasses judging
// the setup's calls with the run's.
void RunMaskCheck(const MaskSettings& settings, GpibDevice& device, ResultLog& log,
                     const RunHooks& hooks);

}  // namespace maskcheck
