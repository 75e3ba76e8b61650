// Whole runs through the adapter backend and the gpib-adapter-sim program, on
// a pseudo-terminal and on 127.0.0.1: the same bus trace (calls, data and
// status) and the same log as through libgpib-sim.so; an emulator that never
// answers "++ver".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bus/prologix_driver.h"
#include "support/adapter_fixture.h"
#include "support/e2e_harness.h"

namespace gpibsim::e2e {
namespace {

using maskcheck::MaskSettings;
using testing::AdapterSimProcess;
using testing::Transport;
using testing::TransportName;

// A run in a thread of its own, so that the library's thread registration
// starts afresh as in a new program.
RunResult InFreshThread(const MaskSettings& settings, const SimEnv& env,
                        maskcheck::GpibDriver* driver) {
  RunResult r;
  std::thread run([&] {
    r = driver != nullptr ? MeasureRunDlopen(settings, env, *driver)
                          : MeasureRunDlopen(settings, env);
  });
  run.join();
  return r;
}

// Every trace line without its time stamp; a status poll that repeats the
// one before it ("*STB?" answered 0) is left out, since how many of them
// fit into the averaging is a matter of timing, not of the transport.
std::vector<std::string> Calls(const std::string& trace) {
  const std::vector<TraceLine> lines = ParseTrace(trace);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TraceLine& l = lines[i];
    const std::string text =
        l.call + "\t" + l.args + "\t" + l.ibsta + "\t" + l.iberr + "\t" + l.ibcnt;
    const bool idle_poll = l.call == "ibwrt" && l.args == "*STB?" && i + 1 < lines.size() &&
                           lines[i + 1].args == "0\\n";
    if (idle_poll && out.size() >= 2 && out[out.size() - 2] == text) {
      ++i;
      continue;
    }
    out.push_back(text);
  }
  // The registration lines have two fields only.
  std::istringstream in(trace);
  std::vector<std::string> registration;
  for (std::string line; std::getline(in, line);) {
    if (line.find("GpibGlobalsForThread") != std::string::npos) {
      registration.push_back(line.substr(line.find('\t') + 1));
    }
  }
  registration.insert(registration.end(), out.begin(), out.end());
  return registration;
}

struct RunCase {
  const char* name;
  const char* trc;
  SimEnv env;
  const char* verdict;
};

void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

using Param = std::tuple<Transport, RunCase>;

class WholeRun : public ::testing::TestWithParam<Param> {};

TEST_P(WholeRun, GivesTheLibrarysTraceAndLog) {
  const auto& [transport, c] = GetParam();
  MaskSettings settings;
  settings.TRC = c.trc;
  const RunResult library = InFreshThread(settings, c.env, nullptr);

  ApplySimEnv(c.env);  // the emulator reads it once, at its start
  AdapterSimProcess sim(transport == Transport::kPty ? std::vector<std::string>{"--pty"}
                                                     : std::vector<std::string>{"--tcp", "0"});
  maskcheck::AdapterTiming timing;
  timing.speed = kSpeed;
  auto driver = maskcheck::PrologixDriver::Connect(sim.Port(), timing);
  const RunResult adapter = InFreshThread(settings, c.env, driver.get());

  EXPECT_EQ(library.verdicts, std::vector<std::string>{c.verdict}) << library.log;
  EXPECT_EQ(adapter.log, library.log);
  EXPECT_EQ(Calls(adapter.trace), Calls(library.trace));
  EXPECT_GT(Calls(adapter.trace).size(), 20u) << "open, set-up, offline at least";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WholeRun,
    ::testing::Combine(
        ::testing::Values(Transport::kPty, Transport::kTcp),
        ::testing::Values(RunCase{"peak_write", "Write", SimEnv{}, "Pass"},
                          RunCase{"peak_average", "Average", SimEnv{}, "Pass"},
                          RunCase{"failing", "Write", SimEnv{"failing", "", ""}, "Fail"},
                          RunCase{"absent", "Write", SimEnv{"compliant", "absent", ""}, "Error"},
                          RunCase{"mute", "Write", SimEnv{"compliant", "mute", ""}, "Error"})),
    [](const auto& info) {
      return std::string(TransportName(std::get<0>(info.param))) + "_" +
             std::get<1>(info.param).name;
    });

class NoAdapter : public ::testing::TestWithParam<Transport> {};

// Within 2 s on TCP; a serial port is given the 4 s an AR488 may take to boot.
TEST_P(NoAdapter, AnEmulatorThatNeverAnswersVerIsRefusedWithinItsBound) {
  AdapterSimProcess sim(GetParam() == Transport::kPty
                            ? std::vector<std::string>{"--pty", "--silent"}
                            : std::vector<std::string>{"--tcp", "0", "--silent"});
  const auto start = std::chrono::steady_clock::now();
  try {
    maskcheck::PrologixDriver::Connect(sim.Port());
    ADD_FAILURE() << "connected";
  } catch (const maskcheck::AdapterError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("\"" + sim.Port() + "\""));
  }
  const double waited =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double bound = GetParam() == Transport::kPty ? 4.0 : 2.0;
  EXPECT_GE(waited, bound - 0.1);
  EXPECT_LT(waited, bound + 1.0);
}

INSTANTIATE_TEST_SUITE_P(Transports, NoAdapter, ::testing::Values(Transport::kPty, Transport::kTcp),
                         [](const auto& info) { return std::string(TransportName(info.param)); });

}  // namespace
}  // namespace gpibsim::e2e
