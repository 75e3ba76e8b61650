// End-to-end harness: one measurement run of the program's core (SetupSM
// then MeasSM, as SetupAndMeasure runs them) on a GpibDevice over libgpib-sim.so loaded with
// dlopen, with the GPIBSIM_* variables of the run set in the environment, the program's clock sped
// up like the simulation, the log collected and the bus traced.
#pragma once

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bus/driver_library.h"
#include "bus/gpib_device.h"
#include "measurement/clock.h"
#include "measurement/mask_settings.h"
#include "measurement/meas_sm.h"
#include "measurement/result_log.h"
#include "measurement/setup_sm.h"

namespace gpibsim::e2e {

// Both the simulation and the program's clock run this much faster.
inline constexpr double kSpeed = 100.0;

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
  SetEnv("GPIBSIM_SPEED", std::to_string(kSpeed));
  SetEnv("GPIBSIM_DUT", env.dut);
  SetEnv("GPIBSIM_FAULTS", env.faults);
  SetEnv("GPIBSIM_SEED", env.seed);
}

// One run through `driver` (by default libgpib-sim.so).
inline RunResult MeasureRun(const maskcheck::MaskSettings& settings, const SimEnv& env,
                            maskcheck::GpibDriver& driver = SimDriver()) {
  ApplySimEnv(env);
  std::ostringstream trace;
  maskcheck::GpibDevice device(driver, &trace);
  RunResult r;
  r.registered = device.RegisterThread([&r](const std::string& text) { r.message = text; });
  if (r.registered) {
    FastClock clock;
    TextLog log;
    const maskcheck::RunHooks hooks{clock, [] {}, [] { return false; }};
    maskcheck::SetupAndMeasure(settings, device, log, hooks);
    r.log = log.Text();
  }
  r.verdicts = VerdictsOf(r.log);
  r.trace = trace.str();
  return r;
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
