// Finding Prologix-style adapters on the serial ports of this machine: the
// ports under /dev/serial/by-id and the usual USB serial names, each opened
// exclusively and asked "++ver" with a short time-out.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace maskcheck {

struct ProbedPort {
  std::string path;
  std::string version;  // the "++ver" answer; empty: none
  bool busy = false;    // another program holds it: nothing was sent
  std::string error;    // why it could not be opened, if not busy
};

// The serial ports to probe under `dev` (normally "/dev"): the links of
// dev/serial/by-id first, then ttyUSB*, ttyACM*, ttyAMA*, rfcomm* not
// reached through one of those links; sorted, each once.
std::vector<std::string> AdapterCandidates(const std::string& dev = "/dev");

// Probes each port of `paths` with `answer_wait` for the answer.
std::vector<ProbedPort> ProbeAdapters(const std::vector<std::string>& paths,
                                      std::chrono::milliseconds answer_wait);

}  // namespace maskcheck
