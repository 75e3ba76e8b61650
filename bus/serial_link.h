// Opening a USB serial GPIB adapter: raw 8N1 at the given speed (115200
// baud as a rule), no flow control, and for this program alone.
#pragma once

#include <memory>
#include <string>

#include "bus/fd_link.h"

namespace maskcheck {

// The reason given for a serial port another program holds.
inline constexpr const char* kPortBusy = "port busy";

// Opens and configures the serial device `path` exclusively (TIOCEXCL and
// flock, so that no second program, maskcheck or a terminal, reads its
// replies). No link, and `error` says why, when it cannot be opened, is
// busy ("port busy"), is not a terminal or does not take `baud`.
std::unique_ptr<FdLink> OpenSerialLink(const std::string& path, int baud, std::string& error);

}  // namespace maskcheck
