// Test helper: drives the analyzer model directly on a simulated time line,
// as the driver does (a message waits while a "TS" sweep holds off the bus).
// Whole runs of the program go through in_process_driver.h instead.
#pragma once

#include <string>
#include <vector>

#include "sim/model/analyzer.h"

namespace gpibsim::testing {

class AnalyzerDriver {
 public:
  explicit AnalyzerDriver(const SimOptions& options = {}) : analyzer_(0.0) {
    analyzer_.Configure(options);
  }

  // One message, taken once the analyzer is ready; 100 us of bus time each.
  void Write(const std::string& message) {
    now_ = std::max(now_, analyzer_.BusyUntil());
    analyzer_.AdvanceTo(now_);
    analyzer_.Execute(message, now_);
    now_ += 100e-6;
  }

  // The whole pending reply ("" when there is none).
  std::string Read() {
    now_ = std::max(now_, analyzer_.BusyUntil());
    analyzer_.AdvanceTo(now_);
    std::string out(256, '\0');
    bool ended = false;
    out.resize(analyzer_.ReadOutput(out.data(), out.size(), &ended));
    return out;
  }

  std::string Query(const std::string& message) {
    Write(message);
    return Read();
  }

  void WriteAll(const std::vector<std::string>& messages) {
    for (const auto& m : messages) Write(m);
  }

  void Wait(double seconds) {
    now_ += seconds;
    analyzer_.AdvanceTo(now_);
  }

  // Reads and clears the ESR through the model's own query.
  int Esr() { return std::stoi(Query("*ESR?")); }

  Analyzer& Model() { return analyzer_; }
  double Now() const { return now_; }

 private:
  Analyzer analyzer_;
  double now_ = 0.0;
};

}  // namespace gpibsim::testing
