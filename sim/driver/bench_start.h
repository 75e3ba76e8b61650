// Reaching the shared bench: connects to its socket, and when nobody
// answers there (no bench, or the stale socket of one that crashed) starts
// one under the lock file, so that clients starting at once make one bench.
#pragma once

#include <string>

namespace gpibsim::bench {

// A connected socket to a bench of this user, or -1 with `error` set.
int ConnectToBench(std::string& error);

}  // namespace gpibsim::bench
