// The batch run itself, once the station is up: the log on standard output,
// the progress on standard error, an interrupt as the stop request, the
// picture of the screen if asked for, and the exit status.
#pragma once

#include <QString>

#include "measurement/mask_settings.h"
#include "screen/screen_picture.h"
#include "session/run_session.h"

namespace maskcheck {

// One run of `session` with `settings`; `snapshot` and `screenshot_file`
// (empty: none) give the picture after the run. Returns the exit status
// (see batch_exit.h).
int RunBatch(RunSession& session, const MaskSettings& settings, ScreenSnapshotFn snapshot,
             const QString& screenshot_file);

// The batch run's error line on standard error: "maskcheck: " and `text`.
void PrintBatchError(const std::string& text);

}  // namespace maskcheck
