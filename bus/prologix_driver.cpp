// PrologixDriver: opening and configuring the adapter, escaped writes, reads
// collected up to the reply's LF or the caller's buffer, and the status words
// a GPIB driver would give.
#include "bus/prologix_driver.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>

namespace maskcheck {

namespace {

constexpr char kEsc = 27;

// NI-488.2 time-out codes in seconds (code 0, no limit, waits 1000 s).
constexpr double kTimeoutSeconds[] = {1000.0, 10e-6, 30e-6, 100e-6, 300e-6, 1e-3,
                                      3e-3,   10e-3, 30e-3, 100e-3, 300e-3, 1.0,
                                      3.0,    10.0,  30.0,  100.0,  300.0,  1000.0};

// How long past its read time-out the adapter may take to answer a poll.
constexpr double kAnswerMarginSeconds = 0.5;

// The status of the calling thread's last call, as a driver keeps it.
thread_local GpibStatus t_status;

bool ValidSecondary(int sad) {
  return sad == 0 || (sad >= 0x60 && sad <= 0x7E);
}

// A serial poll's answer: a decimal status byte.
bool IsStatusByte(const std::string& line) {
  if (line.empty() || line.size() > 3) return false;
  if (!std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  return std::stoi(line) <= 255;
}

}  // namespace

std::string EscapeAdapterData(std::string_view data) {
  std::string out;
  out.reserve(data.size() + 8);
  for (char c : data) {
    if (c == '\r' || c == '\n' || c == kEsc || c == '+') out += kEsc;
    out += c;
  }
  return out;
}

PrologixDriver::PrologixDriver(std::string port, AdapterTiming timing)
    : port_(std::move(port)), where_(ParseAdapterPort(port_)), timing_(timing) {
  bus_timeout_ = Scaled(kTimeoutSeconds[13]);
}

std::unique_ptr<PrologixDriver> PrologixDriver::Connect(const std::string& port,
                                                        AdapterTiming timing) {
  std::unique_ptr<PrologixDriver> driver(new PrologixDriver(port, timing));
  std::string why;
  if (!driver->OpenLink(why)) {
    throw AdapterError("The GPIB adapter port \"" + port + "\" cannot be opened: " + why + ".");
  }
  if (!driver->Send("++ver") ||
      !driver->VersionAnswered(LinkClock::now() + driver->timing_.answer_wait)) {
    throw AdapterError("No GPIB adapter answers at \"" + port + "\": no reply to ++ver within " +
                       std::to_string(driver->timing_.answer_wait.count()) + " ms.");
  }
  return driver;
}

LinkClock::duration PrologixDriver::Scaled(double seconds) const {
  return std::chrono::duration_cast<LinkClock::duration>(
      std::chrono::duration<double>(seconds / timing_.speed));
}

bool PrologixDriver::OpenLink(std::string& why) {
  link_ = OpenAdapterLink(where_, timing_.answer_wait, why);
  received_.clear();
  in_reply_ = false;
  return link_ != nullptr;
}

bool PrologixDriver::Send(std::string_view line) {
  std::string bytes(line);
  bytes += '\n';
  return link_->WriteAll(bytes, LinkClock::now() + bus_timeout_);
}

std::string PrologixDriver::AnswerLine(LinkClock::time_point deadline) {
  for (;;) {
    const auto lf = received_.find('\n');
    if (lf != std::string::npos) {
      std::string line = received_.substr(0, lf);
      received_.erase(0, lf + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) return line;
      continue;
    }
    if (LinkClock::now() >= deadline || !link_->ReadSome(received_, deadline)) return {};
  }
}

bool PrologixDriver::VersionAnswered(LinkClock::time_point deadline) {
  return !AnswerLine(deadline).empty();
}

bool PrologixDriver::SomethingListens() {
  if (!Send("++spoll")) return false;
  const auto deadline =
      LinkClock::now() + Scaled(kAdapterReadTimeoutMs / 1000.0 + kAnswerMarginSeconds);
  for (;;) {
    const std::string line = AnswerLine(deadline);
    if (line.empty()) return false;
    if (IsStatusByte(line)) return true;
  }
}

void PrologixDriver::DropStaleInput() {
  received_.clear();
  in_reply_ = false;
  link_->DiscardInput();
}

GpibStatus PrologixDriver::ThreadStatus() {
  return t_status;
}

int PrologixDriver::Done(int bits, long count) {
  t_status = GpibStatus{kIbstaCmpl | bits, 0, count};
  return t_status.ibsta;
}

int PrologixDriver::Fail(int iberr, int extra_bits, long count) {
  t_status = GpibStatus{kIbstaErr | kIbstaCmpl | extra_bits, iberr, count};
  return t_status.ibsta;
}

int PrologixDriver::Ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
  std::lock_guard<std::mutex> guard(lock_);
  (void)eos;  // the adapter appends nothing ("++eos 3"); replies end at their LF
  if (board != 0 || pad < 0 || pad > 30 || !ValidSecondary(sad) || tmo < 0 || tmo > 17) {
    Fail(kEarg);
    return -1;
  }
  std::string why;
  if (link_ == nullptr && !OpenLink(why)) {
    Fail(kEdvr);
    return -1;
  }
  bus_timeout_ = Scaled(kTimeoutSeconds[tmo]);
  DropStaleInput();
  const std::string addr =
      "++addr " + std::to_string(pad) + (sad != 0 ? " " + std::to_string(sad) : std::string());
  const std::string setup[] = {"++mode 1", addr,
                               "++auto 0", eot != 0 ? "++eoi 1" : "++eoi 0",
                               "++eos 3",  "++read_tmo_ms " + std::to_string(kAdapterReadTimeoutMs),
                               "++ver"};
  bool sent = true;
  for (const std::string& line : setup) sent = sent && Send(line);
  if (!sent || !VersionAnswered(LinkClock::now() + timing_.answer_wait)) {
    link_.reset();
    device_open_ = false;
    Fail(kEdvr);
    return -1;
  }
  listener_ = SomethingListens();
  eoi_ = eot != 0;
  device_open_ = true;
  in_reply_ = false;
  Done(0, 0);
  return kAdapterDescriptor;
}

int PrologixDriver::Ibwrt(int ud, const void* data, long count) {
  std::lock_guard<std::mutex> guard(lock_);
  if (ud != kAdapterDescriptor || !device_open_) return Fail(ud == 0 ? kEnol : kEdvr);
  if (count < 0 || (data == nullptr && count > 0)) return Fail(kEarg);
  if (!listener_) return Fail(kEnol);
  const auto deadline = LinkClock::now() + bus_timeout_;
  if (in_reply_) {
    // The rest of a reply the program did not take: the adapter sends it
    // anyway, up to its LF.
    const auto until = std::min(
        deadline, LinkClock::now() + Scaled(kAdapterReadTimeoutMs / 1000.0 + kAnswerMarginSeconds));
    while (received_.find('\n') == std::string::npos && LinkClock::now() < until &&
           link_->ReadSome(received_, until)) {
    }
  }
  DropStaleInput();
  const std::string_view message(static_cast<const char*>(data), static_cast<std::size_t>(count));
  if (!link_->WriteAll(EscapeAdapterData(message) + '\n', deadline)) {
    return Fail(kEabo, kIbstaTimo);
  }
  // As linux-gpib does, a write whose last byte went with EOI reports END.
  return Done(eoi_ && count > 0 ? kIbstaEnd : 0, count);
}

int PrologixDriver::Ibrd(int ud, void* data, long count) {
  std::lock_guard<std::mutex> guard(lock_);
  if (ud != kAdapterDescriptor || !device_open_) return Fail(ud == 0 ? kEarg : kEdvr);
  if (count < 0 || (data == nullptr && count > 0)) return Fail(kEarg);
  if (count == 0) return Done(0, 0);
  const auto deadline = LinkClock::now() + bus_timeout_;
  if (!listener_) {
    // Nobody to talk: the read waits out its time-out, as on the bus.
    std::this_thread::sleep_until(deadline);
    return Fail(kEabo, kIbstaTimo);
  }
  if (!in_reply_) {
    DropStaleInput();
    if (!Send("++read eoi")) return Fail(kEdvr);
  }
  char* out = static_cast<char*>(data);
  const auto max = static_cast<std::size_t>(count);
  for (;;) {
    const auto lf = received_.find('\n');
    if (lf != std::string::npos && lf < max) {
      std::memcpy(out, received_.data(), lf + 1);
      received_.erase(0, lf + 1);
      in_reply_ = false;
      return Done(kIbstaEnd, static_cast<long>(lf + 1));
    }
    if (received_.size() >= max) {
      // Longer than the buffer: the rest waits for the next read.
      std::memcpy(out, received_.data(), max);
      received_.erase(0, max);
      in_reply_ = true;
      return Done(0, count);
    }
    if (LinkClock::now() >= deadline) break;
    if (!link_->ReadSome(received_, deadline)) {
      in_reply_ = false;
      return Fail(kEdvr);
    }
  }
  // Time-out: whatever came of the reply, without its end.
  const std::size_t n = received_.size();
  std::memcpy(out, received_.data(), n);
  received_.clear();
  in_reply_ = false;
  return Fail(kEabo, kIbstaTimo, static_cast<long>(n));
}

int PrologixDriver::Ibonl(int ud, int v) {
  std::lock_guard<std::mutex> guard(lock_);
  if (ud == 0) {
    if (v == 0 && !device_open_) link_.reset();
    return Done(0, 0);
  }
  if (ud != kAdapterDescriptor || !device_open_) return Fail(kEdvr);
  if (v == 0) {
    Send("++loc");
    link_->DiscardInput();
    link_.reset();
    device_open_ = false;
    in_reply_ = false;
    received_.clear();
  }
  return Done(0, 0);
}

}  // namespace maskcheck
