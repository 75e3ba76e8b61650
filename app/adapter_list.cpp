// The --list-adapters run: no window, no display, nothing sent to a busy port.
#include "adapter_list.h"

#include <chrono>
#include <cstdio>

#include "bus/adapter_probe.h"

namespace maskcheck {

namespace {

// Short: an adapter answers "++ver" within milliseconds.
constexpr std::chrono::milliseconds kProbeWait{500};

}  // namespace

int ListAdaptersMain() {
  int found = 0;
  for (const ProbedPort& port : ProbeAdapters(AdapterCandidates(), kProbeWait)) {
    if (!port.version.empty()) {
      std::printf("%s\t%s\n", port.path.c_str(), port.version.c_str());
      ++found;
    } else if (port.busy) {
      std::fprintf(stderr, "maskcheck: %s: port busy (in use by another program, not probed)\n",
                   port.path.c_str());
    }
  }
  std::fflush(stdout);
  if (found == 0) std::fprintf(stderr, "maskcheck: no GPIB adapter answers on a serial port\n");
  return found > 0 ? 0 : 1;
}

}  // namespace maskcheck
