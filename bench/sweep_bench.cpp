// Cost of synthesizing one 501-point sweep of the simulated analyzer: with
// the settings cached, after a display-only change (VBW), and after a change
// that needs the RBW-filtered spectrum again (centre frequency).
#include <benchmark/benchmark.h>

#include "sim/model/sweep_synth.h"

namespace {

gpibsim::SweepSettings StartUp() {
  gpibsim::SweepSettings s;
  s.cf_hz = 5005e6;
  s.span_hz = 80e6;
  s.rbw_hz = 100e3;
  s.vbw_hz = 30e3;
  s.sweep_time_s = 0.5;
  s.att_db = 30;
  s.ref_level_dbm = 10;
  return s;
}

void BM_SweepCached(benchmark::State& state) {
  gpibsim::SweepSynth synth;
  gpibsim::Rng rng(1);
  gpibsim::Sweep sweep;
  const auto s = StartUp();
  synth.Synthesize(s, rng, sweep);
  for (auto _ : state) {
    synth.Synthesize(s, rng, sweep);
    benchmark::DoNotOptimize(sweep.db.data());
  }
}
BENCHMARK(BM_SweepCached);

// Sweeps with one setting flipped between two values before each sweep.
template <typename Flip>
void SweepAlternating(benchmark::State& state, Flip flip_setting) {
  gpibsim::SweepSynth synth;
  gpibsim::Rng rng(1);
  gpibsim::Sweep sweep;
  auto s = StartUp();
  bool flip = false;
  for (auto _ : state) {
    flip_setting(s, flip);
    flip = !flip;
    synth.Synthesize(s, rng, sweep);
    benchmark::DoNotOptimize(sweep.db.data());
  }
}

void BM_SweepAfterVbwChange(benchmark::State& state) {
  SweepAlternating(state,
                   [](gpibsim::SweepSettings& s, bool flip) { s.vbw_hz = flip ? 30e3 : 10e3; });
}
BENCHMARK(BM_SweepAfterVbwChange);

void BM_SweepAfterCentreChange(benchmark::State& state) {
  SweepAlternating(state,
                   [](gpibsim::SweepSettings& s, bool flip) { s.cf_hz = flip ? 5005e6 : 5010e6; });
}
BENCHMARK(BM_SweepAfterCentreChange)->Unit(benchmark::kMicrosecond);

}  // namespace

// A 1.5 GHz span (3 MHz a point, 30 RBWs: each point takes its detector over
// the frequencies it covers) around an 802.11be 320 MHz signal, and around
// the start-up 802.11a one, after a centre change.
void WideSpanAfterCentreChange(benchmark::State& state, gpibsim::TransmitterConfig config) {
  SweepAlternating(state, [config](gpibsim::SweepSettings& s, bool flip) {
    s.span_hz = 1.5e9;
    s.transmitter = gpibsim::Resolve(config, 6105e6);
    s.cf_hz = flip ? 6105e6 : 6110e6;
  });
}
void BM_Span1500MHzEht320AfterCentreChange(benchmark::State& state) {
  gpibsim::TransmitterConfig config;
  config.kind = gpibsim::SignalKind::kOfdmHe;
  config.bandwidth_hz = 320e6;
  WideSpanAfterCentreChange(state, config);
}
BENCHMARK(BM_Span1500MHzEht320AfterCentreChange)->Unit(benchmark::kMillisecond);
void BM_Span1500MHz11aAfterCentreChange(benchmark::State& state) {
  WideSpanAfterCentreChange(state, gpibsim::TransmitterConfig{});
}
BENCHMARK(BM_Span1500MHz11aAfterCentreChange)->Unit(benchmark::kMillisecond);
