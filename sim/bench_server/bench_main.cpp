// gpibsim-bench: the shared simulated bench, started by libgpib-sim.so on
// first use under GPIBSIM_BENCH=shared (arguments: the socket and the lock
// file), or by hand without arguments (the paths from XDG_RUNTIME_DIR).
#include <cstdio>

#include "sim/bench_server/bench_server.h"

int main(int argc, char** argv) {
  gpibsim::bench::BenchPaths paths;
  if (argc == 3) {
    paths.socket = argv[1];
    paths.lock = argv[2];
  } else if (argc == 1) {
    std::string error;
    if (!gpibsim::bench::ResolveBenchPaths(paths, error)) {
      std::fprintf(stderr, "gpibsim-bench: %s\n", error.c_str());
      return 1;
    }
  } else {
    std::fprintf(stderr, "usage: gpibsim-bench [SOCKET LOCKFILE]\n");
    return 2;
  }
  return gpibsim::bench::RunBench(paths);
}
