// Where a Prologix-style GPIB adapter is reached: a serial device path such
// as /dev/ttyUSB0 (with an optional @SPEED), or HOST:PORT of an Ethernet
// adapter (HOST alone: the GPIB-ETHERNET port 1234).
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "bus/fd_link.h"

namespace maskcheck {

// The TCP port of a GPIB-ETHERNET adapter, and the usual serial speed.
inline constexpr const char* kDefaultAdapterTcpPort = "1234";
inline constexpr int kDefaultSerialBaud = 115200;

struct AdapterPort {
  bool tcp = false;
  std::string path;               // serial device, or the host name or address
  std::string port;               // TCP port number
  int baud = kDefaultSerialBaud;  // serial speed
  bool default_tcp_port = false;  // HOST without :PORT, so 1234
};

// HOST:PORT (also [IPv6]:PORT) when the text ends in ":digits" and holds no
// '/'; a bare host name or address (no '/', no ':', not a file here and not
// a "tty..." name) is HOST on port 1234; anything else is a serial device
// path, "PATH@SPEED" giving its speed in baud.
AdapterPort ParseAdapterPort(const std::string& text);

// Opens the link within `timeout` (the TCP connect; a serial open does not
// wait). A serial port is opened exclusively. No link, and `error` says
// why, on failure ("port busy" when another program holds it).
std::unique_ptr<FdLink> OpenAdapterLink(const AdapterPort& where, std::chrono::milliseconds timeout,
                                        std::string& error);

}  // namespace maskcheck
