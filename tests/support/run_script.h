// Scripts of whole measurement runs for the scripted driver: the setup,
// the reference steps, passes by trace calculation and the closing commands,
// and a log that keeps the text a run inserts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "measurement/result_log.h"
#include "support/scripted_driver.h"

namespace maskcheck::testing::run_script {

using Steps = std::vector<Step>;

class StringLog final : public ResultLog {
 public:
  void Insert(std::string_view text) override {
    text_ += text;
    ++inserts;
  }
  const std::string& Text() const { return text_; }
  int inserts = 0;

 private:
  std::string text_;
};

inline const std::string kHeader = "\r\nTransmit Spectrum Mask check  12/30/26  04:02:15\r\n";

inline Steps operator+(Steps a, const Steps& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Steps Repeat(const Steps& block, int n) {
  Steps all;
  all.reserve(block.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) all.insert(all.end(), block.begin(), block.end());
  return all;
}

// Reference commands: the peak marker read and shift, or channel power.
inline Steps PeakRef(const std::string& ml_reply = "-23.40\n", const std::string& shift = "-22.4") {
  return {W("PWCHON"),        W("TS"),       W("PS"),
          Q("ML?", ml_reply), W("LIMAS ON"), W("LIMASFT" + shift + "DB"),
          W("LMTA ON"),       W("PFC ON")};
}
inline Steps PeakRefUnread(Step ml) {
  return {W("PWCHON"), W("TS"), W("PS"), std::move(ml), W("LMTA ON"), W("PFC ON")};
}
inline const Steps kChPowerRef = {W("PWCHON"), W("LMTA ON"), W("TS"), W("PFC ON")};
inline const Steps kClose = {W("PFC OFF"), W("LMTA OFF"), W("PWCHOFF"), W("CONTS")};

inline Steps Judge(Step pfj) {
  return {std::move(pfj), W("CALCA WRITE")};
}
inline Steps Judge(const std::string& reply = "0\n") {
  return Judge(Q("PFJ?", reply));
}
inline Steps WritePass(const std::string& reply = "0\n") {
  return Steps{W("TS")} + Judge(reply);
}
inline Steps MaxHoldPass(int sweeps, const std::string& reply = "0\n") {
  return Steps{W("CALCA MAX")} + Repeat({W("TS")}, sweeps) + Judge(reply);
}
// The averaging settings, their event status read, then the wait armed
// before "CONTS" starts the average.
inline Steps AveragePass(const std::string& ag, const Steps& status,
                         const std::string& reply = "0\n") {
  return Steps{W("CALCA AVG"),    W(ag),     W("AGC"),     W("AGSGL"),    W("AAVG ON"),
               Q("*ESR?", "0\n"), W("*CLS"), W("OPR 256"), W("*SRE 160"), W("CONTS")} +
         status + Judge(reply);
}

// The event status read after the setup; 0: every setting was taken.
inline Step EventStatus(const std::string& reply = "0\n") {
  return Q("*ESR?", reply);
}

// The setup of the start-up settings (802.11a, Peak), after the open,
// without its closing "*ESR?".
inline const Steps kSetupCommands = {W("*CLS"),
                                     W("IP"),
                                     W("SI"),
                                     W("CF 5005MZ"),
                                     W("SP 80MZ"),
                                     W("RL 10DB"),
                                     W("AT 30DB"),
                                     W("RB 100KZ"),
                                     W("VB 30KZ"),
                                     W("SW 0.5SC"),
                                     W("DET POS"),
                                     W("LIMPOS CENT"),
                                     W("LARNG BELOW"),
                                     W("LIMAPOS ABS"),
                                     W("LMTADELF"),
                                     W("WDX 16.6MZ"),
                                     W("LMTAINF -40MZ, -40DB"),
                                     W("LMTAINF -30MZ, -40DB"),
                                     W("LMTAINF -20MZ, -28DB"),
                                     W("LMTAINF -11MZ, -20DB"),
                                     W("LMTAINF -9MZ, 0DB"),
                                     W("LMTAINF 9MZ, 0DB"),
                                     W("LMTAINF 11MZ, -20DB"),
                                     W("LMTAINF 20MZ, -28DB"),
                                     W("LMTAINF 30MZ, -40DB"),
                                     W("LMTAINF 40MZ, -40DB")};
// The whole setup: the commands, then the event status of a healthy one.
inline const Steps kSetup = kSetupCommands + Steps{EventStatus()};

}  // namespace maskcheck::testing::run_script
