// The outcome of one measurement pass as the run decided it: the verdict
// word that goes into the log and, for an "Error", why in plain words.
// Whatever records a run (the results file, the batch exit status) takes
// the verdict and the reason from here rather than judging again.
#pragma once

#include <string>

namespace maskcheck {

enum class Verdict { Pass, Fail, Error };

// "Pass", "Fail" or "Error", as logged.
inline const char* VerdictWord(Verdict v) {
  switch (v) {
    case Verdict::Pass:
      return "Pass";
    case Verdict::Fail:
      return "Fail";
    case Verdict::Error:
      break;
  }
  return "Error";
}

struct PassOutcome {
  int pass = 0;    // 1-based number of this pass
  int passes = 0;  // passes the run was asked for
  Verdict verdict = Verdict::Error;
  // Empty unless verdict is Error: a short reason, for example
  // `no reply to "PFJ?"` or `a bus call failed: ibwrt "TS" (EABO)`.
  std::string reason;
};

}  // namespace maskcheck
