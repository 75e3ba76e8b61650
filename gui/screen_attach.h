// Ties the simulated analyzer's screen to the main window: opens it beside
// the window unless --no-screen, refreshes it at each pass end and writes
// the --screenshot file after each run.
#pragma once

#include <memory>

#include <QString>
#include "analyzer_screen.h"

namespace maskcheck {

class MainWindow;

// What the command line asks of the screen.
struct ScreenOptions {
  bool no_screen = false;   // keep the screen window closed
  QString screenshot_file;  // empty: no picture after each run
};

// Null when the driver has no screen, or when it is neither shown nor
// pictured. Call after the main window is shown; the screen must not
// outlive `window`.
std::unique_ptr<AnalyzerScreen> AttachScreen(ScreenSnapshotFn snapshot,
                                             const ScreenOptions& options, MainWindow& window);

}  // namespace maskcheck
