// Reading the bus trace of a GpibDevice back: one tab-separated line per
// driver call (time, call, arguments, then the status fields).
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace maskcheck::testing {

struct TraceLine {
  std::string call;  // "ibwrt", "ibonl", ...
  std::string args;  // the written text, or the call's arguments
};

inline std::vector<TraceLine> ParseTrace(const std::string& trace) {
  std::vector<TraceLine> lines;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream fields_in(line);
    for (std::string field; std::getline(fields_in, field, '\t');) fields.push_back(field);
    if (fields.size() >= 3) lines.push_back({fields[1], fields[2]});
  }
  return lines;
}

// The texts written to the analyzer, in order.
inline std::vector<std::string> Writes(const std::string& trace) {
  std::vector<std::string> writes;
  for (const TraceLine& line : ParseTrace(trace)) {
    if (line.call == "ibwrt") writes.push_back(line.args);
  }
  return writes;
}

}  // namespace maskcheck::testing
