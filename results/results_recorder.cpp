// ResultsRecorder: the run observer that writes the results rows.
#include "results_recorder.h"

#include <utility>

#include "csv_text.h"
#include "results_row.h"
#include "run_id.h"

namespace maskcheck {

ResultsRecorder::ResultsRecorder(ResultsFile& file, const MaskSettings& settings, WallClock now)
    : file_(file),
      live_(settings),
      run_(settings),
      now_(std::move(now)),
      labels_{file.Dut(), NewRunId()} {}

void ResultsRecorder::PassStarted(int /*pass*/, int /*passes*/) {
  run_.TRC = live_.TRC;
  run_.AVT = live_.AVT;
}

void ResultsRecorder::PassEnded(const PassOutcome& outcome) {
  if (!failure_.empty()) return;
  std::string why;
  const std::string record = CsvRecord(ResultsFields(IsoLocalTime(now_()), run_, outcome, labels_));
  if (!file_.Append(record, why)) {
    failure_ = "the row of pass " + std::to_string(outcome.pass) +
               " (and of any later pass of this run) could not be written to the results file \"" +
               file_.Path() + "\": " + why;
  }
}

}  // namespace maskcheck
