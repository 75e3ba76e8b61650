// The columns of the results file and the row of one pass: when it ended,
// the settings it ran with and its outcome.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "measurement/mask_settings.h"
#include "measurement/pass_outcome.h"

namespace maskcheck {

// The header row's names, in column order.
const std::vector<std::string>& ResultsColumns();

// Local date and time in ISO 8601 with the UTC offset, for example
// "2026-12-30T08:15:02+01:00".
std::string IsoLocalTime(std::time_t time);

// One pass's fields, in the order of ResultsColumns(). The settings texts
// are those the window held (as typed, or as a rule wrote them).
std::vector<std::string> ResultsFields(const std::string& time, const MaskSettings& settings,
                                       const PassOutcome& outcome);

}  // namespace maskcheck
