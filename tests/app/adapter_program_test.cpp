// The adapter through the maskcheck program as a child process, against the
// gpib-adapter-sim emulator on pseudo-terminals: a port another program
// holds refused at the window's start-up, an AR488 boot banner thrown away
// (the "++ver" line is the version shown), and --list-adapters.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "adapter_emulator.h"
#include "child_process.h"
#include "support/held_port.h"

namespace maskcheck::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string Scratch(const std::string& name) {
  return ::testing::TempDir() + "maskcheck-adapter-program-" + std::to_string(::getpid()) + "-" +
         name;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

const EnvList kAnalyzer = {{"GPIBSIM_SPEED", "100"}, {"GPIBSIM_DUT", "compliant"}};

// The window's start-up refuses a port that another program holds: its
// message names the port, and nothing reaches the adapter. (The message box
// then waits for the operator, so the child is ended by the test; the
// exit status 1 after the box is the start-up's, see station_start_test.)
TEST(AdapterWindowStart, APortAnotherProgramHoldsIsRefusedAsBusy) {
  const std::string record = Scratch("busy-window-record.txt");
  Emulator emulator({"--pty", "--record", record}, kAnalyzer);
  HeldPort holder(emulator.port);
  EnvList env = kAnalyzer;
  env.push_back({"QT_QPA_PLATFORM", "offscreen"});
  Child window(MASKCHECK_PROGRAM, {"--adapter", emulator.port}, env);
  ASSERT_TRUE(window.WaitForErr("port busy", 30));
  EXPECT_TRUE(window.WaitForErr(
      "maskcheck: The GPIB adapter port \"" + emulator.port + "\" cannot be opened: port busy.\n",
      5));
  window.Signal(SIGKILL);
  const ChildResult r = window.Finish(30);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadFile(record), "") << "nothing sent to a busy port";
}

// An AR488 that resets when its port opens and greets with a banner once
// booted: the version on standard error and in the trace is the answer to
// "++ver", and the banner is nowhere.
TEST(AdapterBanner, TheVersionShownIsTheVersionLineNotTheBanner) {
  const std::string version = "AR488 GPIB controller, ver. 0.51.18, 2023 (emulated)";
  const std::string banner = "AR488 starting (emulated boot)";
  const std::string trace = Scratch("banner-trace.txt");
  Emulator emulator({"--pty", "--flavour", "ar488", "--boot-ms", "1500"}, kAnalyzer);
  const ChildResult r = RunChild(
      MASKCHECK_PROGRAM, {"--batch", "--adapter", emulator.port, "--trace", trace, "--times", "1"},
      kAnalyzer);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("maskcheck: GPIB adapter: " + version + "\n"));
  EXPECT_THAT(r.err, Not(HasSubstr(banner)));
  const std::string bus = ReadFile(trace);
  EXPECT_THAT(bus, HasSubstr("\tnote\tadapter " + version + "\n"));
  EXPECT_THAT(bus, Not(HasSubstr(banner)));
}

// --list-adapters with the emulator's ports named through
// MASKCHECK_PROBE_PORTS: the answering one on one line with its version
// reply (once, though named twice), the held one named on standard error
// with nothing sent to it.
TEST(ListAdapters, AnsweringPortOnceBusyPortUntouched) {
  const std::string record = Scratch("busy-list-record.txt");
  Emulator answering({"--pty", "--flavour", "prologix"}, kAnalyzer);
  Emulator busy({"--pty", "--record", record}, kAnalyzer);
  HeldPort holder(busy.port);
  const ChildResult r = RunChild(
      MASKCHECK_PROGRAM, {"--list-adapters"},
      {{"MASKCHECK_PROBE_PORTS", answering.port + ":" + busy.port + "::" + answering.port}});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> ours;
  for (const std::string& line : Lines(r.out)) {
    if (line.find(answering.port + "\t") == 0 || line.find(busy.port + "\t") == 0) {
      ours.push_back(line);
    }
  }
  EXPECT_EQ(ours, std::vector<std::string>{answering.port + "\t" +
                                           "Prologix GPIB-USB Controller version 6.107 (emulated)"})
      << r.out;
  EXPECT_THAT(r.err, HasSubstr("maskcheck: " + busy.port + ": port busy"));
  EXPECT_EQ(ReadFile(record), "") << "nothing sent to a busy port";
}

}  // namespace
}  // namespace maskcheck::testing
