// Opening a USB serial GPIB adapter: raw 8N1 at 115200 baud, no flow control.
#pragma once

#include <memory>
#include <string>

#include "bus/fd_link.h"

namespace maskcheck {

// Opens and configures the serial device `path`. No link, and `error` says
// why, when it cannot be opened or is not a terminal.
std::unique_ptr<FdLink> OpenSerialLink(const std::string& path, std::string& error);

}  // namespace maskcheck
