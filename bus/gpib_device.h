// The analyzer on the GPIB bus: open, write, read and offline through a
// GpibDriver, with the status of every call kept for the caller and an
// optional bus trace of every driver call.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "gpib_driver.h"
#include "gpib_status.h"

namespace maskcheck {

// Where the analyzer answers and how it is opened.
inline constexpr int kBoard = 0;
inline constexpr int kPrimaryAddress = 8;
inline constexpr int kSecondaryAddress = 0;
inline constexpr int kTimeout10s = 13;  // T10s
inline constexpr int kSendEoi = 1;
inline constexpr int kEosMode = 0;

// Shows a critical message to the operator (the window layer's message box).
using CriticalMessageHook = std::function<void(const std::string& text)>;

class GpibDevice {
 public:
  // `trace`, when given, receives one tab-separated line per driver call.
  explicit GpibDevice(GpibDriver& driver, std::ostream* trace = nullptr);

  // Registers the calling thread with the driver before its first call.
  // Returns false, after showing the reason through `show`, when the program
  // must quit.
  bool RegisterThread(const CriticalMessageHook& show);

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

 private:
  // One trace line; the registration calls have no I/O status to show.
  void Trace(std::string_view call, std::string_view args, bool with_status = true);

  GpibDriver& driver_;
  std::ostream* trace_;
  std::chrono::steady_clock::time_point created_;
  std::int16_t sa_dev_ = 0;
  GpibStatus status_;
};

// Escapes bytes for the bus trace: \\ \t \n \r and \xNN for anything that is
// not printable ASCII.
std::string EscapeBusBytes(std::string_view bytes);

}  // namespace maskcheck
