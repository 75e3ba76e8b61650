// Simulated GPIB driver: descriptors, time, waits, and the data transfer
// calls ibdev, ibwrt, ibrd and ibonl.
#include "sim/driver/gpib_bus.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace gpibsim {
namespace {

// The simulator keeps its own copy of this table and of the secondary
// address check (the program's is bus/gpib_timeouts.*): it must stay
// independent of the program, which reaches it only through the C calls.
constexpr double kTimeouts[] = {1000.0, 10e-6,  30e-6, 100e-6, 300e-6, 1e-3, 3e-3,  10e-3, 30e-3,
                                100e-3, 300e-3, 1.0,   3.0,    10.0,   30.0, 100.0, 300.0, 1000.0};

// Shorter waits than this are taken as done: the clock's rounding.
constexpr double kTimeEpsilon = 1e-12;

bool ValidSecondary(int sad) {
  return sad == 0 || (sad >= 0x60 && sad <= 0x7E);
}

// The EOS byte ends here, in 7 or 8 bits as BIN says.
bool IsEos(int eos, char c) {
  const int mask = (eos & kBin) != 0 ? 0xFF : 0x7F;
  return (static_cast<unsigned char>(c) & mask) == (eos & mask);
}

}  // namespace

double TimeoutSeconds(int tmo) {
  return kTimeouts[std::clamp(tmo, 0, 17)];
}

// The calling thread's asynchronous transfer, while it runs (under the lock).
thread_local const bool* t_abort = nullptr;

SimBus::SimBus(SimClock& clock, EnvLookup env)
    : clock_(clock), env_(std::move(env)), real_base_(clock.Now()), analyzer_(0.0) {
  options_ = ReadOptions(env_);
  analyzer_.Configure(options_);
  Descriptor board;
  board.board = true;
  // The board options linux-gpib answers with fixed or stored values.
  board.stored = {{kOptPpc, 0},
                  {kOptAutopoll, 0},
                  {kOptCicProt, 0},
                  {kOptIrq, 0},
                  {kOptSc, 1},
                  {kOptPp2, 0},
                  {kOptTiming, kT1Delay500ns},
                  {kOptDma, 0},
                  {kOptEventQueue, 0},
                  {kOptSPollBit, 1},
                  {kOptSendLlo, 0},
                  {kOptPPollTime, 0},
                  {kOptHsCableLength, 0},
                  {kOptIst, 0},
                  {kOptRsv, 0}};
  board.defaults = board;
  descriptors_[kBoardDescriptor] = board;
}

SimBus::~SimBus() {
  Lock lock(mutex_);
  for (auto& [ud, op] : async_) op->abort = true;
  changed_.notify_all();
  auto ops = std::move(async_);
  lock.unlock();
  for (auto& [ud, op] : ops)
    if (op->worker.joinable()) op->worker.join();
}

void SimBus::SetAbortFlag(const bool* abort) {
  t_abort = abort;
}

bool SimBus::Aborted() const {
  return t_abort != nullptr && *t_abort;
}

double SimBus::ModelNow() {
  return model_base_ + (clock_.Now() - real_base_) * options_.speed;
}

void SimBus::WaitModel(Lock& lock, double seconds) {
  const double deadline = ModelNow() + seconds;
  for (double left = seconds; left > kTimeEpsilon && !Aborted(); left = deadline - ModelNow())
    clock_.Wait(lock, changed_, left / options_.speed);
}

void SimBus::Inspect(const std::function<void(const Analyzer&)>& look) {
  Lock lock(mutex_);
  analyzer_.AdvanceTo(ModelNow());
  look(analyzer_);
}

void SimBus::Change(const std::function<void(Analyzer&)>& change) {
  Lock lock(mutex_);
  analyzer_.AdvanceTo(ModelNow());
  change(analyzer_);
  changed_.notify_all();
}

bool SimBus::WaitReady(Lock& lock, double timeout_s) {
  analyzer_.AdvanceTo(ModelNow());
  const double deadline = ModelNow() + timeout_s;
  for (;;) {
    if (Aborted()) return false;
    const double now = ModelNow();
    analyzer_.AdvanceTo(now);
    const double busy = analyzer_.BusyUntil();
    if (busy - now <= kTimeEpsilon) return true;
    if (busy > deadline) {
      // It will not be ready in time: the call waits out its time-out.
      WaitModel(lock, deadline - now);
      return false;
    }
    clock_.Wait(lock, changed_, (busy - now) / options_.speed);
    // At the sweep's end the commands that waited for it run; one of them
    // may be the message's next "TS" ("TS;TS;PFJ?"), which the loop then
    // waits for too, within the same deadline.
    if (ModelNow() >= busy - kTimeEpsilon) analyzer_.AdvanceTo(std::max(ModelNow(), busy));
  }
}

int SimBus::Fail(CallStatus& status, int iberr, int extra_bits) {
  status.ibsta = kErr | kCmpl | extra_bits;
  status.iberr = iberr;
  status.ibcnt = 0;
  return status.ibsta;
}

int SimBus::Ok(CallStatus& status, int bits, long count) {
  status = CallStatus{kCmpl | bits, 0, count};
  return status.ibsta;
}

SimBus::Descriptor* SimBus::Find(int ud, CallStatus& status) {
  const auto it = descriptors_.find(ud);
  if (it != descriptors_.end()) return &it->second;
  // Never opened, or closed: ERR alone.
  status = CallStatus{kErr, kEarg, 0};
  return nullptr;
}

SimBus::Descriptor* SimBus::FindBoard(int ud, CallStatus& status) {
  Descriptor* d = Find(ud, status);
  if (d != nullptr && !d->board) {
    Fail(status, kEarg);
    return nullptr;
  }
  return d;
}

SimBus::Descriptor* SimBus::FindDevice(int ud, CallStatus& status) {
  Descriptor* d = Find(ud, status);
  if (d != nullptr && d->board) {
    Fail(status, kEarg);
    return nullptr;
  }
  if (d != nullptr && async_.count(ud) != 0) {
    Fail(status, kEoip);
    return nullptr;
  }
  return d;
}

bool SimBus::AnalyzerAt(int pad, int sad) const {
  return pad == kAnalyzerAddress && sad == 0 && !options_.faults.absent;
}

bool SimBus::Listens(const Descriptor& d) const {
  return !d.board && AnalyzerAt(d.pad, d.sad);
}

int SimBus::BoardStatus() const {
  return kCmpl | kCic | (analyzer_.RequestsService() ? kSrqi : 0);
}

int SimBus::Ibdev(int board, int pad, int sad, int tmo, int eot, int eos, CallStatus& status) {
  Lock lock(mutex_);
  // Re-read the environment: the clock keeps its simulated time across a
  // change of speed, and the sweeps so far are worked out before the
  // random source restarts.
  const double now = ModelNow();
  analyzer_.AdvanceTo(now);
  options_ = ReadOptions(env_);
  for (const auto& warning : options_.warnings)
    std::fprintf(stderr, "gpib-sim: %s\n", warning.c_str());
  model_base_ = now;
  real_base_ = clock_.Now();
  analyzer_.Configure(options_);

  // As linux-gpib checks: an address above 30 is a table problem, a full
  // table has no room (ENEB), and a board that is not there fails to open
  // (EDVR); a failed ibdev reports ERR alone.
  auto failed = [&status](int iberr) {
    status = CallStatus{kErr, iberr, 0};
    return -1;
  };
  if (pad > kMaxAddress || sad - 0x60 > kMaxAddress) return failed(kEtab);
  if (pad < 0 || !ValidSecondary(sad) || tmo < 0 || tmo > 17 || eos < 0 || eos > 0xFFFF)
    return failed(kEarg);
  int ud = kFirstDeviceDescriptor;
  while (ud < kDescriptorTableSize && descriptors_.count(ud) != 0) ++ud;
  if (ud >= kDescriptorTableSize) return failed(kEneb);
  if (board != kAnalyzerBoard) return failed(kEdvr);
  Descriptor d;
  d.pad = pad;
  d.sad = sad;
  d.tmo = tmo;
  d.eot = eot != 0;
  d.eos = eos;
  d.defaults = d;
  descriptors_[ud] = d;
  Ok(status, 0);
  return ud;
}

void SimBus::Complete() {
  if (input_overflow_) {
    // The end of an overlong message: it was a command error, and goes.
    input_overflow_ = false;
    input_.clear();
    return;
  }
  const std::string message = std::move(input_);
  input_.clear();
  analyzer_.Execute(message, ModelNow());
}

void SimBus::AppendInput(std::string_view piece) {
  if (input_overflow_) return;
  if (input_.size() + piece.size() > kInputBufferBytes) {
    input_overflow_ = true;
    input_.clear();
    input_.shrink_to_fit();
    analyzer_.AdvanceTo(ModelNow());
    analyzer_.NoteOverlongMessage();
    return;
  }
  input_.append(piece);
}

bool SimBus::TakeBytes(const Settings& d, std::string_view bytes, bool eoi_last) {
  if (bytes.empty()) {
    // A write of nothing with EOI ends what earlier writes left open.
    if (eoi_last && (!input_.empty() || input_overflow_)) Complete();
    return false;
  }
  // The last byte goes with EOI when EOT is on; with XEOS every EOS byte
  // does. Each byte with EOI ends a message.
  bool eoi = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool last = i + 1 == bytes.size();
    eoi = (last && eoi_last) || ((d.eos & kXeos) != 0 && IsEos(d.eos, bytes[i]));
    if (eoi) {
      AppendInput(bytes.substr(start, i + 1 - start));
      start = i + 1;
      Complete();
    }
  }
  AppendInput(bytes.substr(start));
  return eoi;
}

int SimBus::WriteTo(Lock& lock, const Settings& d, std::string_view bytes, bool eoi_last,
                    CallStatus& status) {
  if (!AnalyzerAt(d.pad, d.sad)) return Fail(status, kEnol);
  if (!WaitReady(lock, TimeoutSeconds(d.tmo)))
    return Aborted() ? Fail(status, kEabo) : Fail(status, kEabo, kTimo);
  const bool eoi = TakeBytes(d, bytes, eoi_last);
  changed_.notify_all();
  return Ok(status, eoi ? kEnd : 0, static_cast<long>(bytes.size()));
}

int SimBus::ReadFrom(Lock& lock, const Settings& d, char* data, long count, CallStatus& status,
                     bool* ended) {
  *ended = false;
  const double timeout = TimeoutSeconds(d.tmo);
  const bool present = AnalyzerAt(d.pad, d.sad);
  auto timed_out = [&] { return Aborted() ? Fail(status, kEabo) : Fail(status, kEabo, kTimo); };
  if (present && !WaitReady(lock, timeout)) return timed_out();
  if (!present || !analyzer_.HasOutput()) {
    // Nothing to talk: the read waits out its time-out.
    WaitModel(lock, timeout);
    if (present && !Aborted()) analyzer_.NoteEmptyRead();
    return timed_out();
  }
  std::size_t max = static_cast<std::size_t>(count);
  bool eos_seen = false;
  if ((d.eos & kReos) != 0) {
    const std::string_view pending = analyzer_.PendingOutput().substr(0, max);
    const auto it =
        std::find_if(pending.begin(), pending.end(), [&d](char c) { return IsEos(d.eos, c); });
    if (it != pending.end()) {
      max = static_cast<std::size_t>(it - pending.begin()) + 1;
      eos_seen = true;
    }
  }
  bool end = false;
  const std::size_t n = analyzer_.ReadOutput(data, max, &end);
  *ended = end || eos_seen;
  changed_.notify_all();
  return Ok(status, *ended ? kEnd : 0, static_cast<long>(n));
}

int SimBus::Ibwrt(int ud, const void* data, long count, CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = FindDevice(ud, status);
  if (d == nullptr) return status.ibsta;
  if (count < 0 || (data == nullptr && count > 0)) return Fail(status, kEarg);
  d->ended = false;
  const Settings settings = *d;  // the descriptor may be closed while the call waits
  WriteTo(lock, settings,
          std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(count)),
          settings.eot, status);
  if (Descriptor* again = descriptors_.count(ud) ? &descriptors_[ud] : nullptr)
    again->ended = (status.ibsta & kEnd) != 0;
  return status.ibsta;
}

int SimBus::Ibrd(int ud, void* data, long count, CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = FindDevice(ud, status);
  if (d == nullptr) return status.ibsta;
  if (count < 0 || (data == nullptr && count > 0)) return Fail(status, kEarg);
  d->ended = false;
  const Settings settings = *d;
  bool ended = false;
  ReadFrom(lock, settings, static_cast<char*>(data), count, status, &ended);
  if (Descriptor* again = descriptors_.count(ud) ? &descriptors_[ud] : nullptr)
    again->ended = ended;
  return status.ibsta;
}

int SimBus::Ibonl(int ud, int v, CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = Find(ud, status);
  if (d == nullptr) return status.ibsta;
  // As linux-gpib: a transfer in progress stops first.
  if (async_.count(ud) != 0) {
    async_[ud]->abort = true;
    changed_.notify_all();
    FinishAsync(ud, lock, nullptr);
    d = Find(ud, status);
    if (d == nullptr) return status.ibsta;
  }
  if (v != 0) {
    // Back to the settings it was opened with.
    static_cast<Settings&>(*d) = d->defaults;
    if (d->board) remote_enable_ = true;
    return Ok(status, d->board ? kCic : 0);
  }
  if (d->board) return Ok(status, 0);  // the board stays usable
  descriptors_.erase(ud);
  return Ok(status, 0);
}

int SimBus::RegistrationResult(bool registered, bool has_unregistered) const {
  const Faults faults = ReadFaults(env_, nullptr);
  if (faults.register_result) {
    if (*faults.register_result != 1) return *faults.register_result;
    return (has_unregistered && !registered) ? 0 : 1;
  }
  return registered ? 1 : 0;
}

}  // namespace gpibsim
