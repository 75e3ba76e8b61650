// maskcheck --batch: one measurement run without a display, its log on
// standard output, its progress on standard error, its verdicts in the exit
// status.
#pragma once

namespace maskcheck {

// The whole batch program; returns its exit status (see batch_exit.h).
// `screenshot`: --screenshot was given, so the run draws with Qt Gui.
int BatchMain(int argc, char** argv, bool screenshot);

}  // namespace maskcheck
