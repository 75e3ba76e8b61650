// GpibDevice: the four driver calls the analyzer needs, the status copy
// after each one and the bus trace.
#include "gpib_device.h"

#include <algorithm>
#include <cstdio>

namespace maskcheck {

namespace {

constexpr const char* kNotMultiThreaded =
    "Operating System is not multi-threaded. Quitting the Program!";
constexpr const char* kCannotRegister =
    "Unable to register GPIB thread globals. Quitting the Program!";
constexpr const char* kUnknownRegisterError =
    "Unknown Error for Registering GPIB Globals!!! Quitting the Program!";

}  // namespace

std::string EscapeBusBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    switch (byte) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (byte >= 0x20 && byte < 0x7F) {
          out += ch;
        } else {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", byte);
          out += hex;
        }
    }
  }
  return out;
}

GpibDevice::GpibDevice(GpibDriver& driver, std::ostream* trace)
    : driver_(driver), trace_(trace), created_(std::chrono::steady_clock::now()) {}

bool GpibDevice::RegisterThread(const CriticalMessageHook& show) {
  auto attempt = [this] {
    const int result = driver_.RegisterThread();
    Trace("RegisterGpibGlobalsForThread", "-> " + std::to_string(result), false);
    return result;
  };
  auto release = [this] {
    const int result = driver_.UnregisterThread();
    Trace("UnregisterGpibGlobalsForThread", "-> " + std::to_string(result), false);
  };

  int result = attempt();
  if (result == 1) {  // already registered: start afresh
    release();
    result = attempt();
  }
  if (result == 0) return true;

  const char* text = kUnknownRegisterError;
  if (result == 2 || result == 3) {
    release();
    text = result == 2 ? kNotMultiThreaded : kCannotRegister;
  }
  if (show) show(text);
  return false;
}

void GpibDevice::Open() {
  const int ud =
      driver_.Ibdev(kBoard, kPrimaryAddress, kSecondaryAddress, kTimeout10s, kSendEoi, kEosMode);
  status_ = driver_.ThreadStatus();
  sa_dev_ = static_cast<std::int16_t>(static_cast<std::uint16_t>(ud & 0xFFFF));
  Trace("ibdev", std::to_string(kBoard) + ' ' + std::to_string(kPrimaryAddress) + ' ' +
                     std::to_string(kSecondaryAddress) + ' ' + std::to_string(kTimeout10s) + ' ' +
                     std::to_string(kSendEoi) + ' ' + std::to_string(kEosMode) + " -> " +
                     std::to_string(ud));
}

void GpibDevice::Write(std::string_view text) {
  driver_.Ibwrt(sa_dev_, text.data(), static_cast<long>(text.size()));
  status_ = driver_.ThreadStatus();
  Trace("ibwrt", EscapeBusBytes(text));
}

void GpibDevice::Read(std::string& buffer) {
  driver_.Ibrd(sa_dev_, buffer.data(), static_cast<long>(buffer.size()));
  status_ = driver_.ThreadStatus();
  if (trace_ != nullptr) {
    const auto received = static_cast<std::size_t>(
        std::clamp<long>(status_.ibcnt, 0, static_cast<long>(buffer.size())));
    Trace("ibrd", EscapeBusBytes(std::string_view(buffer).substr(0, received)));
  }
}

void GpibDevice::Offline(int d) {
  driver_.Ibonl(d, 0);
  status_ = driver_.ThreadStatus();
  Trace("ibonl", std::to_string(d) + " 0");
}

void GpibDevice::Trace(std::string_view call, std::string_view args, bool with_status) {
  if (trace_ == nullptr) return;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - created_).count();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%.6f", seconds);
  char status[48];
  std::snprintf(status, sizeof status, "0x%04X\t%d\t%ld", static_cast<unsigned>(status_.ibsta),
                status_.iberr, status_.ibcnt);
  *trace_ << stamp << '\t' << call << '\t' << args;
  if (with_status) *trace_ << '\t' << status;
  *trace_ << '\n';
  trace_->flush();
}

}  // namespace maskcheck
