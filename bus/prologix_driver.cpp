// PrologixDriver: opening and configuring the adapter, escaped writes that
// complete once the analyzer took them (a serial poll answered behind them),
// reads that end when the adapter stops sending after the analyzer's END,
// and the status words a GPIB driver would give.
#include "bus/prologix_driver.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <thread>
#include <utility>

#include "bus/gpib_timeouts.h"

namespace maskcheck {

namespace {

constexpr char kEsc = 27;
constexpr int kBusTimeoutCode = 13;  // T10s

// How long past its read time-out the adapter may take to answer a poll.
constexpr double kAnswerMarginSeconds = 0.5;

// The status of the calling thread's last call, as a driver keeps it, and
// the driver's own words for a failure.
thread_local GpibStatus t_status;
thread_local std::string t_reason;

// A serial poll's answer: a decimal status byte.
bool IsStatusByte(const std::string& line) {
  if (line.empty() || line.size() > 3) return false;
  if (!std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  return std::stoi(line) <= 255;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsUnrecognized(const std::string& line) {
  return Lower(line).find("unrecognized") != std::string::npos;
}

// Bytes as the trace shows them in a note.
std::string Printable(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (b < 0x20 || b >= 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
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

bool IsAdapterVersionLine(std::string_view line) {
  if (line.size() < 3 || line.size() > 200) return false;
  if (!std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
    return false;
  }
  const std::string lower = Lower(line);
  if (lower.rfind("++", 0) == 0) return false;  // the command echoed back
  if (IsUnrecognized(lower)) return false;
  return std::any_of(lower.begin(), lower.end(), [](char c) { return std::isalpha(c); });
}

bool IsPrologixVersion(std::string_view line) {
  return Lower(line).find("prologix gpib") != std::string::npos;
}

PrologixDriver::PrologixDriver(std::string port, AdapterTiming timing)
    : port_(std::move(port)), where_(ParseAdapterPort(port_)), timing_(timing) {
  bus_timeout_ = Scaled(TimeoutSeconds(kBusTimeoutCode));
}

std::unique_ptr<PrologixDriver> PrologixDriver::Connect(const std::string& port,
                                                        AdapterTiming timing) {
  std::unique_ptr<PrologixDriver> driver(new PrologixDriver(port, timing));
  std::string why;
  if (!driver->OpenLink(why)) {
    throw AdapterError("The GPIB adapter port \"" + port + "\" cannot be opened: " + why + ".");
  }
  std::string echoed;
  driver->version_ = driver->AwaitVersion(echoed);
  if (driver->version_.empty()) {
    if (!echoed.empty()) {
      throw AdapterError("The device at \"" + port +
                         "\" is no GPIB adapter: it answered ++ver with \"" + Printable(echoed) +
                         "\".");
    }
    const auto waited =
        driver->where_.tcp ? timing.answer_wait : std::max(timing.answer_wait, timing.boot_wait);
    throw AdapterError("No GPIB adapter answers at \"" + port + "\": no reply to ++ver within " +
                       std::to_string(waited.count()) + " ms.");
  }
  return driver;
}

LinkClock::duration PrologixDriver::Scaled(double seconds) const {
  return std::chrono::duration_cast<LinkClock::duration>(
      std::chrono::duration<double>(seconds / timing_.speed));
}

LinkClock::duration PrologixDriver::PollWait() const {
  return Scaled(kAdapterReadTimeoutMs / 1000.0 + kAnswerMarginSeconds);
}

bool PrologixDriver::OpenLink(std::string& why) {
  link_.reset();  // a serial port is given back before it is opened again
  link_ = OpenAdapterLink(where_, timing_.answer_wait, why);
  received_.clear();
  owed_.clear();
  in_reply_ = false;
  return link_ != nullptr;
}

std::string PrologixDriver::AwaitVersion(std::string& echoed) {
  // A serial adapter that resets on the open ignores what comes while it
  // boots and may greet with a banner: "++ver" is repeated until a line
  // comes, then asked once more on a quiet link, so that the banner is not
  // taken for the answer.
  const auto total =
      where_.tcp ? timing_.answer_wait : std::max(timing_.answer_wait, timing_.boot_wait);
  const auto deadline = LinkClock::now() + total;
  const bool retry = !where_.tcp;
  std::string first;
  while (first.empty() && LinkClock::now() < deadline) {
    if (!Send("++ver")) return {};
    const auto until =
        retry ? std::min(deadline, LinkClock::now() + timing_.retry_interval) : deadline;
    first = AnswerLine(until);
  }
  if (first.empty()) return {};
  if (!retry) {
    if (!IsAdapterVersionLine(first)) echoed = first;
    return IsAdapterVersionLine(first) ? first : std::string();
  }
  // Whatever else is on its way (the rest of a banner, answers to the
  // earlier tries) goes first.
  while (!AnswerLine(LinkClock::now() + timing_.reply_gap * 2).empty()) {
  }
  received_.clear();
  bool crlf = true;
  if (!Send("++ver")) return {};
  const std::string line = AnswerLine(LinkClock::now() + timing_.answer_wait, &crlf);
  if (!IsAdapterVersionLine(line)) {
    echoed = line.empty() ? first : line;
    return {};
  }
  answers_end_crlf_ = crlf;
  return line;
}

bool PrologixDriver::Send(std::string_view line) {
  std::string bytes(line);
  bytes += '\n';
  return link_ != nullptr && link_->WriteAll(bytes, LinkClock::now() + bus_timeout_);
}

std::string PrologixDriver::AnswerLine(LinkClock::time_point deadline, bool* crlf) {
  for (;;) {
    const auto lf = received_.find('\n');
    if (lf != std::string::npos) {
      std::string line = received_.substr(0, lf);
      received_.erase(0, lf + 1);
      const bool cr = !line.empty() && line.back() == '\r';
      if (cr) line.pop_back();
      if (crlf != nullptr) *crlf = cr;
      if (!line.empty()) return line;
      continue;
    }
    if (LinkClock::now() >= deadline || !link_->ReadSome(received_, deadline)) return {};
  }
}

void PrologixDriver::Note(const std::string& text) {
  if (note_) note_(text);
}

bool PrologixDriver::SettleOwed(LinkClock::time_point deadline) {
  while (!owed_.empty()) {
    bool crlf = true;
    const std::string line = AnswerLine(deadline, &crlf);
    if (line.empty()) return false;
    const Owed next = owed_.front();
    if (line == version_) {
      // A poll nobody answered is owed no more once a later answer came.
      while (!owed_.empty() && owed_.front() == Owed::kPoll) {
        owed_.pop_front();
        poll_answered_ = false;
      }
      if (!owed_.empty()) owed_.pop_front();
      continue;
    }
    // A reply comes raw, the adapter's answers with CR LF.
    const bool answer_like = crlf || !answers_end_crlf_;
    if (next == Owed::kPoll && IsStatusByte(line) && answer_like) {
      owed_.pop_front();
      poll_answered_ = true;
      continue;
    }
    Note("discarded late reply: " + Printable(line) + (crlf ? "\\r\\n" : "\\n"));
  }
  return true;
}

void PrologixDriver::DropWaiting() {
  std::string late;
  late.swap(received_);
  if (in_reply_) late.clear();  // the unread rest of a reply: not late
  in_reply_ = false;
  if (link_ == nullptr) return;
  link_->TakeWaiting(late);
  if (!late.empty()) Note("discarded late reply: " + Printable(late));
}

bool PrologixDriver::SomethingListens() {
  if (!Send("++spoll")) return false;
  const auto deadline = LinkClock::now() + PollWait();
  for (;;) {
    const std::string line = AnswerLine(deadline);
    if (line.empty()) return false;
    if (IsStatusByte(line)) return true;
  }
}

bool PrologixDriver::SetUp(const std::string& command, const std::string& query,
                           const std::string& value) {
  if (!Send(command) || !Send(query)) return false;
  const std::string line = AnswerLine(LinkClock::now() + timing_.answer_wait);
  if (link_->Lost()) return LinkLost(link_->LossReason()), false;
  if (line.empty()) {
    FailWith(kEdvr, "adapter set-up failed: no answer to \"" + query + "\"");
  } else if (IsUnrecognized(line)) {
    FailWith(kEdvr, "adapter set-up failed: \"" + command + "\" answered \"" + line + "\"");
  } else if (line != value) {
    FailWith(kEdvr, "adapter set-up failed: \"" + query + "\" answered \"" + line + "\", not \"" +
                        value + "\"");
  } else {
    return true;
  }
  return false;
}

GpibStatus PrologixDriver::ThreadStatus() {
  return t_status;
}

std::string PrologixDriver::FailureReason() {
  return t_reason;
}

void PrologixDriver::SetNoteHook(NoteHook hook) {
  std::lock_guard<std::mutex> guard(lock_);
  note_ = std::move(hook);
}

int PrologixDriver::Done(int bits, long count) {
  t_status = GpibStatus{kIbstaCmpl | bits, 0, count};
  t_reason.clear();
  return t_status.ibsta;
}

int PrologixDriver::Fail(int iberr, int extra_bits, long count) {
  t_status = GpibStatus{kIbstaErr | kIbstaCmpl | extra_bits, iberr, count};
  t_reason.clear();
  return t_status.ibsta;
}

int PrologixDriver::FailWith(int iberr, std::string reason) {
  Fail(iberr);
  t_reason = std::move(reason);
  return t_status.ibsta;
}

int PrologixDriver::LinkLost(const std::string& why) {
  device_open_ = false;
  in_reply_ = false;
  owed_.clear();
  closed_reason_ = "adapter link lost: " + why;
  return FailWith(kEdvr, closed_reason_);
}

int PrologixDriver::NotOpen(int iberr) {
  // The calls after a lost link or a failed set-up give its reason too.
  return iberr == kEdvr && !closed_reason_.empty() ? FailWith(kEdvr, closed_reason_) : Fail(iberr);
}

int PrologixDriver::Ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
  std::lock_guard<std::mutex> guard(lock_);
  (void)eos;  // the adapter appends nothing ("++eos 3"); replies end with the adapter's sending
  if (board != 0 || pad < 0 || pad > 30 || !ValidSecondaryAddress(sad) || tmo < 0 ||
      tmo > kMaxTimeoutCode) {
    Fail(kEarg);
    return -1;
  }
  device_open_ = false;
  closed_reason_.clear();
  bus_timeout_ = Scaled(TimeoutSeconds(tmo));
  if (link_ != nullptr) DropWaiting();
  if (link_ == nullptr || link_->Lost()) {
    // Gone since the last run (a newer client took a GPIB-ETHERNET, the
    // adapter was restarted): once more from the start.
    std::string why;
    std::string echoed;
    if (!OpenLink(why) || (version_ = AwaitVersion(echoed)).empty()) {
      LinkLost(why.empty() ? "no reply to ++ver at \"" + port_ + "\"" : why);
      return -1;
    }
  }
  owed_.clear();
  received_.clear();
  const std::string addr =
      std::to_string(pad) + (sad != 0 ? " " + std::to_string(sad) : std::string());
  const std::string read_tmo = std::to_string(kAdapterReadTimeoutMs);
  struct Step {
    std::string command, query, value;
  };
  std::vector<Step> steps;
  // On a Prologix the settings go to its EEPROM at every change unless
  // this comes first; AR488 would write its EEPROM for the command itself.
  if (IsPrologixVersion(version_)) steps.push_back({"++savecfg 0", "++savecfg", "0"});
  const std::string eoi = eot != 0 ? "1" : "0";
  steps.push_back({"++mode 1", "++mode", "1"});
  steps.push_back({"++addr " + addr, "++addr", addr});
  steps.push_back({"++auto 0", "++auto", "0"});
  steps.push_back({"++eoi " + eoi, "++eoi", eoi});
  steps.push_back({"++eos 3", "++eos", "3"});
  steps.push_back({"++eot_enable 0", "++eot_enable", "0"});
  steps.push_back({"++read_tmo_ms " + read_tmo, "++read_tmo_ms", read_tmo});
  for (const Step& step : steps) {
    if (!SetUp(step.command, step.query, step.value)) {
      if (closed_reason_.empty()) closed_reason_ = t_reason;
      return -1;
    }
  }
  if (!Send("++ver")) {
    LinkLost(link_->LossReason());
    return -1;
  }
  const std::string version = AnswerLine(LinkClock::now() + timing_.answer_wait);
  if (!IsAdapterVersionLine(version)) {
    if (link_->Lost()) {
      LinkLost(link_->LossReason());
    } else {
      FailWith(kEdvr, "adapter set-up failed: no version line in reply to \"++ver\"");
      closed_reason_ = t_reason;
    }
    return -1;
  }
  version_ = version;
  Note("adapter " + Printable(version_));
  listener_ = SomethingListens();
  if (link_->Lost()) {
    LinkLost(link_->LossReason());
    return -1;
  }
  eoi_ = eot != 0;
  device_open_ = true;
  in_reply_ = false;
  Done(0, 0);
  return kAdapterDescriptor;
}

int PrologixDriver::Ibwrt(int ud, const void* data, long count) {
  std::lock_guard<std::mutex> guard(lock_);
  if (ud != kAdapterDescriptor || !device_open_) return NotOpen(ud == 0 ? kEnol : kEdvr);
  if (count < 0 || (data == nullptr && count > 0)) return Fail(kEarg);
  if (!listener_) return Fail(kEnol);
  const auto deadline = LinkClock::now() + bus_timeout_;
  // An earlier write the analyzer has not taken yet holds this one back.
  if (!SettleOwed(deadline)) {
    if (link_->Lost()) return LinkLost(link_->LossReason());
    return Fail(kEabo, kIbstaTimo);
  }
  DropWaiting();
  const std::string_view message(static_cast<const char*>(data), static_cast<std::size_t>(count));
  // The adapter answers the poll only once the bus is free again: once the
  // analyzer has taken the message (after a sweep, once the sweep ended).
  if (!link_->WriteAll(EscapeAdapterData(message) + "\n++spoll\n", deadline)) {
    if (link_->Lost()) return LinkLost(link_->LossReason());
    return Fail(kEabo, kIbstaTimo);
  }
  owed_.push_back(Owed::kPoll);
  poll_answered_ = false;
  // Past the adapter's own poll time-out, "++ver" tells a poll nobody
  // answered (the adapter answers it at once) from a write still held.
  if (!SettleOwed(std::min(deadline, LinkClock::now() + PollWait())) && !link_->Lost() &&
      LinkClock::now() < deadline) {
    if (Send("++ver")) owed_.push_back(Owed::kVersion);
    SettleOwed(deadline);
  }
  if (link_->Lost()) return LinkLost(link_->LossReason());
  if (!owed_.empty()) return Fail(kEabo, kIbstaTimo);  // not taken in time
  if (!poll_answered_) {
    listener_ = false;  // the adapter is free and nobody answered: no listener
    return Fail(kEnol);
  }
  // As linux-gpib does, a write whose last byte went with EOI reports END.
  return Done(eoi_ && count > 0 ? kIbstaEnd : 0, count);
}

int PrologixDriver::Ibrd(int ud, void* data, long count) {
  std::lock_guard<std::mutex> guard(lock_);
  if (ud != kAdapterDescriptor || !device_open_) return NotOpen(ud == 0 ? kEarg : kEdvr);
  if (count < 0 || (data == nullptr && count > 0)) return Fail(kEarg);
  if (count == 0) return Done(0, 0);
  const auto deadline = LinkClock::now() + bus_timeout_;
  if (!listener_) {
    // Nobody to talk: the read waits out its time-out, as on the bus.
    std::this_thread::sleep_until(deadline);
    return Fail(kEabo, kIbstaTimo);
  }
  char* out = static_cast<char*>(data);
  const auto max = static_cast<std::size_t>(count);
  auto hand_out = [&](bool whole) {
    const std::size_t n = std::min(max, received_.size());
    std::memcpy(out, received_.data(), n);
    received_.erase(0, n);
    in_reply_ = !received_.empty();
    return Done(whole && !in_reply_ ? kIbstaEnd : 0, static_cast<long>(n));
  };
  if (in_reply_) return hand_out(true);  // the rest of a reply read whole before
  if (!SettleOwed(deadline)) {
    if (link_->Lost()) return LinkLost(link_->LossReason());
    return Fail(kEabo, kIbstaTimo);
  }
  DropWaiting();
  if (!Send("++read eoi")) return LinkLost(link_->LossReason());
  // The reply is whole when the adapter stops sending: it does once the
  // analyzer's END came (whatever LFs the reply holds, or none).
  while (received_.empty() && LinkClock::now() < deadline) {
    if (!link_->ReadSome(received_, deadline)) return LinkLost(link_->LossReason());
  }
  if (!received_.empty()) {
    for (;;) {
      const std::size_t before = received_.size();
      if (!link_->ReadSome(received_, LinkClock::now() + timing_.reply_gap)) {
        return LinkLost(link_->LossReason());
      }
      if (received_.size() == before) break;
    }
    return hand_out(true);
  }
  // Nothing within the time-out: is the analyzer still there, and the
  // adapter? One poll, then "++ver" as the mark of the adapter's end.
  if (!link_->WriteAll("++spoll\n++ver\n", LinkClock::now() + bus_timeout_)) {
    return LinkLost(link_->LossReason());
  }
  owed_.push_back(Owed::kPoll);
  owed_.push_back(Owed::kVersion);
  poll_answered_ = false;
  if (!SettleOwed(LinkClock::now() + PollWait() + timing_.answer_wait)) {
    if (link_->Lost()) return LinkLost(link_->LossReason());
    return LinkLost("no answer to ++ver after a read time-out");
  }
  if (!poll_answered_) {
    listener_ = false;  // nobody listens: the analyzer went away
    return Fail(kEnol);
  }
  return Fail(kEabo, kIbstaTimo);
}

int PrologixDriver::Ibonl(int ud, int v) {
  std::lock_guard<std::mutex> guard(lock_);
  if (ud == 0) return Done(0, 0);
  if (ud != kAdapterDescriptor || !device_open_) return NotOpen(kEdvr);
  if (v == 0) {
    if (link_ != nullptr && !link_->Lost()) {
      Send("++loc");
      DropWaiting();
    }
    device_open_ = false;
    in_reply_ = false;
    received_.clear();
  }
  return Done(0, 0);
}

}  // namespace maskcheck
