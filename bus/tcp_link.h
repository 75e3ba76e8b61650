// Connecting to an Ethernet GPIB adapter over TCP.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "bus/fd_link.h"

namespace maskcheck {

// Connects to `host`:`port` within `timeout`. No link, and `error` says why,
// when that fails.
std::unique_ptr<FdLink> OpenTcpLink(const std::string& host, const std::string& port,
                                    std::chrono::milliseconds timeout, std::string& error);

}  // namespace maskcheck
