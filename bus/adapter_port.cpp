// Telling a serial adapter from an Ethernet one by the text of its port.
#include "bus/adapter_port.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "bus/serial_link.h"
#include "bus/tcp_link.h"

namespace maskcheck {

namespace {

bool AllDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string Unbracketed(std::string host) {
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  return host;
}

// A bare name that is meant as a host: no path, no serial device name.
bool LooksLikeHost(const std::string& text) {
  if (text.empty() || text.find('/') != std::string::npos || text.rfind("tty", 0) == 0) {
    return false;
  }
  if (text.find(':') != std::string::npos && !(text.front() == '[' && text.back() == ']')) {
    return false;
  }
  struct stat st {};
  return stat(text.c_str(), &st) != 0;
}

}  // namespace

AdapterPort ParseAdapterPort(const std::string& text) {
  AdapterPort where;
  where.path = text;
  if (LooksLikeHost(text)) {
    where.tcp = true;
    where.path = Unbracketed(text);
    where.port = kDefaultAdapterTcpPort;
    where.default_tcp_port = true;
    return where;
  }
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || text.find('/') != std::string::npos ||
      !AllDigits(text.substr(colon + 1))) {
    const auto at = text.rfind('@');
    if (at != std::string::npos && at > 0 && AllDigits(text.substr(at + 1)) &&
        text.size() - at <= 8) {
      where.path = text.substr(0, at);
      where.baud = std::stoi(text.substr(at + 1));
    }
    return where;
  }
  where.tcp = true;
  where.path = Unbracketed(text.substr(0, colon));
  where.port = text.substr(colon + 1);
  return where;
}

std::unique_ptr<FdLink> OpenAdapterLink(const AdapterPort& where, std::chrono::milliseconds timeout,
                                        std::string& error) {
  if (where.tcp) return OpenTcpLink(where.path, where.port, timeout, error);
  return OpenSerialLink(where.path, where.baud, error);
}

}  // namespace maskcheck
