// Cost of one "*STB?" write and its read: through GpibDevice and the dlopen'd
// libgpib-sim.so (what the program pays), through the simulated driver in
// process, and straight into the analyzer model.
#include <benchmark/benchmark.h>

#include <string>

#include "analyzer/gpib_device.h"
#include "bus/driver_library.h"
#include "sim/driver/gpib_bus.h"
#include "sim/model/analyzer.h"
#include "sim/model/clock.h"

namespace {

void BM_RoundTripThroughDlopen(benchmark::State& state) {
  const auto driver = maskcheck::DriverLibrary::Load(GPIBSIM_LIBRARY);
  maskcheck::GpibDevice device(*driver);
  device.Open();
  device.Write("SI");
  std::string buffer(10, '\0');
  for (auto _ : state) {
    device.Write("*STB?");
    device.Read(buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
  if (device.Status().Failed()) state.SkipWithError("the read failed");
  device.Offline(device.SaDev());
}
BENCHMARK(BM_RoundTripThroughDlopen);

void BM_RoundTripSimBusInProcess(benchmark::State& state) {
  gpibsim::SteadySimClock clock;
  gpibsim::SimBus bus(clock, [](const char*) -> const char* { return nullptr; });
  gpibsim::CallStatus st;
  const int ud = bus.Ibdev(0, 8, 0, 13, 1, 0, st);
  bus.Ibwrt(ud, "SI", 2, st);
  char buffer[10];
  for (auto _ : state) {
    bus.Ibwrt(ud, "*STB?", 5, st);
    bus.Ibrd(ud, buffer, sizeof buffer, st);
    benchmark::DoNotOptimize(buffer);
  }
  if (st.ibsta & gpibsim::kErr) state.SkipWithError("the read failed");
}
BENCHMARK(BM_RoundTripSimBusInProcess);

void BM_RoundTripAnalyzerModel(benchmark::State& state) {
  gpibsim::Analyzer analyzer(0.0);
  analyzer.Execute("SI", 0.0);
  char buffer[10];
  bool ended = false;
  double now = 0.0;
  for (auto _ : state) {
    analyzer.Execute("*STB?", now);
    benchmark::DoNotOptimize(analyzer.ReadOutput(buffer, sizeof buffer, &ended));
    now += 1e-6;
  }
}
BENCHMARK(BM_RoundTripAnalyzerModel);

}  // namespace
