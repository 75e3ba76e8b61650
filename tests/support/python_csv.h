// Reading a CSV file back as Python's csv module reads it, so that the
// results file is checked by a reader that is not ours. PYTHON3 and
// CSV_FIELDS_SCRIPT (csv_fields.py) come from the build.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace maskcheck::testing {

using CsvRecords = std::vector<std::vector<std::string>>;

// The records of `path`; no value when it is not valid CSV (or the reader
// could not run).
inline std::optional<CsvRecords> ReadCsvWithPython(const std::string& path) {
  const std::string command =
      std::string("'") + PYTHON3 + "' '" + CSV_FIELDS_SCRIPT + "' '" + path + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  if (::pclose(pipe) != 0) return std::nullopt;

  CsvRecords records;
  std::size_t at = 0;
  while (at < out.size()) {
    const std::size_t end = out.find('\n', at);
    const std::string line = out.substr(at, end - at);
    at = end == std::string::npos ? out.size() : end + 1;
    std::vector<std::string> fields;
    std::size_t f = 0;
    while (f < line.size()) {
      std::size_t next = line.find(' ', f);
      if (next == std::string::npos) next = line.size();
      std::string field;  // "x" and the hex of its bytes
      for (std::size_t i = f + 1; i + 1 < next; i += 2) {
        field += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
      }
      fields.push_back(field);
      f = next + 1;
    }
    records.push_back(fields);
  }
  return records;
}

}  // namespace maskcheck::testing
