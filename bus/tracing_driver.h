// The bus trace as a driver: a GpibDriver that forwards every call to
// another one and writes one tab-separated line per call to a stream.
#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

#include "gpib_driver.h"

namespace maskcheck {

class TracingDriver final : public GpibDriver {
 public:
  // `inner` and `trace` must outlive this driver.
  // The inner driver's notes go into the trace as "note" lines.
  TracingDriver(GpibDriver& inner, std::ostream& trace);
  ~TracingDriver() override;
  TracingDriver(const TracingDriver&) = delete;
  TracingDriver& operator=(const TracingDriver&) = delete;

  int Ibdev(int board, int pad, int sad, int tmo, int eot, int eos) override;
  int Ibwrt(int ud, const void* data, long count) override;
  int Ibrd(int ud, void* data, long count) override;
  int Ibonl(int ud, int v) override;
  GpibStatus ThreadStatus() override { return inner_.ThreadStatus(); }
  int RegisterThread() override;
  int UnregisterThread() override;
  std::string FailureReason() override { return inner_.FailureReason(); }

  // True once a trace line could not be written; later lines are dropped.
  bool Failed() const { return failed_; }

 private:
  // One line: seconds since this driver was made, the call, its arguments
  // and, for an I/O call, the status it left (the registration calls have
  // none to show).
  void Line(std::string_view call, std::string_view args, bool with_status = true);

  GpibDriver& inner_;
  std::ostream& trace_;
  std::chrono::steady_clock::time_point created_;
  bool failed_ = false;
};

}  // namespace maskcheck
