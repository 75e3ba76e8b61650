// The --list-adapters run: no window, no display, nothing sent to a busy port.
#include "adapter_list.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bus/adapter_probe.h"

namespace maskcheck {

namespace {

// Short: an adapter answers "++ver" within milliseconds.
constexpr std::chrono::milliseconds kProbeWait{500};

// Ports that are probed besides those found: MASKCHECK_PROBE_PORTS, paths
// separated by ':' (a port under a name of its own, a pseudo-terminal).
constexpr const char* kExtraPortsVariable = "MASKCHECK_PROBE_PORTS";

// The ports found, then the extra ones that are none of them.
std::vector<std::string> PortsToProbe() {
  namespace fs = std::filesystem;
  std::vector<std::string> ports = AdapterCandidates();
  const char* extra = std::getenv(kExtraPortsVariable);
  if (extra == nullptr) return ports;
  const auto same_device = [](const std::string& a, const std::string& b) {
    std::error_code ec;
    return a == b || fs::equivalent(a, b, ec);
  };
  const std::string list = extra;
  for (std::size_t start = 0; start <= list.size();) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string path = list.substr(start, end - start);
    start = end + 1;
    if (path.empty()) continue;
    bool known = false;
    for (const std::string& port : ports) known = known || same_device(port, path);
    if (!known) ports.push_back(path);
  }
  return ports;
}

}  // namespace

int ListAdaptersMain() {
  int found = 0;
  for (const ProbedPort& port : ProbeAdapters(PortsToProbe(), kProbeWait)) {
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
