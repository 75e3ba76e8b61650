// End-to-end harness: one measurement run of the program's core (SetUpAnalyzer
// then RunMaskPasses, as RunMaskCheck runs them) on a GpibDevice, with the log
// collected and the bus traced. MeasureRun drives the simulator in process
// on its manual clock (no real time passes); MeasureRunDlopen drives
// libgpib-sim.so loaded with dlopen (or another driver), with the GPIBSIM_*
// variables set in the environment and the program's clock sped up like the
// simulation.
#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analyzer/gpib_device.h"
#include "bus/driver_library.h"
#include "in_process_driver.h"
#include "measurement/analyzer_setup.h"
#include "measurement/clock.h"
#include "measurement/mask_run.h"
#include "measurement/mask_settings.h"
#include "measurement/result_log.h"
#include "pass_observer.h"
#include "session/run_session.h"

namespace gpibsim::e2e {

// Through dlopen both the simulation and the program's clock run this much
// faster.
inline constexpr double kSpeed = 100.0;
inline constexpr const char* kSpeedText = "100";

inline maskcheck::DriverLibrary& SimDriver() {
  static const std::unique_ptr<maskcheck::DriverLibrary> driver =
      maskcheck::DriverLibrary::Load(GPIBSIM_LIBRARY);
  return *driver;
}

// The program's clock at kSpeed: the 10 s averaging deadline and the 10 ms
// polls shrink with the analyzer's sweeps and time-outs.
class FastClock final : public maskcheck::Clock {
 public:
  double Now() override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count() * kSpeed;
  }
  void SleepMs(int ms) override {
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms / kSpeed));
  }
  std::string DateText() override { return "2026-01-02"; }
  std::string TimeText() override { return "03:04:05"; }
};

class TextLog final : public maskcheck::ResultLog {
 public:
  void Insert(std::string_view text) override { text_ += text; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

struct SimEnv {
  std::string dut = "compliant";
  std::string faults;
  std::string seed;  // empty: the default
};

struct RunResult {
  std::vector<std::string> verdicts;  // one per pass line of the log
  std::string log;
  std::string trace;
  bool registered = false;
  std::string message;  // a registration message, if any
};

inline void SetEnv(const char* name, const std::string& value) {
  if (value.empty()) {
    unsetenv(name);
  } else {
    setenv(name, value.c_str(), 1);
  }
}

inline std::vector<std::string> VerdictsOf(const std::string& log) {
  std::vector<std::string> out;
  std::istringstream lines(log);
  std::string line;
  const std::string marker = " times        ";
  while (std::getline(lines, line)) {
    const auto at = line.find(marker);
    if (at == std::string::npos) continue;
    std::string verdict = line.substr(at + marker.size());
    if (!verdict.empty() && verdict.back() == '\r') verdict.pop_back();
    out.push_back(verdict);
  }
  return out;
}

// The GPIBSIM_* variables of a run, in this process's environment.
inline void ApplySimEnv(const SimEnv& env) {
  SetEnv("GPIBSIM_SPEED", kSpeedText);
  SetEnv("GPIBSIM_DUT", env.dut);
  SetEnv("GPIBSIM_FAULTS", env.faults);
  SetEnv("GPIBSIM_SEED", env.seed);
}

// The run itself, on any driver and clock.
// `pass_ended`, if given, is told of each pass once it is logged.
inline RunResult RunOn(maskcheck::GpibDriver& driver, maskcheck::Clock& clock,
                       const maskcheck::MaskSettings& settings,
                       std::function<void(const maskcheck::PassOutcome&)> pass_ended = {}) {
  std::ostringstream trace;
  maskcheck::RunSession session(driver, &trace, nullptr, clock);
  RunResult r;
  const std::optional<std::string> message = session.RegisterThread();
  r.registered = !message;
  if (message) r.message = *message;
  if (r.registered) {
    TextLog log;
    ::testing::PassObserver observer(std::move(pass_ended));
    session.AddObserver(observer);
    session.Run(settings, log, {[] {}, [] { return false; }});
    r.log = log.Text();
  }
  r.verdicts = VerdictsOf(r.log);
  r.trace = trace.str();
  return r;
}

inline std::map<std::string, std::string> EnvOf(const SimEnv& env) {
  std::map<std::string, std::string> vars;
  if (!env.dut.empty()) vars["GPIBSIM_DUT"] = env.dut;
  if (!env.faults.empty()) vars["GPIBSIM_FAULTS"] = env.faults;
  if (!env.seed.empty()) vars["GPIBSIM_SEED"] = env.seed;
  return vars;
}

// A run on `driver` (whose model the caller may inspect afterwards).
inline RunResult MeasureRunOn(testing::InProcessDriver& driver,
                              const maskcheck::MaskSettings& settings) {
  testing::TiedClock clock(driver.SimTime());
  return RunOn(driver, clock, settings);
}

inline RunResult MeasureRun(const maskcheck::MaskSettings& settings, const SimEnv& env) {
  testing::InProcessDriver driver(EnvOf(env));
  return MeasureRunOn(driver, settings);
}

// A run on real time sped up, through `driver` (by default libgpib-sim.so).
inline RunResult MeasureRunDlopen(
    const maskcheck::MaskSettings& settings, const SimEnv& env,
    maskcheck::GpibDriver& driver = SimDriver(),
    std::function<void(const maskcheck::PassOutcome&)> pass_ended = {}) {
  ApplySimEnv(env);
  // The transmitter stays where the process's first run put it: tune it to
  // this run's channel, as the station's operator does between runs.
  SetEnv("GPIBSIM_DUT_MHZ", settings.CF);
  FastClock clock;
  return RunOn(driver, clock, settings, std::move(pass_ended));
}

// One line of the bus trace, split at its tabs.
struct TraceLine {
  std::string call;
  std::string args;
  std::string ibsta;
  std::string iberr;
  std::string ibcnt;
};

inline std::vector<TraceLine> ParseTrace(const std::string& trace) {
  std::vector<TraceLine> out;
  std::istringstream lines(trace);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
      const auto tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (fields.size() != 6) continue;
    out.push_back({fields[1], fields[2], fields[3], fields[4], fields[5]});
  }
  return out;
}

}  // namespace gpibsim::e2e
