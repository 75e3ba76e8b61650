// Test helper: drives the analyzer model directly on a simulated time line,
// as the driver does (a message waits while a "TS" sweep holds off the bus),
// with the command streams the program sends for each standard.
#pragma once

#include <string>
#include <vector>

#include "sim/analyzer.h"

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

enum class Standard { k11a, k11b };

// The setup the program sends with its start-up settings (802.11a) or with
// 802.11b on channel 1; `reference` is "ABS" (peak) or "DL" (channel power).
inline std::vector<std::string> SetupStream(Standard standard, const std::string& reference,
                                            const std::string& att = "30") {
  const bool a = standard == Standard::k11a;
  std::vector<std::string> s = {"IP",
                                "SI",
                                a ? "CF 5005MZ" : "CF  2412MZ",
                                "SP 80MZ",
                                "RL 10DB",
                                "AT " + att + "DB",
                                "RB 100KZ",
                                a ? "VB 30KZ" : "VB 100KZ",
                                a ? "SW 0.5SC" : "SW 1SC",
                                "DET POS",
                                "LIMPOS CENT",
                                "LARNG BELOW",
                                "LIMAPOS " + reference,
                                "LMTADELF",
                                "WDX 16.6MZ"};
  const std::vector<std::string> mask_a = {"LMTAINF -40MZ, -40DB", "LMTAINF -30MZ, -40DB",
                                           "LMTAINF -20MZ, -28DB", "LMTAINF -11MZ, -20DB",
                                           "LMTAINF -9MZ, 0DB",    "LMTAINF 9MZ, 0DB",
                                           "LMTAINF 11MZ, -20DB",  "LMTAINF 20MZ, -28DB",
                                           "LMTAINF 30MZ, -40DB",  "LMTAINF 40MZ, -40DB"};
  const std::vector<std::string> mask_b = {"LMTAINF -40MZ, -50DB", "LMTAINF -22MZ, -50DB",
                                           "LMTAINF -22MZ, -30DB", "LMTAINF -11MZ, -30DB",
                                           "LMTAINF -11MZ, 0DB",   "LMTAINF 11MZ, 0DB",
                                           "LMTAINF 11MZ, -30DB",  "LMTAINF 22MZ, -30DB",
                                           "LMTAINF 22MZ, -50DB",  "LMTAINF 40MZ, -50DB"};
  const auto& mask = a ? mask_a : mask_b;
  s.insert(s.end(), mask.begin(), mask.end());
  return s;
}

enum class Calc { kWrite, kMaxHold, kAverage };

// The reference, one pass with `calc` over 3 sweeps, and the judgement.
// Returns the "PFJ?" reply as a number (-1 when it is not one).
inline int RunPass(AnalyzerDriver& d, bool peak_reference, Calc calc) {
  d.Write("PWCHON");
  if (peak_reference) {
    d.Write("TS");
    d.Write("PS");
    const double level = std::stod(d.Query("ML?")) + 1.0;
    d.Write("LIMAS ON");
    d.Write("LIMASFT" + std::to_string(level) + "DB");
    d.Write("LMTA ON");
  } else {
    d.Write("LMTA ON");
    d.Write("TS");
  }
  d.Write("PFC ON");
  switch (calc) {
    case Calc::kWrite:
      d.Write("TS");
      break;
    case Calc::kMaxHold:
      d.WriteAll({"CALCA MAX", "TS", "TS", "TS"});
      break;
    case Calc::kAverage:
      d.WriteAll({"CALCA AVG", "AG 3", "AGC", "AGSGL", "AAVG ON", "CONTS"});
      d.Wait(10.0);
      break;
  }
  const std::string reply = d.Query("PFJ?");
  try {
    return std::stoi(reply);
  } catch (...) {
    return -1;
  }
}

}  // namespace gpibsim::testing
