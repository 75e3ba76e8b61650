// Where a Prologix-style GPIB adapter is reached: a serial device path such
// as /dev/ttyUSB0, or HOST:PORT of an Ethernet adapter.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "bus/fd_link.h"

namespace maskcheck {

struct AdapterPort {
  bool tcp = false;
  std::string path;  // serial device, or the host name or address
  std::string port;  // TCP port number
};

// HOST:PORT (also [IPv6]:PORT) when the text ends in ":digits" and holds no
// '/'; anything else is a serial device path.
AdapterPort ParseAdapterPort(const std::string& text);

// Opens the link within `timeout` (the TCP connect; a serial open does not
// wait). No link, and `error` says why, on failure.
std::unique_ptr<FdLink> OpenAdapterLink(const AdapterPort& where, std::chrono::milliseconds timeout,
                                        std::string& error);

}  // namespace maskcheck
