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
  // Takes ownership of `fd`, which must be non-blocking.
  explicit FdLink(int fd) : fd_(fd) {}
  ~FdLink();
  FdLink(const FdLink&) = delete;
  FdLink& operator=(const FdLink&) = delete;

  // Sends every byte; false when the link fails or `deadline` passes first.
  bool WriteAll(std::string_view bytes, LinkClock::time_point deadline);
  // Waits until bytes arrive or `deadline` passes, then appends what is
  // there to `out`. False when the link is closed or failed.
  bool ReadSome(std::string& out, LinkClock::time_point deadline);
  // Throws away whatever has arrived so far, without waiting.
  void DiscardInput();

 private:
  int fd_;
};

}  // namespace maskcheck
