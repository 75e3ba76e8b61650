// Ties the simulated analyzer's screen to the main window: opens it beside
// the window unless --no-screen, refreshes it at each pass end and writes
// the --screenshot file after each run.
#pragma once

#include <memory>

#include "analyzer_screen.h"
#include "app/program_options.h"

namespace maskcheck {

class Form1;

// Null when the driver has no screen, or when it is neither shown nor
// pictured. Call after the main window is shown; the screen must not
// outlive `window`.
std::unique_ptr<AnalyzerScreen> AttachScreen(ScreenSnapshotFn snapshot,
                                             const ProgramOptions& options, Form1& window);

}  // namespace maskcheck
