// Adapter faults through the gpib-adapter-sim program and maskcheck --batch,
// each with the verdicts and the exit status it must give: a second program
// on the port, Max Hold with 25 sweeps, a late reply, EOT characters in a
// chunked reply, "Unrecognized command" to a set-up command, an AR488 that
// resets when its port opens, the analyzer gone after the setup, a dropped
// TCP connection. Pseudo-terminals and 127.0.0.1 only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "adapter_emulator.h"
#include "child_process.h"

namespace maskcheck::testing {
namespace {

using ::testing::HasSubstr;
using Args = std::vector<std::string>;

std::string Scratch(const std::string& name) {
  return ::testing::TempDir() + "maskcheck-adapter-" + std::to_string(::getpid()) + "-" + name;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The verdict words of the log, in order.
std::vector<std::string> Verdicts(const std::string& log) {
  std::vector<std::string> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find(" times") == std::string::npos) continue;
    out.push_back(line.substr(line.find_last_of(' ') + 1));
  }
  return out;
}

EnvList Analyzer(const std::string& dut) {
  return {{"GPIBSIM_SPEED", "100"}, {"GPIBSIM_DUT", dut}};
}

struct FaultCase {
  const char* name;
  Args emulator;    // options of gpib-adapter-sim
  Args run;         // settings of the run
  const char* dut;  // the simulated transmitter
  std::vector<std::string> verdicts;
  int exit_code;
  const char* in_record;  // a line the adapter must have got; "" none
  const char* not_in_record;
  const char* in_trace;    // text the bus trace must hold; "" none
  const char* in_results;  // text of the results file (a reason); "" none
  double at_most_s;        // the whole run's bound in seconds
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class AdapterFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(AdapterFault, GivesItsVerdictsAndExitStatus) {
  const FaultCase& c = GetParam();
  const std::string record = Scratch(std::string(c.name) + "-record.txt");
  const std::string trace = Scratch(std::string(c.name) + "-trace.txt");
  const std::string results = Scratch(std::string(c.name) + "-results.csv");
  std::remove(results.c_str());
  Args emulator_args = c.emulator;
  emulator_args.insert(emulator_args.end(), {"--record", record});
  Emulator emulator(emulator_args, Analyzer(c.dut));
  Args args = {"--batch", "--adapter", emulator.port, "--trace", trace, "--results", results};
  args.insert(args.end(), c.run.begin(), c.run.end());
  const auto start = std::chrono::steady_clock::now();
  const ChildResult r = RunChild(MASKCHECK_PROGRAM, args, Analyzer(c.dut));
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(Verdicts(r.out), c.verdicts) << r.out << r.err;
  EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
  EXPECT_LT(took, c.at_most_s);
  EXPECT_THAT(r.err, HasSubstr("GPIB adapter: ")) << "the version line on standard error";
  const std::string lines = ReadFile(record);
  if (*c.in_record != '\0') {
    EXPECT_THAT(lines, HasSubstr(std::string(c.in_record) + "\n"));
  }
  if (*c.not_in_record != '\0') {
    EXPECT_THAT(lines, ::testing::Not(HasSubstr(std::string(c.not_in_record) + "\n")));
  }
  const std::string bus = ReadFile(trace);
  if (*c.in_trace != '\0') {
    EXPECT_THAT(bus, HasSubstr(c.in_trace));
  }
  if (*c.in_results != '\0') {
    EXPECT_THAT(ReadFile(results), HasSubstr(c.in_results));
  }
  // Every run ends with its closing commands and both offline calls.
  EXPECT_THAT(bus, HasSubstr("\tibwrt\tLMTA OFF\t"));
  EXPECT_THAT(bus, HasSubstr("\tibonl\t0 0\t"));
}

const Args kMaxHold25 = {"--trace-calc", "Max Hold", "--sweeps", "25", "--times", "3"};
const std::vector<std::string> kThreeFails = {"Fail", "Fail", "Fail"};

INSTANTIATE_TEST_SUITE_P(
    Faults, AdapterFault,
    ::testing::Values(
        // Each pass judged by its own "PFJ?", though each "TS" holds the bus.
        FaultCase{"max_hold_25",
                  {"--tcp", "0"},
                  kMaxHold25,
                  "failing",
                  kThreeFails,
                  1,
                  "++eot_enable 0",
                  "",
                  "",
                  "",
                  60},
        // A reply that comes after its read gave up is thrown away, not
        // taken for the next pass's judgement.
        FaultCase{"late_reply",
                  {"--pty", "--late-reply", "PFJ?=1050000"},
                  {"--times", "3"},
                  "failing",
                  {"Error", "Fail", "Fail"},
                  2,
                  "",
                  "",
                  "note\tdiscarded late reply: 1",
                  "ibrd after \"\"PFJ?\"\" (EABO)",
                  60},
        // Saved by another tool: EOT characters after each END, replies in
        // pieces; the set-up turns EOT off.
        FaultCase{"eot_in_chunks",
                  {"--pty", "--saved-eot", "4", "--reply-piece", "1"},
                  {"--times", "3"},
                  "failing",
                  kThreeFails,
                  1,
                  "++eot_enable 0",
                  "",
                  "",
                  "",
                  60},
        FaultCase{
            "unrecognized_setup",
            {"--tcp", "0", "--unrecognized", "eot_enable"},
            {"--times", "2"},
            "compliant",
            {"Error", "Error"},
            2,
            "",
            "",
            "",
            "adapter set-up failed: \"\"++eot_enable 0\"\" answered \"\"Unrecognized command\"\"",
            60},
        // Resets when its port opens, greets with a banner; no "++savecfg".
        FaultCase{"ar488_reset",
                  {"--pty", "--flavour", "ar488", "--boot-ms", "1500"},
                  {"--times", "2"},
                  "compliant",
                  {"Pass", "Pass"},
                  0,
                  "++ver",
                  "++savecfg 0",
                  "",
                  "",
                  60},
        // "++savecfg 0" first on a Prologix.
        FaultCase{"prologix",
                  {"--pty", "--flavour", "prologix"},
                  {"--times", "1"},
                  "compliant",
                  {"Pass"},
                  0,
                  "++savecfg 0",
                  "<eeprom write>",
                  "note\tadapter Prologix GPIB-USB",
                  "",
                  60},
        // Switched off after the setup: nobody answers the poll, so ENOL and
        // the remaining passes Error at once.
        FaultCase{"analyzer_gone",
                  {"--pty", "--vanish-at", "PFJ?"},
                  {"--times", "5"},
                  "compliant",
                  {"Error", "Error", "Error", "Error", "Error"},
                  2,
                  "",
                  "",
                  "",
                  "the bus reported no listener at address 8",
                  12},
        FaultCase{"tcp_dropped",
                  {"--tcp", "0", "--drop-at", "PFJ?"},
                  {"--times", "3"},
                  "compliant",
                  {"Error", "Error", "Error"},
                  2,
                  "",
                  "",
                  "",
                  "adapter link lost: the connection was closed by the adapter",
                  30}),
    [](const auto& info) { return std::string(info.param.name); });

// Done means: the 25-sweep Max Hold through the adapter gives the verdicts
// of --simulate, in about the time of its sweeps.
TEST(AdapterRun, MaxHoldGivesTheVerdictsOfTheSimulatedLibrary) {
  const Args run = {"--batch", "--trace-calc", "Max Hold", "--sweeps", "25", "--times", "3"};
  Args simulated = run;
  simulated.push_back("--simulate");
  const ChildResult library = RunChild(MASKCHECK_PROGRAM, simulated, Analyzer("failing"));
  Emulator emulator({"--pty"}, Analyzer("failing"));
  Args through = run;
  through.insert(through.end(), {"--adapter", emulator.port});
  const ChildResult adapter = RunChild(MASKCHECK_PROGRAM, through, Analyzer("failing"));
  EXPECT_EQ(Verdicts(adapter.out), Verdicts(library.out));
  EXPECT_EQ(Verdicts(adapter.out), kThreeFails);
  EXPECT_EQ(adapter.exit_code, library.exit_code);
}

// Two runs on one port: the second is refused, the first goes on.
TEST(AdapterRun, ASecondRunOnThePortIsRefusedAsBusy) {
  Emulator emulator({"--pty"}, Analyzer("compliant"));
  Child first(MASKCHECK_PROGRAM,
              {"--batch", "--adapter", emulator.port, "--trace-calc", "Max Hold", "--sweeps", "25",
               "--times", "4"},
              Analyzer("compliant"));
  ASSERT_TRUE(first.WaitForErr("pass 1 of 4", 30));
  const ChildResult second =
      RunChild(MASKCHECK_PROGRAM, {"--batch", "--adapter", emulator.port}, Analyzer("compliant"));
  EXPECT_EQ(second.exit_code, 69);
  EXPECT_THAT(second.err, HasSubstr("port busy"));
  EXPECT_THAT(second.err, HasSubstr("\"" + emulator.port + "\""));
  EXPECT_EQ(second.out, "");
  const ChildResult r = first.Finish();
  EXPECT_EQ(Verdicts(r.out), (std::vector<std::string>{"Pass", "Pass", "Pass", "Pass"}));
  EXPECT_EQ(r.exit_code, 0);
}

}  // namespace
}  // namespace maskcheck::testing
