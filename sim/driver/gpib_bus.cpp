// Simulated GPIB driver: descriptors, time, waits, and the data transfer
// calls ibdev, ibwrt, ibrd and ibonl.
#include "sim/driver/gpib_bus.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace gpibsim {
namespace {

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

SimBus::SimBus(SimClock& clock, EnvLookup env)
    : clock_(clock), env_(std::move(env)), real_base_(clock.Now()), analyzer_(0.0) {
  options_ = ReadOptions(env_);
  analyzer_.Configure(options_);
  Descriptor board;
  board.board = true;
  descriptors_[kBoardDescriptor] = board;
}

double SimBus::ModelNow() {
  return model_base_ + (clock_.Now() - real_base_) * options_.speed;
}

void SimBus::WaitModel(Lock& lock, double seconds) {
  const double deadline = ModelNow() + seconds;
  for (double left = seconds; left > kTimeEpsilon; left = deadline - ModelNow())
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
    if (ModelNow() >= busy - kTimeEpsilon) {
      analyzer_.AdvanceTo(std::max(ModelNow(), busy));
      return true;
    }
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

  if (board != kAnalyzerBoard || pad < 0 || pad > 30 || !ValidSecondary(sad) || tmo < 0 ||
      tmo > 17 || eos < 0 || eos > 0xFFFF) {
    Fail(status, kEarg);
    return -1;
  }
  // The board's own descriptor is not counted.
  if (static_cast<int>(descriptors_.size()) > kMaxDescriptors) {
    Fail(status, kEdvr);
    return -1;
  }
  int ud = kFirstDeviceDescriptor;
  while (descriptors_.count(ud) != 0) ++ud;
  Descriptor d;
  d.pad = pad;
  d.sad = sad;
  d.tmo = tmo;
  d.eot = eot != 0;
  d.eos = eos;
  descriptors_[ud] = d;
  Ok(status, 0);
  return ud;
}

void SimBus::Complete() {
  const std::string message = std::move(input_);
  input_.clear();
  analyzer_.Execute(message, ModelNow());
}

bool SimBus::TakeBytes(const Descriptor& d, std::string_view bytes) {
  if (bytes.empty()) {
    // A write of nothing with EOI ends what earlier writes left open.
    if (d.eot && !input_.empty()) Complete();
    return false;
  }
  // The last byte goes with EOI when EOT is on; with XEOS every EOS byte
  // does. Each byte with EOI ends a message.
  bool eoi = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool last = i + 1 == bytes.size();
    eoi = (last && d.eot) || ((d.eos & kXeos) != 0 && IsEos(d.eos, bytes[i]));
    if (eoi) {
      input_.append(bytes.substr(start, i + 1 - start));
      start = i + 1;
      Complete();
    }
  }
  input_.append(bytes.substr(start));
  return eoi;
}

int SimBus::Ibwrt(int ud, const void* data, long count, CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = FindDevice(ud, status);
  if (d == nullptr) return status.ibsta;
  if (count < 0 || (data == nullptr && count > 0)) return Fail(status, kEarg);
  if (!Listens(*d)) return Fail(status, kEnol);
  if (!WaitReady(lock, TimeoutSeconds(d->tmo))) return Fail(status, kEabo, kTimo);
  d = FindDevice(ud, status);  // another thread may have closed it meanwhile
  if (d == nullptr) return status.ibsta;
  const bool eoi = TakeBytes(
      *d, std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(count)));
  changed_.notify_all();
  return Ok(status, eoi ? kEnd : 0, count);
}

int SimBus::Ibrd(int ud, void* data, long count, CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = FindDevice(ud, status);
  if (d == nullptr) return status.ibsta;
  if (count < 0 || (data == nullptr && count > 0)) return Fail(status, kEarg);
  const double timeout = TimeoutSeconds(d->tmo);
  const bool present = Listens(*d);
  if (present && !WaitReady(lock, timeout)) return Fail(status, kEabo, kTimo);
  if (!present || !analyzer_.HasOutput()) {
    // Nothing to talk: the read waits out its time-out.
    WaitModel(lock, timeout);
    if (present) analyzer_.NoteEmptyRead();
    return Fail(status, kEabo, kTimo);
  }
  d = FindDevice(ud, status);
  if (d == nullptr) return status.ibsta;
  std::size_t max = static_cast<std::size_t>(count);
  bool eos_seen = false;
  if ((d->eos & kReos) != 0) {
    const std::string_view pending = analyzer_.PendingOutput().substr(0, max);
    const auto it =
        std::find_if(pending.begin(), pending.end(), [d](char c) { return IsEos(d->eos, c); });
    if (it != pending.end()) {
      max = static_cast<std::size_t>(it - pending.begin()) + 1;
      eos_seen = true;
    }
  }
  bool ended = false;
  const std::size_t n = analyzer_.ReadOutput(static_cast<char*>(data), max, &ended);
  d->ended = ended || eos_seen;
  changed_.notify_all();
  return Ok(status, d->ended ? kEnd : 0, static_cast<long>(n));
}

int SimBus::Ibonl(int ud, int v, CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = Find(ud, status);
  if (d == nullptr) return status.ibsta;
  if (d->board) return Ok(status, 0);  // the board stays usable
  if (v == 0) descriptors_.erase(ud);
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
