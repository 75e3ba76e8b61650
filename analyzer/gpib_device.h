// The analyzer at its GPIB address: open, write, read and offline through a
// GpibDriver, with the status of every call kept for the caller, a record of
// the calls that failed, and the dead-bus rule that spares a run the
// time-outs of an analyzer nobody can reach.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bus/gpib_driver.h"
#include "bus/gpib_status.h"

namespace maskcheck {

// Where the analyzer answers and how it is opened.
inline constexpr int kBoard = 0;
inline constexpr int kPrimaryAddress = 8;
inline constexpr int kSecondaryAddress = 0;
inline constexpr int kTimeout10s = 13;  // T10s
inline constexpr int kSendEoi = 1;
inline constexpr int kEosMode = 0;

// A driver call that reported ERR.
struct FailedCall {
  std::string call;  // "ibdev", "ibwrt", "ibrd" or "ibonl"
  // ibwrt: the text written; ibrd: the text written before it (the query
  // it answers); otherwise empty.
  std::string data;
  int iberr = 0;
  // The driver's own words for it, if any ("adapter link lost: ...").
  std::string reason;

  // `ibwrt "TS" (EABO)`, `ibrd after "PFJ?" (EABO)`, `ibdev (ENEB)`.
  std::string Describe() const;
};

// The NI-488.2 name of an iberr code ("EABO"), or its number.
std::string IberrName(int iberr);

// True for the errors after which nothing on the bus can answer: no listener
// (ENOL), no driver (EDVR), no board (ENEB).
bool IsDeadBusError(int iberr);

// A point in the device's sequence of calls, from Mark().
using CallMark = std::uint64_t;

class GpibDevice {
 public:
  // `driver` (a TracingDriver, for a bus trace) must outlive the device.
  explicit GpibDevice(GpibDriver& driver) : driver_(driver) {}

  // ibdev(0, 8, 0, 13, 1, 0); the result, sign-extended from its low 16
  // bits, replaces SaDev.
  void Open();
  // One message, exactly the bytes of `text`, nothing appended.
  void Write(std::string_view text);
  // Reads at most buffer.size() bytes into the start of `buffer`; bytes not
  // received keep their previous content.
  void Read(std::string& buffer);
  // ibonl(d, 0).
  void Offline(int d);

  std::int16_t SaDev() const { return sa_dev_; }
  // Status of the last driver call.
  const GpibStatus& Status() const { return status_; }

  // The calls from here on are "since" the returned mark.
  CallMark Mark();
  // The first call since `mark` that reported ERR, if any.
  std::optional<FailedCall> FailureSince(CallMark mark) const;
  // The last call since `mark` that reported ENOL, EDVR or ENEB, if any.
  std::optional<FailedCall> DeadBusSince(CallMark mark) const;

  // With a mark: once a call since `mark` has reported ENOL, EDVR or ENEB,
  // Write and Read make no driver call and no trace line; they end at once
  // with ERR, that call's iberr and no bytes. Without one (the default), every call is made.
  // Open and Offline are always made.
  void SkipIoOnDeadBus(std::optional<CallMark> since) { skip_since_ = since; }

  // Called once each driver call has ended and its status is kept (a call
  // skipped on a dead bus is no call); empty: nothing. Returns the one it
  // replaces. A run lets the window handle its events here.
  std::function<void()> SetAfterEachCall(std::function<void()> after) {
    std::swap(after_each_call_, after);
    return after;
  }

 private:
  struct Failure {
    CallMark at;
    FailedCall call;
  };
  // True when Write or Read is to make no driver call; sets the status.
  bool Skipped();
  // Status after a call, and the failure record. Every call the device
  // makes ends here: the place for what is to follow each bus call.
  void Completed(const char* call, std::string_view data);

  GpibDriver& driver_;
  std::int16_t sa_dev_ = 0;
  GpibStatus status_;

  CallMark calls_ = 0;
  // Only the first failure after each mark is kept (all a query needs), so
  // the record grows with the marks taken, not with the calls made.
  std::vector<Failure> failures_;
  bool failure_since_last_mark_ = false;
  std::optional<Failure> last_dead_;
  std::string last_written_;
  std::optional<CallMark> skip_since_;
  std::function<void()> after_each_call_;
};

}  // namespace maskcheck
