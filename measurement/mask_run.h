// The mask run: header line, mask reference, the passes with their verdict
// lines, the closing commands and the offline.
#pragma once

#include <optional>

#include "analyzer/gpib_device.h"
#include "analyzer_setup.h"
#include "mask_settings.h"
#include "result_log.h"
#include "run_hooks.h"

namespace maskcheck {

// `settings` is read afresh for TRC and AVT as every pass starts, so edits
// made during a pass apply from the next one; the rest is read as the run
// starts. `setup`, the report of the setup just made, judges the run too:
// a failed call since its start, or an event status with a command or
// execution error, makes every pass an "Error"; without it the run starts
// here. Once a call since then reported ENOL, EDVR or ENEB, no further call
// is made for the passes and each remaining pass is an "Error" at once; the
// closing commands and both offline calls are still sent. Events are pumped
// after every bus call and after each pass line; a stop request is looked
// at before the reference and before each pass.
void RunMaskPasses(const MaskSettings& settings, GpibDevice& device, ResultLog& log,
                   const RunHooks& hooks, std::optional<SetupReport> setup = std::nullopt);

// The whole run that Start makes: SetUpAnalyzer with the settings as they
// are now, then RunMaskPasses judging the setup with the run.
void RunMaskCheck(const MaskSettings& settings, GpibDevice& device, ResultLog& log,
                  const RunHooks& hooks);

}  // namespace maskcheck
