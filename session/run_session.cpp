// RunSession: registration, and a run with its recorder and observers.
#include "run_session.h"

#include <utility>

#include "measurement/mask_run.h"
#include "results/results_recorder.h"

namespace maskcheck {

namespace {

std::unique_ptr<TracingDriver> TracingOf(GpibDriver& driver, std::ostream* trace) {
  if (trace == nullptr) return nullptr;
  return std::make_unique<TracingDriver>(driver, *trace);
}

}  // namespace

RunSession::RunSession(GpibDriver& driver, std::ostream* trace, ResultsFile* results, Clock& clock)
    : tracing_(TracingOf(driver, trace)),
      driver_(tracing_ ? *tracing_ : driver),
      device_(driver_),
      results_(results),
      clock_(clock) {}

std::optional<std::string> RunSession::RegisterThread() {
  int result = driver_.RegisterThread();
  if (result == 1) {  // already registered: start afresh
    driver_.UnregisterThread();
    result = driver_.RegisterThread();
  }
  if (result == 0) return std::nullopt;
  if (result == 2 || result == 3) {
    driver_.UnregisterThread();
    return result == 2 ? kNotMultiThreaded : kCannotRegister;
  }
  return kUnknownRegisterError;
}

RunReport RunSession::Run(const MaskSettings& settings, ResultLog& log, Control control) {
  RunHooks hooks{clock_, std::move(control.pump_events), std::move(control.stop_requested)};
  std::optional<ResultsRecorder> recorder;
  if (results_ != nullptr) {
    recorder.emplace(*results_, settings);
    hooks.observers.Add(*recorder);
  }
  hooks.observers = [&] {
    RunObservers all = hooks.observers;
    all.AddAll(observers_);
    return all;
  }();

  if (before_run_) before_run_(settings);
  hooks.observers.RunStarted();
  RunMaskCheck(settings, device_, log, hooks);
  hooks.observers.RunEnded();

  RunReport report;
  if (recorder) report.results_failure = recorder->Failure();
  if (tracing_ && tracing_->Failed() && !trace_failure_told_) {
    trace_failure_told_ = true;
    report.trace_failure = kTraceIncomplete;
  }
  return report;
}

}  // namespace maskcheck
