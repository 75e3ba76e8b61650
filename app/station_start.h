// The start-up both the window and the batch run make before their first
// bus call: the driver (the adapter or the library), the simulated screen's
// snapshot call, the check that the output files clash with nothing, and the
// opened trace and results files; or why not, in the wording of each mode.
#pragma once

#include <QString>

#include <fstream>
#include <memory>
#include <variant>

#include "bus/driver_library.h"
#include "bus/gpib_driver.h"
#include "program_options.h"
#include "results/results_file.h"
#include "screen/screen_picture.h"
#include "screen_call.h"
#include "trace_file_stream.h"

namespace maskcheck {

// What kind of failure ended the start-up: the batch run's exit status
// follows from it.
enum class StartFailureKind {
  kUsage,       // the options ask for what the driver cannot do
  kNoDriver,    // the driver cannot be loaded or the adapter not opened
  kCannotWrite  // an output file clashes with another or cannot be opened
};

struct StartFailure {
  StartFailureKind kind;
  QString window_text;  // the window's wording: sentences, for a message box
  QString batch_text;   // the batch run's: one line, lower-cased, no full stop
};

// Everything a run needs from the start-up; `driver` outlives the device.
struct Station {
  std::unique_ptr<GpibDriver> driver;
  const DriverLibrary* library = nullptr;  // the driver, when it is a library
  ScreenSnapshotFn snapshot = nullptr;     // null: no simulated screen
  TraceFileStream trace;                   // not open: no bus trace
  std::unique_ptr<ResultsFile> results;    // null: no results file
  QString adapter_version;                 // the adapter's "++ver" answer; empty: no adapter
  QString adapter_notice;                  // said on standard error: the TCP port taken by default
};

// The order of the steps, which decides the failure shown first. The batch
// run opens the results file before the driver and checks the screen after
// the files; the window checks the screen first and opens the results file
// last, after the trace, once every clash is ruled out.
enum class StartOrder { kResultsFirst, kResultsLast };

// Makes the start-up for `options` and the --results file `results_file`
// (empty: none). Sends nothing to the analyzer.
std::variant<Station, StartFailure> StartStation(const ProgramOptions& options,
                                                 const QString& results_file, StartOrder order);

// The batch run's wording of one of the window's sentences: its first
// letter lower-cased and without the full stop.
QString BatchWording(QString sentence);

}  // namespace maskcheck
