// A byte stream to a GPIB adapter over a file descriptor (a serial port or a
// TCP socket), with every wait bounded by a deadline.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace maskcheck {

using LinkClock = std::chrono::steady_clock;

class FdLink {
 public:
  enum class Kind {
    kStream,        // a socket or any other descriptor
    kExclusiveTty,  // a serial port opened with TIOCEXCL, given back at close
  };

  // Takes ownership of `fd`, which must be non-blocking.
  explicit FdLink(int fd, Kind kind = Kind::kStream) : fd_(fd), kind_(kind) {}
  ~FdLink();
  FdLink(const FdLink&) = delete;
  FdLink& operator=(const FdLink&) = delete;

  // Sends every byte; false when the link fails or `deadline` passes first
  // (Lost() tells which).
  bool WriteAll(std::string_view bytes, LinkClock::time_point deadline);
  // Waits until bytes arrive or `deadline` passes, then appends what is
  // there to `out`. False when the link is closed or failed.
  bool ReadSome(std::string& out, LinkClock::time_point deadline);
  // Moves whatever has arrived so far to `out`, without waiting.
  void TakeWaiting(std::string& out);

  // The link is gone (closed by the other end, or failed); LossReason()
  // says why in words.
  bool Lost() const { return !loss_.empty(); }
  const std::string& LossReason() const { return loss_; }

 private:
  void NoteLoss(int error);

  int fd_;
  Kind kind_;
  std::string loss_;
};

}  // namespace maskcheck
