// Runs that the window and the batch program must both make the same way:
// the settings of each as batch options and as the window edits an operator
// would make, and the one expected bus stream and log for both.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace maskcheck::testing {

using Lines = std::vector<std::string>;

// One operator action on a control of the main window: `text` typed into a
// box over what it held, or a click when `text` is empty.
struct WindowEdit {
  std::string control;
  std::string text;
};

struct SharedRun {
  std::string name;
  Lines batch_args;
  std::vector<WindowEdit> window_edits;
  // The writes after the open. "LIMASFT*" stands for the peak shift, which
  // depends on the measured level; "*STB?+" for one or more status polls.
  Lines writes;
  // The log lines under the header line.
  Lines log;
};

inline const char* const kLogHeaderStart = "Transmit Spectrum Mask check  ";

inline Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Lines Mask11a() {
  return {"LMTAINF -40MZ, -40DB", "LMTAINF -30MZ, -40DB", "LMTAINF -20MZ, -28DB",
          "LMTAINF -11MZ, -20DB", "LMTAINF -9MZ, 0DB",    "LMTAINF 9MZ, 0DB",
          "LMTAINF 11MZ, -20DB",  "LMTAINF 20MZ, -28DB",  "LMTAINF 30MZ, -40DB",
          "LMTAINF 40MZ, -40DB"};
}
inline Lines Mask11b() {
  return {"LMTAINF -40MZ, -50DB", "LMTAINF -22MZ, -50DB", "LMTAINF -22MZ, -30DB",
          "LMTAINF -11MZ, -30DB", "LMTAINF -11MZ, 0DB",   "LMTAINF 11MZ, 0DB",
          "LMTAINF 11MZ, -30DB",  "LMTAINF 22MZ, -30DB",  "LMTAINF 22MZ, -50DB",
          "LMTAINF 40MZ, -50DB"};
}

// The setup writes: "*CLS", up to the limit-line reference (`limapos`),
// the mask, then the "*ESR?" query.
inline Lines SetupWrites(const Lines& frequency_to_detector, const std::string& limapos,
                         const Lines& mask) {
  return Lines{"*CLS", "IP", "SI"} + frequency_to_detector +
         Lines{"LIMPOS CENT", "LARNG BELOW", limapos, "LMTADELF", "WDX 16.6MZ"} + mask +
         Lines{"*ESR?"};
}

inline const Lines kPeakOpening = {"PWCHON",   "TS",       "PS",      "ML?",
                                   "LIMAS ON", "LIMASFT*", "LMTA ON", "PFC ON"};
inline const Lines kChPowerOpening = {"PWCHON", "LMTA ON", "TS", "PFC ON"};
inline const Lines kClosing = {"PFC OFF", "LMTA OFF", "PWCHOFF", "CONTS"};
inline const Lines kWritePass = {"TS", "PFJ?", "CALCA WRITE"};

inline Lines Repeat(const Lines& block, int n) {
  Lines all;
  for (int i = 0; i < n; ++i) all = all + block;
  return all;
}

inline const std::vector<SharedRun>& SharedRuns() {
  static const std::vector<SharedRun> runs = {
      {"start-up values",
       {},
       {},
       SetupWrites({"CF 5005MZ", "SP 80MZ", "RL 10DB", "AT 30DB", "RB 100KZ", "VB 30KZ", "SW 0.5SC",
                    "DET POS"},
                   "LIMAPOS ABS", Mask11a()) +
           kPeakOpening + kWritePass + kClosing,
       {" 1 times        Pass"}},
      // The standard's presets, then the channel, then the explicit RBW.
      {"802.11b channel 6, channel power, two passes",
       {"--standard", "11b", "--channel", "6", "--reference", "chpower", "--times", "2", "--span",
        "60", "--rbw", "300"},
       {{"standard11bBox", ""},
        {"channelEdit", "6"},
        {"chPowerButton", ""},
        {"passesEdit", "2"},
        {"spanEdit", "60"},
        {"rbwEdit", "300"}},
       SetupWrites({"CF  2437MZ", "SP 60MZ", "RL 10DB", "AT 30DB", "RB 300KZ", "VB 100KZ", "SW 1SC",
                    "DET POS"},
                   "LIMAPOS DL", Mask11b()) +
           kChPowerOpening + Repeat(kWritePass, 2) + kClosing,
       {" 1 times        Pass", " 2 times        Pass"}},
      // The typed centre frequency wins over the channel's.
      {"averaging over an explicit centre frequency",
       {"--trace-calc", "Average", "--sweeps", "4", "--channel", "3", "--cf", "5012", "--detector",
        "Sample", "--att", "20", "--ref-level", "5"},
       {{"channelEdit", "3"},
        {"centerFrequencyEdit", "5012"},
        {"traceCalcCombo", "Average"},
        {"sweepCountEdit", "4"},
        {"detectorCombo", "Sample"},
        {"attenuatorCombo", "20"},
        {"refLevelEdit", "5"}},
       SetupWrites({"CF 5012MZ", "SP 80MZ", "RL 5DB", "AT 20DB", "RB 100KZ", "VB 30KZ", "SW 0.5SC",
                    "DET SMP"},
                   "LIMAPOS ABS", Mask11a()) +
           kPeakOpening +
           Lines{"CALCA AVG", "AG 4", "AGC", "AGSGL", "AAVG ON", "*ESR?", "*CLS", "OPR 256",
                 "*SRE 160", "CONTS", "*STB?+", "PFJ?", "CALCA WRITE"} +
           kClosing,
       {" 1 times        Pass"}},
      // The standard already shown changes nothing; the channel typed again
      // rewrites the centre frequency in the channel's form.
      {"max hold on the channel typed again",
       {"--standard", "11a", "--channel", "1", "--vbw", "10", "--trace-calc", "Max Hold",
        "--sweeps", "2"},
       {{"channelEdit", "1"},
        {"vbwEdit", "10"},
        {"traceCalcCombo", "Max Hold"},
        {"sweepCountEdit", "2"}},
       SetupWrites({"CF  5005MZ", "SP 80MZ", "RL 10DB", "AT 30DB", "RB 100KZ", "VB 10KZ",
                    "SW 0.5SC", "DET POS"},
                   "LIMAPOS ABS", Mask11a()) +
           kPeakOpening + Lines{"CALCA MAX", "TS", "TS", "PFJ?", "CALCA WRITE"} + kClosing,
       {" 1 times        Pass"}},
  };
  return runs;
}

// Whether `actual` is the stream `expected` describes; `why` says where it
// departs.
inline bool WritesMatch(const Lines& expected, const Lines& actual, std::string& why) {
  std::size_t a = 0;
  for (std::size_t e = 0; e < expected.size(); ++e) {
    const std::string& want = expected[e];
    const std::string at = "write #" + std::to_string(a) + ": expected \"" + want + "\", got \"" +
                           (a < actual.size() ? actual[a] : "(end)") + "\"";
    if (want.size() > 1 && want.back() == '+') {
      const std::string poll = want.substr(0, want.size() - 1);
      if (a >= actual.size() || actual[a] != poll) return why = at, false;
      while (a < actual.size() && actual[a] == poll) ++a;
      continue;
    }
    if (a >= actual.size()) return why = at, false;
    const bool prefix = want.back() == '*';
    const std::string stem = prefix ? want.substr(0, want.size() - 1) : want;
    const bool ok = prefix ? actual[a].rfind(stem, 0) == 0 && actual[a].size() > stem.size()
                           : actual[a] == want;
    if (!ok) return why = at, false;
    ++a;
  }
  if (a != actual.size()) {
    why = "more writes than expected, from #" + std::to_string(a) + ": \"" + actual[a] + "\"";
    return false;
  }
  return true;
}

}  // namespace maskcheck::testing
