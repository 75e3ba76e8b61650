// The id that links the rows of one run, so that the rows of stations that
// share a results file can be told apart.
#pragma once

#include <string>

namespace maskcheck {

// 16 random hexadecimal digits, new for each call.
std::string NewRunId();

}  // namespace maskcheck
