// The bus trace of whole runs on the simulated analyzer: every driver call of
// the program in order, with the status the simulated driver gave each one.
#include <gtest/gtest.h>

#include <regex>

#include "support/e2e_harness.h"

namespace gpibsim::e2e {
namespace {

using maskcheck::MaskSettings;

// Call name and written or read text of every line.
std::vector<std::string> Stream(const std::vector<TraceLine>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.call + " " + l.args);
  return out;
}

// The setup's writes, "*CLS" first, without the closing "*ESR?".
std::vector<std::string> Setup11a() {
  return {"ibwrt *CLS",
          "ibwrt IP",
          "ibwrt SI",
          "ibwrt CF 5005MZ",
          "ibwrt SP 80MZ",
          "ibwrt RL 10DB",
          "ibwrt AT 30DB",
          "ibwrt RB 100KZ",
          "ibwrt VB 30KZ",
          "ibwrt SW 0.5SC",
          "ibwrt DET POS",
          "ibwrt LIMPOS CENT",
          "ibwrt LARNG BELOW",
          "ibwrt LIMAPOS ABS",
          "ibwrt LMTADELF",
          "ibwrt WDX 16.6MZ",
          "ibwrt LMTAINF -40MZ, -40DB",
          "ibwrt LMTAINF -30MZ, -40DB",
          "ibwrt LMTAINF -20MZ, -28DB",
          "ibwrt LMTAINF -11MZ, -20DB",
          "ibwrt LMTAINF -9MZ, 0DB",
          "ibwrt LMTAINF 9MZ, 0DB",
          "ibwrt LMTAINF 11MZ, -20DB",
          "ibwrt LMTAINF 20MZ, -28DB",
          "ibwrt LMTAINF 30MZ, -40DB",
          "ibwrt LMTAINF 40MZ, -40DB"};
}

TEST(BusTrace, PeakWriteRunShowsTheFullCommandStream) {
  const RunResult r = MeasureRunDlopen(MaskSettings{}, SimEnv{});
  ASSERT_EQ(r.verdicts, std::vector<std::string>{"Pass"}) << r.log;
  std::vector<TraceLine> lines = ParseTrace(r.trace);
  // Registration first (no status columns of its own matter here).
  ASSERT_FALSE(lines.empty());
  while (!lines.empty() && lines.front().call.find("Gpib") != std::string::npos) {
    lines.erase(lines.begin());
  }
  std::vector<std::string> expected = {"ibdev 0 8 0 13 1 0 -> 16"};
  for (const auto& s : Setup11a()) expected.push_back(s);
  for (const char* s :
       {"ibwrt *ESR?", "ibrd 0\\n", "ibwrt PWCHON", "ibwrt TS", "ibwrt PS", "ibwrt ML?"}) {
    expected.push_back(s);
  }
  ASSERT_GT(lines.size(), expected.size() + 2);
  // The marker level and the shift made from it.
  const std::string level = lines[expected.size()].args;
  EXPECT_TRUE(std::regex_match(level, std::regex(R"(-?\d+\.\d\d\\n)"))) << level;
  const double shift = std::stod(level) + 1;
  char shift_text[64];
  std::snprintf(shift_text, sizeof shift_text, "%.15g", shift);
  expected.push_back("ibrd " + level);
  const std::vector<std::string> rest = {
      "ibwrt LIMAS ON", "ibwrt LIMASFT" + std::string(shift_text) + "DB",
      "ibwrt LMTA ON",  "ibwrt PFC ON",
      "ibwrt TS",       "ibwrt PFJ?",
      "ibrd 0\\n",      "ibwrt CALCA WRITE",
      "ibwrt PFC OFF",  "ibwrt LMTA OFF",
      "ibwrt PWCHOFF",  "ibwrt CONTS",
      "ibonl 16 0",     "ibonl 0 0"};
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(Stream(lines), expected);
  for (const auto& l : lines) {
    if (l.call == "ibrd") {
      EXPECT_EQ(l.ibsta, "0x2100") << "END on the reply's last byte";
    } else if (l.call == "ibwrt") {
      EXPECT_EQ(l.ibsta, "0x2100") << "END: the last byte went with EOI";
    } else {
      EXPECT_EQ(l.ibsta, "0x0100") << l.call << " " << l.args;
    }
    EXPECT_EQ(l.iberr, "0");
  }
}

TEST(BusTrace, AverageRunPollsTheStatusByteUntilTheOperationEvent) {
  MaskSettings s;
  s.TRC = "Average";
  const RunResult r = MeasureRun(s, SimEnv{});
  ASSERT_EQ(r.verdicts, std::vector<std::string>{"Pass"}) << r.log;
  const std::vector<std::string> stream = Stream(ParseTrace(r.trace));
  const auto conts = std::find(stream.begin(), stream.end(), "ibwrt CONTS");
  ASSERT_NE(conts, stream.end());
  // Armed before the average starts.
  const std::vector<std::string> head(conts - 10, conts + 1);
  EXPECT_EQ(head,
            (std::vector<std::string>{"ibwrt CALCA AVG", "ibwrt AG 3", "ibwrt AGC", "ibwrt AGSGL",
                                      "ibwrt AAVG ON", "ibwrt *ESR?", "ibrd 0\\n", "ibwrt *CLS",
                                      "ibwrt OPR 256", "ibwrt *SRE 160", "ibwrt CONTS"}));
  // Polls: "*STB?" and a reply each; 0 until the third sweep ends, then 192
  // (operation summary and MSS), and no "*ESR?".
  int polls = 0;
  std::string last;
  for (auto it = conts + 1; it != stream.end() && *it != "ibwrt PFJ?"; ++it) {
    if (*it == "ibwrt *STB?") {
      ++polls;
      ++it;
      ASSERT_NE(it, stream.end());
      last = *it;
      if (last != "ibrd 192\\n") {
        EXPECT_EQ(last, "ibrd 0\\n");
      }
    } else {
      ADD_FAILURE() << "unexpected " << *it;
    }
  }
  EXPECT_EQ(last, "ibrd 192\\n");
  EXPECT_GE(polls, 2) << "three sweeps of 5 ms against 0.1 ms polls";
}

// Nothing listens: the setup's writes fail with ENOL at once, and after
// them the run makes no call for its reference or passes (nor the
// "*ESR?" query), only its closing commands and the offline calls.
TEST(BusTrace, AbsentAnalyzerEndsTheRunAfterTheSetupWithoutReads) {
  MaskSettings s;
  s.MeasTimes = "5";
  const RunResult r = MeasureRun(s, SimEnv{"compliant", "absent", ""});
  std::vector<std::string> writes;
  int reads = 0;
  for (const auto& l : ParseTrace(r.trace)) {
    if (l.call == "ibwrt") {
      writes.push_back(l.args);
      EXPECT_EQ(l.ibsta, "0x8100");
      EXPECT_EQ(l.iberr, "2");
      EXPECT_EQ(l.ibcnt, "0");
    } else if (l.call == "ibrd") {
      ++reads;
    }
  }
  EXPECT_EQ(reads, 0);
  ASSERT_EQ(writes.size(), 26u + 4u);
  EXPECT_EQ(std::vector<std::string>(writes.end() - 4, writes.end()),
            (std::vector<std::string>{"PFC OFF", "LMTA OFF", "PWCHOFF", "CONTS"}));
  EXPECT_EQ(r.verdicts, (std::vector<std::string>(5, "Error")));
}

// The in-process driver stands for the library: the same run gives the same
// calls, texts and status words through both.
TEST(BusTrace, InProcessRunMatchesTheLibraryRun) {
  MaskSettings s;
  s.TRC = "Max Hold";
  const SimEnv env{"failing", "", "77"};
  const auto in_process = ParseTrace(MeasureRun(s, env).trace);
  const auto library = ParseTrace(MeasureRunDlopen(s, env).trace);
  ASSERT_GT(library.size(), 40u);
  ASSERT_EQ(in_process.size(), library.size());
  for (std::size_t i = 0; i < library.size(); ++i) {
    const auto& a = in_process[i];
    const auto& b = library[i];
    EXPECT_EQ(a.call + " " + a.args + " " + a.ibsta + " " + a.iberr + " " + a.ibcnt,
              b.call + " " + b.args + " " + b.ibsta + " " + b.iberr + " " + b.ibcnt)
        << "line " << i;
  }
}

}  // namespace
}  // namespace gpibsim::e2e
