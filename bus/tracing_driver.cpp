// TracingDriver: each call forwarded, then its trace line.
#include "tracing_driver.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "bus_bytes.h"

namespace maskcheck {

TracingDriver::TracingDriver(GpibDriver& inner, std::ostream& trace)
    : inner_(inner), trace_(trace), created_(std::chrono::steady_clock::now()) {
  inner_.SetNoteHook([this](std::string_view note) { Line("note", note, false); });
}

TracingDriver::~TracingDriver() {
  inner_.SetNoteHook(nullptr);
}

int TracingDriver::Ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
  const int ud = inner_.Ibdev(board, pad, sad, tmo, eot, eos);
  Line("ibdev", std::to_string(board) + ' ' + std::to_string(pad) + ' ' + std::to_string(sad) +
                    ' ' + std::to_string(tmo) + ' ' + std::to_string(eot) + ' ' +
                    std::to_string(eos) + " -> " + std::to_string(ud));
  return ud;
}

int TracingDriver::Ibwrt(int ud, const void* data, long count) {
  const int result = inner_.Ibwrt(ud, data, count);
  Line("ibwrt",
       EscapeBusBytes(std::string_view(static_cast<const char*>(data),
                                       static_cast<std::size_t>(std::max<long>(count, 0)))));
  return result;
}

int TracingDriver::Ibrd(int ud, void* data, long count) {
  const int result = inner_.Ibrd(ud, data, count);
  if (!failed_) {
    const auto received = static_cast<std::size_t>(
        std::clamp<long>(inner_.ThreadStatus().ibcnt, 0, std::max<long>(count, 0)));
    Line("ibrd", EscapeBusBytes(std::string_view(static_cast<const char*>(data), received)));
  }
  return result;
}

int TracingDriver::Ibonl(int ud, int v) {
  const int result = inner_.Ibonl(ud, v);
  Line("ibonl", std::to_string(ud) + ' ' + std::to_string(v));
  return result;
}

int TracingDriver::RegisterThread() {
  const int result = inner_.RegisterThread();
  Line("RegisterGpibGlobalsForThread", "-> " + std::to_string(result), false);
  return result;
}

int TracingDriver::UnregisterThread() {
  const int result = inner_.UnregisterThread();
  Line("UnregisterGpibGlobalsForThread", "-> " + std::to_string(result), false);
  return result;
}

void TracingDriver::Line(std::string_view call, std::string_view args, bool with_status) {
  if (failed_) return;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - created_).count();
  // Locale-free, whatever the C library's numeric locale is.
  char stamp[32];
  const auto [end, ec] =
      std::to_chars(stamp, stamp + sizeof stamp, seconds, std::chars_format::fixed, 6);
  const std::string_view stamp_text(stamp,
                                    ec == std::errc() ? static_cast<std::size_t>(end - stamp) : 0);
  trace_ << stamp_text << '\t' << call << '\t' << args;
  if (with_status) {
    const GpibStatus status = inner_.ThreadStatus();
    char text[48];
    std::snprintf(text, sizeof text, "0x%04X\t%d\t%ld", static_cast<unsigned>(status.ibsta),
                  status.iberr, status.ibcnt);
    trace_ << '\t' << text;
  }
  trace_ << '\n';
  trace_.flush();
  if (!trace_) failed_ = true;
}

}  // namespace maskcheck
