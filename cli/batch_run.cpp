// RunBatch: the console, the tally and the picture as observers of the run,
// then what was lost worded on standard error.
#include "batch_run.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "batch_console.h"
#include "batch_exit.h"
#include "batch_signals.h"
#include "paths/path_bytes.h"

namespace maskcheck {

namespace {

std::string FileName(const QString& path) {
  return LocalBytes(path);
}

// The console's and the exit status's share of the run.
class BatchObserver final : public RunObserver {
 public:
  BatchObserver(BatchProgress& progress, BatchTally& tally, ScreenPicture* picture)
      : progress_(progress), tally_(tally), picture_(picture) {}
  void PassStarted(int pass, int passes) override { progress_.PassStarted(pass, passes); }
  void PassEnded(const PassOutcome& outcome) override {
    if (picture_ != nullptr) picture_->PassEnded();
    tally_.Count(outcome);
  }

 private:
  BatchProgress& progress_;
  BatchTally& tally_;
  ScreenPicture* picture_;
};

}  // namespace

void PrintBatchError(const std::string& text) {
  std::fprintf(stderr, "maskcheck: %s\n", text.c_str());
}

int RunBatch(RunSession& session, const MaskSettings& settings, ScreenSnapshotFn snapshot,
             const QString& screenshot_file) {
  std::optional<ScreenPicture> picture;
  if (!screenshot_file.isEmpty()) picture.emplace(snapshot);

  BatchProgress progress(STDERR_FILENO, ProgressBarWanted(STDERR_FILENO));
  const bool log_on_terminal = ::isatty(STDOUT_FILENO) == 1;
  StreamLog log(STDOUT_FILENO, log_on_terminal, [&progress, log_on_terminal] {
    if (log_on_terminal) progress.Hide();
  });
  BatchTally tally;
  BatchObserver observer(progress, tally, picture ? &*picture : nullptr);
  session.AddObserver(observer);

  // A signal that came before the run sends nothing at all.
  RunReport report;
  if (InterruptSignal() == 0) {
    report = session.Run(settings, log, {[] {}, [] { return InterruptSignal() != 0; }});
  }
  progress.Hide();
  session.RemoveObserver(observer);  // the session outlives this run

  bool output_lost = false;
  if (!report.results_failure.empty()) {
    PrintBatchError(report.results_failure);
    output_lost = true;
  }
  if (!log.Failure().empty()) {
    PrintBatchError("the log could not be written to standard output: " + log.Failure());
    output_lost = true;
  }
  QString why;
  if (picture && !picture->Save(screenshot_file, kScreenSize, 1.0, &why,
                                [] { return InterruptSignal() != 0; })) {
    PrintBatchError("the screenshot file \"" + FileName(screenshot_file) +
                    "\" cannot be written: " + LocalBytes(why));
    output_lost = true;
  }
  if (!report.trace_failure.empty()) {
    PrintBatchError(report.trace_failure);
    output_lost = true;
  }
  const int status = BatchExitStatus(tally, output_lost, InterruptSignal());
  EndByInterruptSignal();  // a shell loop stops as after any Ctrl+C
  return status;
}

}  // namespace maskcheck
