// Records each pass of a run in the results file: the settings the pass ran
// with and the outcome the run decided for it, one row written before the
// next pass starts, each labelled with the transmitter and the run's id.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "measurement/mask_settings.h"
#include "measurement/run_observer.h"
#include "results_file.h"
#include "results_row.h"

namespace maskcheck {

class ResultsRecorder final : public RunObserver {
 public:
  using WallClock = std::function<std::chrono::system_clock::time_point()>;

  // Takes the settings of the run now, before its setup: the setup sends
  // them once. `settings` must outlive the recorder; its trace calculation
  // and sweep count are read again as each pass starts, as the run does.
  // The rows carry the file's `dut` and a run id new for this recorder.
  ResultsRecorder(
      ResultsFile& file, const MaskSettings& settings,
      WallClock now = [] { return std::chrono::system_clock::now(); });

  // A run's pass starts and ends; add the recorder to the run's observers.
  void PassStarted(int pass, int passes) override;
  void PassEnded(const PassOutcome& outcome) override;

  // Empty while every row was written. After a failed write it says which
  // pass's row was lost and why; the run's later rows are not tried.
  const std::string& Failure() const { return failure_; }

  // The `run` column of this run's rows.
  const std::string& RunId() const { return labels_.run; }

 private:
  ResultsFile& file_;
  const MaskSettings& live_;
  MaskSettings run_;
  WallClock now_;
  RunLabels labels_;
  std::string failure_;
};

}  // namespace maskcheck
