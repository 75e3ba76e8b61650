// GpibDevice: the four driver calls the analyzer needs, the status copy
// after each one, the record of failed calls and the bus trace.
#include "gpib_device.h"

#include <algorithm>
#include <array>
#include <charconv>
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

std::string IberrName(int iberr) {
  static constexpr std::array<const char*, 21> kNames{
      "EDVR", "ECIC", "ENOL", "EADR", "EARG", "ESAC", "EABO", "ENEB", "EDMA", "",    "EOIP",
      "ECAP", "EFSO", "",     "EBUS", "ESTB", "ESRQ", "",     "",     "",     "ETAB"};
  if (iberr >= 0 && iberr < static_cast<int>(kNames.size()) && *kNames[iberr] != '\0') {
    return kNames[static_cast<std::size_t>(iberr)];
  }
  return "iberr " + std::to_string(iberr);
}

bool IsDeadBusError(int iberr) {
  return iberr == kEnol || iberr == kEdvr || iberr == kEneb;
}

std::string FailedCall::Describe() const {
  std::string text = call;
  if (call == "ibwrt") text += " \"" + EscapeBusBytes(data) + '"';
  if (call == "ibrd" && !data.empty()) text += " after \"" + EscapeBusBytes(data) + '"';
  return text + " (" + IberrName(iberr) + ')';
}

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
    : driver_(driver), trace_(trace), created_(std::chrono::steady_clock::now()) {
  if (trace_ != nullptr) {
    driver_.SetNoteHook([this](std::string_view note) { Trace("note", note, false); });
  }
}

GpibDevice::~GpibDevice() {
  if (trace_ != nullptr) driver_.SetNoteHook(nullptr);
}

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
  Completed("ibdev", {});
  sa_dev_ = static_cast<std::int16_t>(static_cast<std::uint16_t>(ud & 0xFFFF));
  Trace("ibdev", std::to_string(kBoard) + ' ' + std::to_string(kPrimaryAddress) + ' ' +
                     std::to_string(kSecondaryAddress) + ' ' + std::to_string(kTimeout10s) + ' ' +
                     std::to_string(kSendEoi) + ' ' + std::to_string(kEosMode) + " -> " +
                     std::to_string(ud));
}

bool GpibDevice::Skipped() {
  if (!skip_since_) return false;
  const std::optional<FailedCall> dead = DeadBusSince(*skip_since_);
  if (!dead) return false;
  status_ = GpibStatus{kIbstaErr | kIbstaCmpl, dead->iberr, 0};
  return true;
}

void GpibDevice::Write(std::string_view text) {
  if (Skipped()) return;
  driver_.Ibwrt(sa_dev_, text.data(), static_cast<long>(text.size()));
  status_ = driver_.ThreadStatus();
  last_written_ = text;
  Completed("ibwrt", text);
  Trace("ibwrt", EscapeBusBytes(text));
}

void GpibDevice::Read(std::string& buffer) {
  if (Skipped()) return;
  driver_.Ibrd(sa_dev_, buffer.data(), static_cast<long>(buffer.size()));
  status_ = driver_.ThreadStatus();
  Completed("ibrd", last_written_);
  if (trace_ != nullptr) {
    const auto received = static_cast<std::size_t>(
        std::clamp<long>(status_.ibcnt, 0, static_cast<long>(buffer.size())));
    Trace("ibrd", EscapeBusBytes(std::string_view(buffer).substr(0, received)));
  }
}

void GpibDevice::Offline(int d) {
  driver_.Ibonl(d, 0);
  status_ = driver_.ThreadStatus();
  Completed("ibonl", {});
  Trace("ibonl", std::to_string(d) + " 0");
}

CallMark GpibDevice::Mark() {
  failure_since_last_mark_ = false;
  return calls_;
}

std::optional<FailedCall> GpibDevice::FailureSince(CallMark mark) const {
  const auto it = std::lower_bound(failures_.begin(), failures_.end(), mark,
                                   [](const Failure& f, CallMark m) { return f.at < m; });
  if (it == failures_.end()) return std::nullopt;
  return it->call;
}

std::optional<FailedCall> GpibDevice::DeadBusSince(CallMark mark) const {
  if (!last_dead_ || last_dead_->at < mark) return std::nullopt;
  return last_dead_->call;
}

void GpibDevice::Completed(const char* call, std::string_view data) {
  const CallMark at = calls_++;
  if (!status_.Failed()) return;
  Failure failure{at, FailedCall{call, std::string(data), status_.iberr, driver_.FailureReason()}};
  if (IsDeadBusError(status_.iberr)) last_dead_ = failure;
  if (!failure_since_last_mark_) {
    failures_.push_back(std::move(failure));
    failure_since_last_mark_ = true;
  }
}

void GpibDevice::Trace(std::string_view call, std::string_view args, bool with_status) {
  if (trace_ == nullptr || trace_failed_) return;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - created_).count();
  // Locale-free, whatever the C library's numeric locale is.
  char stamp[32];
  const auto [end, ec] =
      std::to_chars(stamp, stamp + sizeof stamp, seconds, std::chars_format::fixed, 6);
  const std::string_view stamp_text(stamp,
                                    ec == std::errc() ? static_cast<std::size_t>(end - stamp) : 0);
  char status[48];
  std::snprintf(status, sizeof status, "0x%04X\t%d\t%ld", static_cast<unsigned>(status_.ibsta),
                status_.iberr, status_.ibcnt);
  *trace_ << stamp_text << '\t' << call << '\t' << args;
  if (with_status) *trace_ << '\t' << status;
  *trace_ << '\n';
  trace_->flush();
  if (!*trace_) trace_failed_ = true;
}

}  // namespace maskcheck
