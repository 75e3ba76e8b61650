// Cost of the calls other GPIB programs lean on, through dlopen of
// libgpib-sim.so: a listener search over every primary address and its
// secondary addresses (as a resource search does), and a serial-poll round
// trip.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdlib>

namespace {

struct Calls {
  int (*ibdev)(int, int, int, int, int, int);
  int (*ibln)(int, int, int, short*);
  int (*ibrsp)(int, char*);
  int (*ibonl)(int, int);
};

// The library stays loaded for the process: the simulated bus lives in it.
const Calls* Load() {
  static Calls calls{};
  static const bool loaded = [] {
    void* lib = dlopen(GPIBSIM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return false;
    calls.ibdev = reinterpret_cast<decltype(calls.ibdev)>(dlsym(lib, "ibdev"));
    calls.ibln = reinterpret_cast<decltype(calls.ibln)>(dlsym(lib, "ibln"));
    calls.ibrsp = reinterpret_cast<decltype(calls.ibrsp)>(dlsym(lib, "ibrsp"));
    calls.ibonl = reinterpret_cast<decltype(calls.ibonl)>(dlsym(lib, "ibonl"));
    return calls.ibdev && calls.ibln && calls.ibrsp && calls.ibonl;
  }();
  return loaded ? &calls : nullptr;
}

// 31 primary addresses, each without a secondary address and with each of
// the 31 secondary ones: 992 calls of ibln.
void BM_ListenerSearchAllAddresses(benchmark::State& state) {
  const Calls* c = Load();
  if (c == nullptr) {
    state.SkipWithError("libgpib-sim.so did not load");
    return;
  }
  int found = 0;
  for (auto _ : state) {
    found = 0;
    short listen = 0;
    for (int pad = 0; pad <= 30; ++pad) {
      c->ibln(0, pad, 0, &listen);
      found += listen;
      for (int sad = 0x60; sad <= 0x7E; ++sad) {
        c->ibln(0, pad, sad, &listen);
        found += listen;
      }
    }
    benchmark::DoNotOptimize(found);
  }
  if (found != 1) state.SkipWithError("expected one listener, at address 8");
  state.counters["ibln/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 31 * 32,
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ListenerSearchAllAddresses);

void BM_SerialPollRoundTrip(benchmark::State& state) {
  const Calls* c = Load();
  if (c == nullptr) {
    state.SkipWithError("libgpib-sim.so did not load");
    return;
  }
  const int ud = c->ibdev(0, 8, 0, 13, 1, 0);
  char stb = 0;
  int sta = 0;
  for (auto _ : state) {
    sta = c->ibrsp(ud, &stb);
    benchmark::DoNotOptimize(stb);
  }
  if ((sta & 0x8000) != 0) state.SkipWithError("the serial poll failed");
  c->ibonl(ud, 0);
}
BENCHMARK(BM_SerialPollRoundTrip);

}  // namespace
