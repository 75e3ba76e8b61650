// GpibDevice: the four driver calls the analyzer needs, the status copy
// after each one and the record of failed calls.
#include "gpib_device.h"

#include <algorithm>
#include <array>

#include "bus/bus_bytes.h"

namespace maskcheck {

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

void GpibDevice::Open() {
  const int ud =
      driver_.Ibdev(kBoard, kPrimaryAddress, kSecondaryAddress, kTimeout10s, kSendEoi, kEosMode);
  status_ = driver_.ThreadStatus();
  Completed("ibdev", {});
  sa_dev_ = static_cast<std::int16_t>(static_cast<std::uint16_t>(ud & 0xFFFF));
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
}

void GpibDevice::Read(std::string& buffer) {
  if (Skipped()) return;
  driver_.Ibrd(sa_dev_, buffer.data(), static_cast<long>(buffer.size()));
  status_ = driver_.ThreadStatus();
  Completed("ibrd", last_written_);
}

void GpibDevice::Offline(int d) {
  driver_.Ibonl(d, 0);
  status_ = driver_.ThreadStatus();
  Completed("ibonl", {});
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
  if (status_.Failed()) {
    Failure failure{at,
                    FailedCall{call, std::string(data), status_.iberr, driver_.FailureReason()}};
    if (IsDeadBusError(status_.iberr)) last_dead_ = failure;
    if (!failure_since_last_mark_) {
      failures_.push_back(std::move(failure));
      failure_since_last_mark_ = true;
    }
  }
  if (after_each_call_) {
    // The status is kept: whatever runs here (the window's events) cannot
    // change what the caller reads from it. A copy, so that the hook may
    // replace itself.
    const std::function<void()> after = after_each_call_;
    after();
  }
}

}  // namespace maskcheck
