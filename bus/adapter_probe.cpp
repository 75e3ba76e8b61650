// The probe of --list-adapters.
#include "bus/adapter_probe.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "bus/prologix_driver.h"
#include "bus/serial_link.h"

namespace maskcheck {

namespace fs = std::filesystem;

std::vector<std::string> AdapterCandidates(const std::string& dev) {
  std::vector<std::string> out;
  std::set<fs::path> seen;  // the devices the links lead to
  std::error_code ec;
  std::vector<fs::path> links;
  for (const auto& entry : fs::directory_iterator(fs::path(dev) / "serial" / "by-id", ec)) {
    links.push_back(entry.path());
  }
  std::sort(links.begin(), links.end());
  for (const fs::path& link : links) {
    const fs::path target = fs::canonical(link, ec);
    if (ec || !seen.insert(target).second) continue;
    out.push_back(link.string());
  }
  std::vector<fs::path> ttys;
  for (const auto& entry : fs::directory_iterator(fs::path(dev), ec)) {
    const std::string name = entry.path().filename().string();
    for (const char* prefix : {"ttyUSB", "ttyACM", "ttyAMA", "rfcomm"}) {
      if (name.rfind(prefix, 0) == 0) ttys.push_back(entry.path());
    }
  }
  std::sort(ttys.begin(), ttys.end());
  for (const fs::path& tty : ttys) {
    const fs::path target = fs::canonical(tty, ec);
    if (ec || !seen.insert(target).second) continue;
    out.push_back(tty.string());
  }
  return out;
}

std::vector<ProbedPort> ProbeAdapters(const std::vector<std::string>& paths,
                                      std::chrono::milliseconds answer_wait) {
  std::vector<ProbedPort> out;
  AdapterTiming timing;
  timing.answer_wait = answer_wait;
  timing.boot_wait = answer_wait;
  timing.retry_interval = std::min(timing.retry_interval, answer_wait);
  for (const std::string& path : paths) {
    ProbedPort probed;
    probed.path = path;
    try {
      // The exclusive open comes before anything is sent: a busy port is
      // only named.
      probed.version = PrologixDriver::Connect(path, timing)->Version();
    } catch (const AdapterError& e) {
      const std::string what = e.what();
      probed.busy = what.find(kPortBusy) != std::string::npos;
      probed.error = what;
    }
    out.push_back(std::move(probed));
  }
  return out;
}

}  // namespace maskcheck
