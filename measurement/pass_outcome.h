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
  // Empty unless verdict is Error: why, in one short line. The first cause
  // found, in this order, is given:
  //   REASON                                        (a dead-bus call the driver
  //                                                  explained: "adapter link lost: ...")
  //   the bus reported no listener at address 8     (a call reported ENOL)
  //   no GPIB driver or board (EDVR)                (or ENEB)
  //   a bus call failed in the setup: CALL
  //   no reply to "*ESR?" after the setup           (no usable reply)
  //   the analyzer refused a setting (ESR N)        (bit 5 or 4 after the setup)
  //   a bus call failed in the reference step: CALL
  //   peak level unreadable                         ("ML?" had no usable reply)
  //   peak level L dBm at or above the reference level R dBm: the peak was
  //     not measured, the mask's reference cannot be trusted
  //   unknown trace calculation "TEXT": no sweep was made
  //   no reply to "*ESR?" after the averaging settings
  //   the analyzer refused a setting (ESR N)        (bit 5 or 4 after "AG n")
  //   sweep count out of range                      (Max Hold below 1 or above 32767)
  //   a bus call failed: CALL                       (a call of this pass)
  //   averaging did not end within 10 s
  //   averaging ended with an analyzer error        (or "*ESR?" unreadable)
  //   no reply to "PFJ?"
  //   judgement 4 (no valid judgement)
  //   judgement N (not a verdict)                   (N the reply's number)
  // CALL names the first failed call and iberr: `ibwrt "TS" (EABO)`,
  // `ibrd after "PFJ?" (EABO)`, `ibdev (ENEB)`.
  std::string reason;
};

}  // namespace maskcheck
