// Telling a serial adapter from an Ethernet one by the text of its port.
#include "bus/adapter_port.h"

#include <algorithm>
#include <cctype>

#include "bus/serial_link.h"
#include "bus/tcp_link.h"

namespace maskcheck {

AdapterPort ParseAdapterPort(const std::string& text) {
  AdapterPort where;
  where.path = text;
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size() ||
      text.find('/') != std::string::npos) {
    return where;
  }
  const std::string port = text.substr(colon + 1);
  if (!std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return where;
  }
  std::string host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  where.tcp = true;
  where.path = host;
  where.port = port;
  return where;
}

std::unique_ptr<FdLink> OpenAdapterLink(const AdapterPort& where, std::chrono::milliseconds timeout,
                                        std::string& error) {
  if (where.tcp) return OpenTcpLink(where.path, where.port, timeout, error);
  return OpenSerialLink(where.path, error);
}

}  // namespace maskcheck
