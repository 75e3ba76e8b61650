// The exit status of a batch run, from the verdicts the run decided and what
// else went wrong.
#pragma once

#include "measurement/pass_outcome.h"

namespace maskcheck {

inline constexpr int kExitAllPass = 0;
inline constexpr int kExitSomeFail = 1;    // a "Fail" and no "Error"
inline constexpr int kExitError = 2;       // an "Error", no pass, or a lost output
inline constexpr int kExitUsage = 64;      // the command line is wrong
inline constexpr int kExitNoDriver = 69;   // the driver cannot be loaded or used
inline constexpr int kExitCantWrite = 73;  // the results or trace file cannot be opened

// What the passes of a run came to.
struct BatchTally {
  int passes_made = 0;
  bool any_fail = false;
  bool any_error = false;

  void Count(const PassOutcome& outcome) {
    ++passes_made;
    any_fail = any_fail || outcome.verdict == Verdict::Fail;
    any_error = any_error || outcome.verdict == Verdict::Error;
  }
};

// 128 + the signal when the run was interrupted (130 SIGINT, 143 SIGTERM);
// else 2 when an output was lost, an "Error" was logged or no pass made;
// else 1 for a "Fail", 0 when every pass was "Pass".
int BatchExitStatus(const BatchTally& tally, bool output_lost, int interrupt_signal);

}  // namespace maskcheck
