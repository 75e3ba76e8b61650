// One station's runs, the same for the window's Start and the batch run:
// the device over the driver (through the bus trace when there is one), the
// thread's registration, the observers of every run, the run itself with
// the results recorder, and the report after it. Each mode only presents
// what it is told here.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "analyzer/gpib_device.h"
#include "bus/gpib_driver.h"
#include "bus/tracing_driver.h"
#include "measurement/clock.h"
#include "measurement/mask_settings.h"
#include "measurement/result_log.h"
#include "measurement/run_hooks.h"
#include "measurement/run_observer.h"
#include "results/results_file.h"

namespace maskcheck {

// Why the station cannot start: the thread could not be registered with
// the driver; the program must quit.
inline constexpr const char* kNotMultiThreaded =
    "Operating System is not multi-threaded. Quitting the Program!";
inline constexpr const char* kCannotRegister =
    "Unable to register GPIB thread globals. Quitting the Program!";
inline constexpr const char* kUnknownRegisterError =
    "Unknown Error for Registering GPIB Globals!!! Quitting the Program!";

// What went wrong beside the run, each in one lower-case clause without a
// full stop (each mode words the sentence around it). Empty: nothing.
struct RunReport {
  std::string results_failure;  // a results row could not be written
  std::string trace_failure;    // told once, after the first run that found it
};

inline constexpr const char* kTraceIncomplete =
    "the bus trace could not be written completely: it stops at the first line that could not "
    "be written";

class RunSession {
 public:
  // `driver`, `trace` (null: no bus trace), `results` (null: no results
  // file) and `clock` must outlive the session.
  RunSession(GpibDriver& driver, std::ostream* trace, ResultsFile* results, Clock& clock);

  // Registers the calling thread with the driver before its first call.
  // No value when the runs can go on; else the message for the operator.
  std::optional<std::string> RegisterThread();

  // Told of every run's events, after the results recorder.
  void AddObserver(RunObserver& observer) { observers_.Add(observer); }
  void RemoveObserver(RunObserver& observer) { observers_.Remove(observer); }
  void SetResultsFile(ResultsFile* results) { results_ = results; }
  // Called with each run's settings before its first bus call (the
  // simulated transmitter matched to the mask); none by default.
  void SetBeforeRun(std::function<void(const MaskSettings&)> before_run) {
    before_run_ = std::move(before_run);
  }

  // What the mode lends a run: its events pumped, and whether it wants the
  // run to end after the current pass.
  struct Control {
    PumpEvents pump_events;
    std::function<bool()> stop_requested;
  };
  // One run with `settings` (read afresh as each pass starts), its log
  // going to `log`.
  RunReport Run(const MaskSettings& settings, ResultLog& log, Control control);

  GpibDevice& Device() { return device_; }

 private:
  std::unique_ptr<TracingDriver> tracing_;
  GpibDriver& driver_;  // the trace's driver when there is a trace
  GpibDevice device_;
  ResultsFile* results_;
  Clock& clock_;
  RunObservers observers_;
  bool trace_failure_told_ = false;
  std::function<void(const MaskSettings&)> before_run_;
};

}  // namespace maskcheck
