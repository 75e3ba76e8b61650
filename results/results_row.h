// The columns of the results file and the row of one pass: when it ended,
// the settings it ran with, its outcome, the transmitter and the run.
#pragma once

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "measurement/mask_settings.h"
#include "measurement/pass_outcome.h"

namespace maskcheck {

// The header row's names, in column order. Later versions add columns only
// at the end, so that a header of the first few columns is still ours.
const std::vector<std::string>& ResultsColumns();

// Local date and time in ISO 8601 with milliseconds and the UTC offset,
// for example "2026-12-30T08:15:02.125+01:00".
std::string IsoLocalTime(std::chrono::system_clock::time_point time);

// What labels every row of a run: the transmitter under test as the
// operator named it (may be empty) and the run's own id.
struct RunLabels {
  std::string dut;
  std::string run;
};

// One pass's fields, in the order of ResultsColumns(). The settings texts
// are those the window held (as typed, or as a rule wrote them).
std::vector<std::string> ResultsFields(const std::string& time, const MaskSettings& settings,
                                       const PassOutcome& outcome, const RunLabels& labels = {});

}  // namespace maskcheck
