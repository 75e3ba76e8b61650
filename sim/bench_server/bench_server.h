// The shared bench (GPIBSIM_BENCH=shared): one simulated bus for every
// process of the user, served over a Unix socket, each client connection on
// a thread of its own. It ends when its last client goes.
#pragma once

#include "sim/driver/bench_protocol.h"

namespace gpibsim::bench {

// Listens on `paths.socket`, writes its pid into `paths.lock` and serves
// until the last client has gone (or nobody came within 10 s of the
// start). Returns the process exit code.
int RunBench(const BenchPaths& paths);

}  // namespace gpibsim::bench
