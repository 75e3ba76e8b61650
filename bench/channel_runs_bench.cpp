// A production station's run at real sweep speed: one mask (he80) on three
// channels, three passes each, through libgpib-sim.so as the program loads
// it. Reports the wall time over the time of the sweeps the runs asked for
// (the "TS" sweeps of the reference steps and passes at the mask's sweep
// time); the aim is at most 1.01.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "bus/driver_library.h"
#include "measurement/clock.h"
#include "measurement/result_log.h"
#include "measurement/settings_edits.h"
#include "session/run_session.h"

namespace {

class NullLog final : public maskcheck::ResultLog {
 public:
  void Insert(std::string_view) override {}
};

std::size_t SweepsIn(const std::string& trace) {
  std::size_t count = 0;
  for (std::size_t at = trace.find("\tibwrt\tTS\t"); at != std::string::npos;
       at = trace.find("\tibwrt\tTS\t", at + 1))
    ++count;
  return count;
}

void BM_ThreeChannelsThreePasses(benchmark::State& state) {
  ::setenv("GPIBSIM_SPEED", "1", 1);
  ::setenv("GPIBSIM_DUT", "compliant", 1);
  ::setenv("GPIBSIM_DUT_SIGNAL", "he", 1);
  ::setenv("GPIBSIM_DUT_BW", "80", 1);
  const std::unique_ptr<maskcheck::DriverLibrary> driver =
      maskcheck::DriverLibrary::Load(GPIBSIM_LIBRARY);
  maskcheck::SystemClock clock;
  double ratio = 0;
  for (auto _ : state) {
    std::ostringstream trace;
    maskcheck::RunSession session(*driver, &trace, nullptr, clock);
    if (session.RegisterThread()) state.SkipWithError("registration failed");
    double sweep_s = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const char* channel : {"42", "106", "155"}) {
      maskcheck::MaskSettings s;
      maskcheck::SettingsEdits edits;
      edits.Mask = "he80";
      edits.Channel = channel;
      edits.MeasTimes = "3";
      maskcheck::ApplyEdits(s, edits);
      ::setenv("GPIBSIM_DUT_MHZ", s.CF.c_str(), 1);
      NullLog log;
      const std::size_t before = SweepsIn(trace.str());
      session.Run(s, log, {[] {}, [] { return false; }});
      sweep_s += static_cast<double>(SweepsIn(trace.str()) - before) * s.SweepTime;
    }
    const double wall_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ratio = wall_s / sweep_s;
    state.counters["sweep_s"] = sweep_s;
    state.counters["wall_s"] = wall_s;
  }
  state.counters["wall_over_sweeps"] = ratio;
}
BENCHMARK(BM_ThreeChannelsThreePasses)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
