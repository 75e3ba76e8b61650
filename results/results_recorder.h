// Records each pass of a run in the results file: the settings the pass ran
// with and the outcome the run decided for it, one row written before the
// next pass starts.
#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "measurement/mask_settings.h"
#include "measurement/run_observer.h"
#include "results_file.h"

namespace maskcheck {

class ResultsRecorder final : public RunObserver {
 public:
  using WallClock = std::function<std::time_t()>;

  // Takes the settings of the run now, before its setup: the setup sends
  // them once. `settings` must outlive the recorder; its trace calculation
  // and sweep count are read again as each pass starts, as the run does.
  ResultsRecorder(
      ResultsFile& file, const MaskSettings& settings,
      WallClock now = [] { return std::time(nullptr); });

  // A run's pass starts and ends; add the recorder to the run's observers.
  void PassStarted(int pass, int passes) override;
  void PassEnded(const PassOutcome& outcome) override;

  // Empty while every row was written. After a failed write it says which
  // pass's row was lost and why; the run's later rows are not tried.
  const std::string& Failure() const { return failure_; }

 private:
  ResultsFile& file_;
  const MaskSettings& live_;
  MaskSettings run_;
  WallClock now_;
  std::string failure_;
};

}  // namespace maskcheck
