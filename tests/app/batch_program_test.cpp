// maskcheck --batch as a production station runs it: no display, the
// simulated analyzer, the log on standard output, the progress on standard
// error, the verdicts in the exit status, interrupts that still end the run
// cleanly, the results file read back with a CSV reader, and the picture of
// the simulated analyzer's screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "results/csv_text.h"
#include "results/results_row.h"
#include "support/bus_trace.h"
#include "support/python_csv.h"
#include "support/shared_runs.h"

namespace maskcheck::testing {

void PrintTo(const SharedRun& run, std::ostream* os) {
  *os << run.name;
}

namespace {

using ::testing::HasSubstr;
using Records = std::vector<Lines>;

// The scratch folders go when the tests end.
class ScratchFolders : public ::testing::Environment {
 public:
  void TearDown() override {
    for (const std::string& dir : dirs) std::filesystem::remove_all(dir);
  }
  std::set<std::string> dirs;
};
ScratchFolders* const scratch_folders =
    static_cast<ScratchFolders*>(::testing::AddGlobalTestEnvironment(new ScratchFolders));

// A scratch folder of its own for each test.
std::string Scratch(const std::string& file) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  std::replace(name.begin(), name.end(), '/', '_');
  const std::string dir =
      ::testing::TempDir() + "maskcheck-batch-" + std::to_string(::getpid()) + "-" + name;
  ::mkdir(dir.c_str(), 0755);
  scratch_folders->dirs.insert(dir);
  const std::string path = dir + "/" + file;
  if (!file.empty()) ::unlink(path.c_str());
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// A batch run on the simulated analyzer, sped up a hundredfold.
Lines BatchArgs(const Lines& args) {
  return Lines{"--batch", "--simulate"} + args;
}
EnvList SimEnv(EnvList env = {}) {
  env.emplace_back("GPIBSIM_SPEED", "100");
  return env;
}
ChildResult Batch(const Lines& args, const EnvList& env = {}, long file_size_limit = -1) {
  return RunChild(MASKCHECK_PROGRAM, BatchArgs(args), SimEnv(env), file_size_limit);
}

// The log as the window's box holds it, CR LF line ends; the header's date
// and time are checked for their place only.
void ExpectLog(const std::string& out, const Lines& lines) {
  const std::string start = std::string("\r\n") + kLogHeaderStart;
  ASSERT_EQ(out.rfind(start, 0), 0u) << out;
  const std::size_t header_end = out.find("\r\n", start.size());
  ASSERT_NE(header_end, std::string::npos) << out;
  std::string rest;
  for (const std::string& line : lines) rest += line + "\r\n";
  EXPECT_EQ(out.substr(header_end + 2), rest);
}

std::string PlainProgress(int passes) {
  std::string text;
  for (int k = 1; k <= passes; ++k) {
    text += "pass " + std::to_string(k) + " of " + std::to_string(passes) + "\n";
  }
  return text;
}

// The run's last calls: the closing commands, the device and then the board
// taken offline.
void ExpectCleanEnd(const std::string& trace) {
  const std::vector<TraceLine> lines = ParseTrace(trace);
  ASSERT_GE(lines.size(), 6u) << trace;
  Lines tail;
  for (auto it = lines.end() - 6; it != lines.end(); ++it)
    tail.push_back(it->call + " " + it->args);
  EXPECT_THAT(tail, ::testing::ElementsAre("ibwrt PFC OFF", "ibwrt LMTA OFF", "ibwrt PWCHOFF",
                                           "ibwrt CONTS", "ibonl 16 0", "ibonl 0 0"));
}

long CountOf(const Lines& lines, const std::string& text) {
  return std::count(lines.begin(), lines.end(), text);
}

std::optional<Records> ReadCsv(const std::string& path) {
  std::optional<Records> records = ReadCsvWithPython(path);
  if (!records) ADD_FAILURE() << path << " is not valid CSV";
  return records;
}

std::size_t Column(const std::string& name) {
  const Lines& columns = ResultsColumns();
  return static_cast<std::size_t>(std::find(columns.begin(), columns.end(), name) -
                                  columns.begin());
}

// ---------------------------------------------------------------------------

class BatchSharedRun : public ::testing::TestWithParam<SharedRun> {};

// Same stream and log as the window for the same settings (the window's half
// is in the window tests), with the progress as plain lines; under a locale
// with a decimal comma as well.
TEST_P(BatchSharedRun, SameStreamAndLogAsTheWindow) {
  const SharedRun& run = GetParam();
  for (const EnvList& env : {EnvList{}, EnvList{{"LC_ALL", "de_DE.UTF-8"}}}) {
    SCOPED_TRACE(env.empty() ? "C locale" : "de_DE.UTF-8");
    const std::string trace = Scratch("trace.txt");
    const ChildResult r = Batch(run.batch_args + Lines{"--trace", trace}, env);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::string why;
    EXPECT_TRUE(WritesMatch(run.writes, Writes(ReadFile(trace)), why)) << why;
    ExpectLog(r.out, run.log);
    EXPECT_EQ(r.err, PlainProgress(static_cast<int>(run.log.size())));
    ExpectCleanEnd(ReadFile(trace));
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, BatchSharedRun, ::testing::ValuesIn(SharedRuns()),
                         [](const auto& info) {
                           std::string name;
                           for (char c : info.param.name) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

// Through the adapter emulator on TCP: the same stream as through the
// driver library.
TEST(BatchProgram, ThroughTheAdapterEmulator) {
  Child adapter(GPIB_ADAPTER_SIM, {"--tcp", "0"}, SimEnv());
  ASSERT_TRUE(adapter.WaitForOut("\n", 30));
  const std::string port = adapter.Out().substr(0, adapter.Out().find('\n'));
  const SharedRun& run = SharedRuns().front();
  const std::string trace = Scratch("trace.txt");
  const ChildResult r =
      RunChild(MASKCHECK_PROGRAM, Lines{"--batch", "--adapter", port, "--trace", trace}, SimEnv());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::string why;
  EXPECT_TRUE(WritesMatch(run.writes, Writes(ReadFile(trace)), why)) << why;
  ExpectLog(r.out, run.log);
  ExpectCleanEnd(ReadFile(trace));
}

TEST(BatchProgram, ExitStatusFollowsTheVerdicts) {
  struct Case {
    const char* name;
    Lines args;
    EnvList env;
    int status;
    Lines log;
  };
  const std::vector<Case> cases = {
      {"compliant, three passes",
       {"--times", "3"},
       {},
       0,
       {" 1 times        Pass", " 2 times        Pass", " 3 times        Pass"}},
      {"failing transmitter",
       {"--times", "2"},
       {{"GPIBSIM_DUT", "failing"}},
       1,
       {" 1 times        Fail", " 2 times        Fail"}},
      {"absent analyzer", {}, {{"GPIBSIM_FAULTS", "absent"}}, 2, {" 1 times        Error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildResult r = Batch(c.args, c.env);
    EXPECT_EQ(r.exit_code, c.status) << r.err;
    ExpectLog(r.out, c.log);
  }
}

TEST(BatchProgram, OptionOrderDoesNotMatter) {
  const Lines one = {"--cf", "2450",  "--channel", "6",       "--standard",
                     "11b",  "--vbw", "30",        "--times", "2"};
  const Lines other = {"--times", "2",         "--standard", "11b",  "--vbw",
                       "30",      "--channel", "6",          "--cf", "2450"};
  Lines writes[2];
  std::string logs[2];
  for (int i = 0; i < 2; ++i) {
    const std::string trace = Scratch("trace" + std::to_string(i) + ".txt");
    const ChildResult r = Batch((i == 0 ? one : other) + Lines{"--trace", trace});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    writes[i] = Writes(ReadFile(trace));
    logs[i] = r.out.substr(r.out.find("\r\n", 2));
  }
  EXPECT_EQ(writes[0], writes[1]);
  EXPECT_EQ(logs[0], logs[1]);
  EXPECT_EQ(CountOf(writes[0], "CF 2450MZ"), 1);
  EXPECT_EQ(CountOf(writes[0], "VB 30KZ"), 1);
  EXPECT_EQ(CountOf(writes[0], "SW 1SC"), 1);
}

// A usage error sends nothing: the trace file is not even made. Settings
// values that cannot mean a setting are usage errors, and so is an option
// given where a value belongs.
TEST(BatchProgram, UsageErrors) {
  const std::vector<Lines> cases = {
      {"--standard", "11g"},
      {"--reference", "maximum"},
      {"--standard", "11A"},
      {"--bogus"},
      {"--times"},
      {"stray"},
      {"--driver", "other.so"},
      {"--results="},
      {"--times", "0"},
      {"--times", "-1"},
      {"--times", "1e9"},
      {"--times", "nan"},
      {"--times", ""},
      {"--cf", "5O05"},
      {"--channel", "abc"},
      {"--detector", "posi peak"},
      {"--trace-calc", "hold"},
      {"--trace-calc", "Average", "--sweeps", "1000"},
      {"--sweeps", "abc"},
      {"--batch=1"},
      {"--times", "--simulate"},
      {"--dut"},
  };
  for (const Lines& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const std::string trace = Scratch("trace.txt");
    const ChildResult r = Batch(args + Lines{"--trace", trace});
    EXPECT_EQ(r.exit_code, 64);
    EXPECT_EQ(r.err.rfind("maskcheck: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(Exists(trace));
  }
}

// The accepted spellings of the lists reach the analyzer as the window's
// texts would: the same commands.
TEST(BatchProgram, ListSpellingsSendTheWindowsCommands) {
  struct Case {
    Lines args;
    std::string write;
    long count;
  };
  const std::vector<Case> cases = {
      {{"--trace-calc", "max hold", "--sweeps", "3"}, "CALCA MAX", 1},
      {{"--trace-calc", "max-hold", "--sweeps", "3"}, "TS", 4},
      {{"--trace-calc", "AVG", "--sweeps", "4"}, "AG 4", 1},
      {{"--detector", "sample"}, "DET SMP", 1},
      {{"--detector", "pos"}, "DET POS", 1},
      {{"--detector", "NORMAL"}, "DET NRM", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const std::string trace = Scratch("trace.txt");
    const ChildResult r = Batch(c.args + Lines{"--trace", trace});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(CountOf(Writes(ReadFile(trace)), c.write), c.count) << ReadFile(trace);
  }
}

// Help, also Qt's own options with it, ends the batch run before anything
// is opened or sent: no trace file, no bus call.
TEST(BatchProgram, HelpNeverMeasures) {
  for (const char* help : {"--help", "--help-all", "-h"}) {
    SCOPED_TRACE(help);
    const std::string trace = Scratch("trace.txt");
    const std::string results = Scratch("results.csv");
    const ChildResult r = Batch({"--trace", trace, "--results", results, help});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("--trace-calc <name>"));
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(Exists(trace));
    EXPECT_FALSE(Exists(results));
  }
  const ChildResult all = Batch({"--help-all"});
  EXPECT_THAT(all.out, HasSubstr("--help-all"));
  EXPECT_THAT(all.out, HasSubstr("--qmljsdebugger"));  // Qt's own options
}

TEST(BatchProgram, HelpListsTheSettingsOptions) {
  const ChildResult r = RunChild(MASKCHECK_PROGRAM, {"--batch", "--help"});
  EXPECT_EQ(r.exit_code, 0);
  for (const char* option : {"--standard <11a|11b>",
                             "--channel",
                             "--cf",
                             "--span",
                             "--ref-level",
                             "--att",
                             "--rbw",
                             "--vbw",
                             "--detector",
                             "--trace-calc",
                             "--sweeps",
                             "--reference <peak|chpower>",
                             "--times",
                             "--results <file>",
                             "--simulate",
                             "--driver <path>",
                             "--trace <file>",
                             "--dut <text>",
                             "Exit status",
                             " 64 usage error",
                             " 69 ",
                             " 73 ",
                             "SIGHUP"}) {
    EXPECT_THAT(r.out, HasSubstr(option));
  }
}

TEST(BatchProgram, DriverThatCannotBeLoaded) {
  const std::string library = Scratch("libgpib-none.so");
  const ChildResult r = RunChild(MASKCHECK_PROGRAM, {"--batch", "--driver", library}, SimEnv());
  EXPECT_EQ(r.exit_code, 69);
  EXPECT_THAT(r.err, HasSubstr(library));
  EXPECT_EQ(r.out, "");
}

TEST(BatchProgram, TraceFileThatCannotBeWritten) {
  const std::string trace = Scratch("no-such-folder/trace.txt");
  const ChildResult r = Batch({"--trace", trace});
  EXPECT_EQ(r.exit_code, 73);
  EXPECT_EQ(r.err, "maskcheck: the bus trace file \"" + trace +
                       "\" cannot be written: No such file or directory\n");
  EXPECT_EQ(r.out, "");
}

TEST(BatchProgram, RegistrationRefusedOnStderr) {
  const ChildResult r = Batch({}, {{"GPIBSIM_FAULTS", "register=3"}});
  EXPECT_EQ(r.exit_code, 69);
  EXPECT_THAT(r.err, HasSubstr("Unable to register GPIB thread globals. Quitting the Program!"));
  EXPECT_EQ(r.out, "");
}

// An interrupt ends the run after the current pass with the closing
// commands and both offline calls; a second one skips nothing. A read that
// is blocked when the signal comes still waits its whole time-out (10 s at
// a hundredfold speed: 0.1 s) instead of failing early.
TEST(BatchProgram, InterruptEndsTheRunCleanly) {
  struct Case {
    const char* name;
    int signal;
    int signals_sent;
    Lines args;
    EnvList env;
  };
  const std::vector<Case> cases = {
      {"Ctrl+C twice during averaging", SIGINT, 2, {"--trace-calc", "Average"}, {}},
      {"SIGTERM", SIGTERM, 1, {}, {}},
      {"SIGHUP during Max Hold", SIGHUP, 1, {"--trace-calc", "Max Hold", "--sweeps", "3"}, {}},
      {"Ctrl+C during blocked reads", SIGINT, 1, {}, {{"GPIBSIM_FAULTS", "mute"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string trace = Scratch("trace.txt");
    Child child(MASKCHECK_PROGRAM, BatchArgs(c.args + Lines{"--times", "200", "--trace", trace}),
                SimEnv(c.env));
    ASSERT_TRUE(child.WaitForErr("pass 2 of 200\n", 60));
    for (int i = 0; i < c.signals_sent; ++i) child.Signal(c.signal);
    const ChildResult r = child.Finish();
    // Ended by the signal itself once the run has ended cleanly.
    EXPECT_EQ(r.term_signal, c.signal) << r.err;
    EXPECT_EQ(r.exit_code, -1);
    ExpectCleanEnd(ReadFile(trace));

    const Lines writes = Writes(ReadFile(trace));
    const long passes = CountOf(writes, "PFJ?");
    // The signal came during pass 2; a loaded machine may let a pass or two
    // more start before it is delivered.
    EXPECT_GE(passes, 2);
    EXPECT_LE(passes, 20);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), passes + 2) << r.out;
    EXPECT_THAT(r.err, HasSubstr("interrupted"));

    const std::vector<TraceLine> lines = ParseTrace(ReadFile(trace));
    std::istringstream in(ReadFile(trace));
    double previous = 0;
    for (std::string line; std::getline(in, line);) {
      const double at = std::stod(line);
      if (line.find("\tibrd\t") != std::string::npos && line.find("0xC100") != std::string::npos) {
        EXPECT_GE(at - previous, 0.095) << line;
      }
      previous = at;
    }
  }
}

// Ctrl+C during the reference step (its sweep takes half a second at the
// analyzer's own speed) ends the run before its first pass: a Max Hold 20
// run does not make a pass of 20 sweeps first. The closing commands and
// both offline calls follow, and the program ends by the signal.
TEST(BatchProgram, InterruptInTheReferenceStepMakesNoPass) {
  const std::string trace = Scratch("trace.txt");
  Child child(
      MASKCHECK_PROGRAM,
      BatchArgs({"--trace-calc", "Max Hold", "--sweeps", "20", "--times", "3", "--trace", trace}),
      {{"GPIBSIM_SPEED", "1"}});
  // The header goes out once the setup is done, as the reference starts.
  ASSERT_TRUE(child.WaitForOut("Transmit Spectrum Mask check", 60));
  child.Signal(SIGINT);
  const ChildResult r = child.Finish(60);
  EXPECT_EQ(r.term_signal, SIGINT) << r.err;
  const Lines writes = Writes(ReadFile(trace));
  EXPECT_EQ(CountOf(writes, "PFJ?"), 0);
  EXPECT_EQ(CountOf(writes, "CALCA MAX"), 0);
  EXPECT_EQ(r.out.find(" times "), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find("pass 1 of 3"), std::string::npos) << r.err;
  ExpectCleanEnd(ReadFile(trace));
}

// Settings the analyzer refuses (numbers, so that the command line takes
// them) make every pass "Error" with the event status, and the exit status
// is 2; the results file records why.
TEST(BatchResults, RefusedSettingsExitTwo) {
  struct Case {
    Lines args;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {{"--cf", "-5005"}, "the analyzer refused a setting (ESR 16)"},
      {{"--rbw", "0.001"}, "the analyzer refused a setting (ESR 16)"},
      {{"--att", "35"}, "the analyzer refused a setting (ESR 16)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args[1]);
    const std::string file = Scratch("results.csv");
    const ChildResult r = Batch(c.args + Lines{"--times", "2", "--results", file});
    EXPECT_EQ(r.exit_code, 2) << r.err;
    ExpectLog(r.out, {" 1 times        Error", " 2 times        Error"});
    const std::optional<Records> records = ReadCsv(file);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) EXPECT_EQ((*records)[i][Column("reason")], c.reason);
  }
}

// Ctrl+C at a terminal reaches the shell and the run: since the run ends by
// SIGINT (after its closing commands), a shell loop stops instead of
// starting the next run.
TEST(BatchProgram, InterruptStopsAShellLoop) {
  const std::string trace = Scratch("trace.txt");
  const std::string loop =
      "for i in 1 2 3; do \"$0\" --batch --simulate --times 200 --trace \"$1\"; echo \"after $i\"; "
      "done";
  Child shell("/usr/bin/setsid", {"bash", "-c", loop, MASKCHECK_PROGRAM, trace}, SimEnv());
  ASSERT_TRUE(shell.WaitForErr("pass 2 of 200\n", 60));
  shell.SignalGroup(SIGINT);
  const ChildResult r = shell.Finish();
  EXPECT_EQ(r.out.find("after"), std::string::npos) << r.out;
  EXPECT_EQ(r.term_signal, SIGINT);
  ExpectCleanEnd(ReadFile(trace));
}

// Standard descriptors closed at start get /dev/null: the log never lands
// in the results file that would otherwise take descriptor 1.
TEST(BatchProgram, ClosedStandardOutput) {
  const std::string file = Scratch("results.csv");
  const ChildResult r =
      RunChild("/bin/sh",
               {"-c", "exec \"$0\" --batch --simulate --times 2 --results \"$1\" >&-",
                MASKCHECK_PROGRAM, file},
               SimEnv());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::optional<Records> records = ReadCsv(file);
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 3u);
  EXPECT_EQ(records->front(), ResultsColumns());
  EXPECT_THAT(ReadFile(file), ::testing::Not(HasSubstr("times")));
}

// ---------------------------------------------------------------------------
// The results file.

// Five stations start together on one new file: one header between them,
// every row whole, each run's rows under its own id.
TEST(BatchResults, FiveRunsAtOnceOnOneFile) {
  const std::string file = Scratch("shared.csv");
  std::vector<std::unique_ptr<Child>> runs;
  for (int i = 0; i < 5; ++i) {
    runs.push_back(std::make_unique<Child>(
        MASKCHECK_PROGRAM,
        BatchArgs({"--times", "4", "--results", file, "--dut", "TX " + std::to_string(i)}),
        SimEnv()));
  }
  for (auto& run : runs) EXPECT_EQ(run->Finish().exit_code, 0);
  const std::optional<Records> records = ReadCsv(file);
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 21u);
  EXPECT_EQ(records->front(), ResultsColumns());
  std::map<std::string, std::set<std::string>> runs_of_dut;
  for (std::size_t i = 1; i < records->size(); ++i) {
    const Lines& row = (*records)[i];
    ASSERT_EQ(row.size(), ResultsColumns().size()) << i;
    EXPECT_EQ(row[Column("verdict")], "Pass");
    runs_of_dut[row[Column("dut")]].insert(row[Column("run")]);
  }
  ASSERT_EQ(runs_of_dut.size(), 5u);
  std::set<std::string> ids;
  for (const auto& [dut, run_ids] : runs_of_dut) {
    EXPECT_EQ(run_ids.size(), 1u) << dut;
    ids.insert(*run_ids.begin());
  }
  EXPECT_EQ(ids.size(), 5u);
}

// Another table is refused before anything is sent; a last line without
// its line end is mended before the first new row.
TEST(BatchResults, ExistingFileChecked) {
  const std::string header = CsvRecord(ResultsColumns());
  struct Case {
    const char* name;
    std::string before;
    int status;
    std::size_t records;  // afterwards, header included
  };
  const std::vector<Case> cases = {
      {"another tool's table", "serial,result\r\nA1,ok\r\n", 73, 0},
      {"no line end at its end", header.substr(0, header.size() - 2), 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Scratch("results.csv");
    const std::string trace = Scratch("trace.txt");
    std::ofstream(file, std::ios::binary) << c.before;
    const ChildResult r = Batch({"--times", "2", "--results", file, "--trace", trace});
    EXPECT_EQ(r.exit_code, c.status) << r.err;
    if (c.status == 73) {
      EXPECT_EQ(r.err, "maskcheck: the results file \"" + file +
                           "\" does not start with the header row of maskcheck's results (it "
                           "holds another table); choose another file for the results\n");
      EXPECT_EQ(ReadFile(file), c.before);
      EXPECT_FALSE(Exists(trace));
      continue;
    }
    const std::optional<Records> records = ReadCsv(file);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), c.records);
    EXPECT_EQ((*records)[1].size(), ResultsColumns().size());
  }
}

// Output files that could hang the run: a pipe nobody reads (results,
// trace, picture) and the program's own standard output as the results.
// Each refused at once with 73, nothing sent.
TEST(BatchResults, OutputsThatWouldHangOrMix) {
  const std::string fifo = Scratch("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string own = Scratch("own.csv");
  struct Case {
    const char* name;
    std::string command;  // through sh: $0 the program, $1 the fifo, $2 a file
    std::string err;      // its end
  };
  const std::vector<Case> cases = {
      {"results into a pipe nobody reads", "exec \"$0\" --batch --simulate --results \"$1\"",
       "\" cannot be opened for appending: it is a pipe that nobody reads\n"},
      {"trace into a pipe nobody reads", "exec \"$0\" --batch --simulate --trace \"$1\"",
       "\" cannot be written: it is a pipe that nobody reads\n"},
      {"picture into a pipe nobody reads", "exec \"$0\" --batch --simulate --screenshot \"$1\"",
       "\" cannot be written: it is a pipe that nobody reads\n"},
      {"results are standard output", "exec \"$0\" --batch --simulate --results \"$2\" > \"$2\"",
       "\" is this program's standard output; choose another file for the results\n"},
      {"results are /dev/stdout", "exec \"$0\" --batch --simulate --results /dev/stdout",
       "\" is this program's standard output; choose another file for the results\n"},
      {"results are standard error",
       "\"$0\" --batch --simulate --results /dev/stderr 2>\"$2\"; cat \"$2\" >&2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildResult r =
        RunChild("/bin/sh", {"-c", c.command, MASKCHECK_PROGRAM, fifo, own}, SimEnv(), -1, 10);
    if (c.err.empty()) {
      EXPECT_THAT(r.err, HasSubstr("is this program's standard error")) << r.err;
      continue;
    }
    EXPECT_EQ(r.exit_code, 73) << r.err;
    ASSERT_GE(r.err.size(), c.err.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - c.err.size()), c.err) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// Texts a spreadsheet would take for formulas go in as text, the --dut
// text in its column; read back, the apostrophe is there. A signed number
// stays as it is (a reference level the peak stays below).
TEST(BatchResults, FormulaTextsAndTheDutColumn) {
  // The settings options take only what they can mean; the operator's own
  // texts reach the file through --dut.
  struct Case {
    std::string dut, raw, field;
  };
  const std::vector<Case> cases = {
      {"=HYPERLINK(\"x\")", ",\"'=HYPERLINK(\"\"x\"\")\",", "'=HYPERLINK(\"x\")"},
      {"@SUM(A1)", ",\"'@SUM(A1)\",", "'@SUM(A1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dut);
    const std::string file = Scratch("results.csv");
    const ChildResult r = Batch({"--dut", c.dut, "--ref-level", "+20", "--results", file});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_THAT(ReadFile(file), HasSubstr(c.raw));
    const std::optional<Records> records = ReadCsv(file);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[1][Column("dut")], c.field);
    EXPECT_EQ((*records)[1][Column("reference_level_dbm")], "+20");
  }
}

// Paths are the bytes given, even when they are not valid UTF-8; a setting
// text that is not valid UTF-8 is a usage error.
TEST(BatchResults, BytesOfPathsAndTexts) {
  const std::string file = Scratch("results-\xff\xfe.csv");
  const std::string trace = Scratch("trace-\xe9.txt");
  const ChildResult r = Batch({"--results", file, "--trace", trace}, {{"LC_ALL", "C.UTF-8"}});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Exists(file));
  EXPECT_TRUE(Exists(trace));
  ExpectCleanEnd(ReadFile(trace));
  for (const char* option : {"--detector", "--dut"}) {
    const ChildResult bad = Batch({option, "Posi\xff"});
    EXPECT_EQ(bad.exit_code, 64) << option;
    EXPECT_THAT(bad.err, HasSubstr("not valid UTF-8")) << bad.err;
  }
}

TEST(BatchResults, HeaderOnceAcrossTwoRuns) {
  const std::string file = Scratch("results.csv");
  for (int run = 0; run < 2; ++run) {
    const ChildResult r = Batch({"--times", "2", "--results", file});
    ASSERT_EQ(r.exit_code, 0) << r.err;
  }
  const std::optional<Records> records = ReadCsv(file);
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 5u);
  EXPECT_EQ(records->front(), ResultsColumns());
  const Lines passes = {"1", "2", "1", "2"};
  for (std::size_t i = 1; i < records->size(); ++i) {
    const Lines& row = (*records)[i];
    ASSERT_EQ(row.size(), ResultsColumns().size());
    EXPECT_EQ(row[Column("pass")], passes[i - 1]);
    EXPECT_EQ(row[Column("passes")], "2");
    EXPECT_EQ(row[Column("verdict")], "Pass");
    EXPECT_EQ(row[Column("reason")], "");
    EXPECT_EQ(row[Column("standard")], "802.11a");
    EXPECT_EQ(row[Column("centre_frequency_mhz")], "5005");
    EXPECT_EQ(row[Column("reference")], "Peak");
    EXPECT_THAT(row[Column("time")],
                ::testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}"
                                        "\\.[0-9]{3}[-+][0-9]{2}:[0-9]{2}"));
    EXPECT_EQ(row[Column("dut")], "");
    EXPECT_THAT(row[Column("run")], ::testing::MatchesRegex("[0-9a-f]{16}"));
  }
  const std::string text = ReadFile(file);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

// Operator texts go in as typed: a comma and a quote are quoted.
TEST(BatchResults, OperatorTextWithCommaAndQuote) {
  const std::string file = Scratch("results.csv");
  const std::string dut = "Posi, \"the peak\"";
  const ChildResult r = Batch({"--dut", dut, "--results", file});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_THAT(ReadFile(file), HasSubstr(",\"Posi, \"\"the peak\"\"\","));
  const std::optional<Records> records = ReadCsv(file);
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 2u);
  EXPECT_EQ((*records)[1][Column("dut")], dut);
}

// The program records the reasons the run gives, end to end (every reason
// is in the results tests' table).
TEST(BatchResults, ReasonsOfTheSimulatedFaults) {
  struct Case {
    const char* fault;
    Lines args;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"absent", {}, "the bus reported no listener at address 8"},
      {"garbage-ml", {}, "peak level unreadable"},
      {"avg-error", {"--trace-calc", "Average"}, "averaging ended with an analyzer error"},
      {"garbage-pfj", {}, "no reply to \"PFJ?\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const std::string file = Scratch("results.csv");
    const ChildResult r =
        Batch(c.args + Lines{"--times", "2", "--results", file}, {{"GPIBSIM_FAULTS", c.fault}});
    EXPECT_EQ(r.exit_code, 2) << r.err;
    const std::optional<Records> records = ReadCsv(file);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
      EXPECT_EQ((*records)[i][Column("verdict")], "Error");
      EXPECT_EQ((*records)[i][Column("reason")], c.reason);
    }
  }
}

// Nothing is sent to the analyzer: the trace is not even made.
TEST(BatchResults, FileThatCannotBeOpened) {
  const std::string dir = Scratch("");
  const std::vector<std::string> paths = {dir + "no-such-folder/results.csv", dir};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const std::string trace = Scratch("trace.txt");
    const ChildResult r = Batch({"--results", path, "--trace", trace});
    EXPECT_EQ(r.exit_code, 73);
    EXPECT_THAT(r.err, HasSubstr("maskcheck: the results file \"" + path + "\" cannot be opened"));
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(Exists(trace));
  }
}

// The trace and the results never go into the driver library or each other;
// nothing is sent then.
TEST(BatchResults, FilesThatClash) {
  const std::string library = Scratch("libgpib-copy.so");
  std::filesystem::copy_file(GPIBSIM_LIBRARY, library);
  const std::string library_bytes = ReadFile(library);
  const std::string shared = Scratch("shared.txt");
  struct Case {
    const char* name;
    Lines args;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"trace is the library",
       {"--driver", library, "--trace", library},
       "maskcheck: the bus trace file \"" + library +
           "\" is the GPIB driver library in use; choose another file for the trace\n"},
      {"results are the library",
       {"--driver", library, "--results", library},
       "maskcheck: the results file \"" + library + "\" is the file \"" + library +
           "\" that this run uses otherwise; choose another file for the results\n"},
      {"results are the trace",
       {"--driver", library, "--results", shared, "--trace", shared},
       "maskcheck: the results file \"" + shared + "\" is the file \"" + shared +
           "\" that this run uses otherwise; choose another file for the results\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(shared.c_str());
    const ChildResult r = RunChild(MASKCHECK_PROGRAM, Lines{"--batch"} + c.args, SimEnv());
    EXPECT_EQ(r.exit_code, 73);
    EXPECT_EQ(r.err, c.error);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(ReadFile(library) == library_bytes) << "the library was written to";
    EXPECT_EQ(ParseTrace(ReadFile(shared)).size(), 0u);
  }
}

// Killed between passes, the file holds whole rows only.
TEST(BatchResults, StaysValidWhenKilledBetweenPasses) {
  const std::string file = Scratch("results.csv");
  Child child(MASKCHECK_PROGRAM, BatchArgs({"--times", "200", "--results", file}), SimEnv());
  ASSERT_TRUE(child.WaitForErr("pass 4 of 200\n", 60));
  child.Signal(SIGKILL);
  const ChildResult r = child.Finish();
  EXPECT_EQ(r.term_signal, SIGKILL);
  const std::optional<Records> records = ReadCsv(file);
  ASSERT_TRUE(records);
  ASSERT_GE(records->size(), 4u);
  for (std::size_t i = 1; i < records->size(); ++i) {
    ASSERT_EQ((*records)[i].size(), ResultsColumns().size());
    EXPECT_EQ((*records)[i][Column("pass")], std::to_string(i));
  }
  const std::string text = ReadFile(file);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

// A row that cannot be written (the file size limit is reached halfway
// through the second row) is reported once; the run goes on to its end and
// the file keeps whole rows.
TEST(BatchResults, WriteFailingMidRun) {
  const std::string file = Scratch("results.csv");
  ASSERT_EQ(Batch({"--results", file}).exit_code, 0);
  const long after_one_row = static_cast<long>(ReadFile(file).size());
  const long row = after_one_row - static_cast<long>(CsvRecord(ResultsColumns()).size());

  const ChildResult r =
      Batch({"--times", "3", "--results", file}, {}, after_one_row + row + row / 2);
  EXPECT_EQ(r.exit_code, 2);
  ExpectLog(r.out, {" 1 times        Pass", " 2 times        Pass", " 3 times        Pass"});
  EXPECT_EQ(r.err, PlainProgress(3) +
                       "maskcheck: the row of pass 2 (and of any later pass of this run) could "
                       "not be written to the results file \"" +
                       file + "\": File too large\n");
  const std::optional<Records> records = ReadCsv(file);
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 3u);
  EXPECT_EQ((*records)[2][Column("pass")], "1");
  EXPECT_EQ((*records)[2][Column("passes")], "3");
}

// --screenshot: after the run, the simulated analyzer's screen as the last
// pass was judged, a PNG of the screen window's size, with no display; the
// bus stream and the log as without it.
TEST(BatchScreenshot, WrittenAfterTheRun) {
  const std::string picture = Scratch("screen.png");
  const std::string with = Scratch("with.txt");
  const std::string without = Scratch("without.txt");
  const EnvList failing = {{"GPIBSIM_DUT", "failing"}};
  EnvList without_runtime_dir = failing;
  without_runtime_dir.emplace_back("XDG_RUNTIME_DIR", "");
  const ChildResult r =
      Batch({"--times", "2", "--screenshot", picture, "--trace", with}, without_runtime_dir);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_EQ(r.err, PlainProgress(2));  // no word from Qt about XDG_RUNTIME_DIR
  ExpectLog(r.out, {" 1 times        Fail", " 2 times        Fail"});
  const std::string png = ReadFile(picture);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  auto be32 = [&png](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) |
           (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(be32(16), 800u);  // IHDR width
  EXPECT_EQ(be32(20), 560u);  // and height

  ASSERT_EQ(Batch({"--times", "2", "--trace", without}, failing).exit_code, 1);
  EXPECT_EQ(Writes(ReadFile(with)), Writes(ReadFile(without)));
}

TEST(BatchScreenshot, RefusedOrLost) {
  const std::string trace = Scratch("trace.txt");
  struct Case {
    const char* name;
    Lines args;
    int status;
    std::string err;  // its end
    bool run;         // the run was made
  };
  const std::vector<Case> cases = {
      {"a driver without a screen",
       {"--batch", "--driver", FAKE_GPIB, "--screenshot", Scratch("x.png"), "--trace", trace},
       64,
       "has no analyzer screen to take a screenshot of (--screenshot needs --simulate)\n",
       false},
      {"the screenshot is the trace", BatchArgs({"--screenshot", trace, "--trace", trace}), 73,
       "\" that this run uses otherwise; choose another file for the screenshot\n", false},
      {"a folder that does not exist",
       BatchArgs({"--screenshot", Scratch("no-such-folder/x.png"), "--trace", trace}), 2,
       "/no-such-folder/x.png\" cannot be written: No such file or directory\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(trace.c_str());
    const ChildResult r = RunChild(MASKCHECK_PROGRAM, c.args, SimEnv());
    EXPECT_EQ(r.exit_code, c.status) << r.err;
    ASSERT_GE(r.err.size(), c.err.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - c.err.size()), c.err) << r.err;
    EXPECT_EQ(r.out.empty(), !c.run) << r.out;
    if (c.run) {
      ExpectCleanEnd(ReadFile(trace));
    } else {
      EXPECT_FALSE(Exists(trace));
    }
  }
}

}  // namespace
}  // namespace maskcheck::testing
