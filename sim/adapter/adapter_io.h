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

// An adapter that resets whenever its port is opened (AR488 on an Arduino
// Uno, Nano or Mega): it ignores what comes for `boot_ms`, then greets with
// `banner`. For this the emulator must not hold the terminal itself (close
// Pty::slave), so that an open by the host is seen.
struct ResetOnOpen {
  int boot_ms = 0;  // 0: no reset
  std::string banner;
};

// Serve the host until `stop` is set. On TCP one client at a time: a newer
// one drops the older, as a GPIB-ETHERNET does.
// `protocol` null: a device that takes every byte and never answers.
void ServePty(const Pty& pty, AdapterProtocol* protocol, AdapterLinkOutput& output,
              const std::atomic<bool>& stop, const ResetOnOpen& reset = {});
void ServeTcp(int listen_fd, AdapterProtocol* protocol, AdapterLinkOutput& output,
              const std::atomic<bool>& stop);

}  // namespace gpibsim
