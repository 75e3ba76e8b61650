// Where the emulated adapter listens: a pseudo-terminal (as a USB adapter's
// serial port) or a TCP port on 127.0.0.1 (as an Ethernet adapter), and the
// loop that passes the host's bytes to the protocol and its answers back.
#pragma once

#include <atomic>
#include <string>

#include "sim/adapter/adapter_protocol.h"

namespace gpibsim {

struct Pty {
  int master = -1;
  int slave = -1;  // kept open so that the master never sees a hang-up
  std::string path;
};

// A raw pseudo-terminal; false, with `error`, when none can be had.
bool OpenPty(Pty& pty, std::string& error);

// A listening socket on 127.0.0.1:`port` (0: any free port, see
// `bound_port`); -1, with `error`, on failure.
int ListenLoopback(int port, int& bound_port, std::string& error);

// The adapter's answers go to the connection being served.
class AdapterLinkOutput {
 public:
  void Set(int fd) { fd_ = fd; }
  void operator()(std::string_view bytes) const;

 private:
  int fd_ = -1;
};

// Serve the host until `stop` is set, one connection at a time on TCP.
// `protocol` null: a device that takes every byte and never answers.
void ServePty(const Pty& pty, AdapterProtocol* protocol, AdapterLinkOutput& output,
              const std::atomic<bool>& stop);
void ServeTcp(int listen_fd, AdapterProtocol* protocol, AdapterLinkOutput& output,
              const std::atomic<bool>& stop);

}  // namespace gpibsim
