// Calls on a device descriptor beyond data transfer: device clear, serial
// poll, waiting for status, trigger, go to local, the serial-poll queue.
#include <algorithm>

#include "sim/driver/gpib_bus.h"

namespace gpibsim {
namespace {

// How long a serial poll waits for a device that does not answer.
constexpr double kSerialPollTimeoutS = 1.0;

// ibwait without TIMO in its mask waits at most this long (time-out code 0
// stands for the same "no limit").
constexpr double kNoLimitS = 1000.0;

constexpr int kDeviceWaitBits = kTimo | kEnd | kCmpl | kRqs;
constexpr int kBoardWaitBits =
    kTimo | kEnd | kSrqi | kCmpl | 0x0400 | 0x0200 | 0x00FF;  // SPOLL, EVENT, low bits

}  // namespace

void SimBus::ClearAnalyzer() {
  analyzer_.AdvanceTo(ModelNow());
  input_.clear();
  input_overflow_ = false;
  analyzer_.DeviceClear();
  changed_.notify_all();
}

bool SimBus::AnyDeviceAtAnalyzer() const {
  return std::any_of(descriptors_.begin(), descriptors_.end(),
                     [this](const auto& entry) { return Listens(entry.second); });
}

void SimBus::CatchUp() {
  analyzer_.AdvanceTo(ModelNow());
  const auto& board = descriptors_.at(kBoardDescriptor).stored;
  const auto autopoll = board.find(kOptAutopoll);
  if (autopoll == board.end() || autopoll->second == 0) return;
  // The driver polls a device it has open as soon as it requests service.
  while (analyzer_.RequestsService() && AnyDeviceAtAnalyzer() &&
         status_queue_.size() < kStatusQueueLength) {
    status_queue_.push_back(analyzer_.SerialPoll());
    changed_.notify_all();
  }
}

bool SimBus::PollAt(Lock& lock, int pad, int sad, double timeout_s, int* stb) {
  if (!AnalyzerAt(pad, sad)) {
    WaitModel(lock, timeout_s);
    return false;
  }
  // Answered at once, during a hold-off too: the poll is bus handshake.
  CatchUp();
  if (!status_queue_.empty()) {
    *stb = status_queue_.front();
    status_queue_.pop_front();
  } else {
    *stb = analyzer_.SerialPoll();
  }
  changed_.notify_all();
  return true;
}

int SimBus::Ibclr(int ud, CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = FindDevice(ud, status);
  if (d == nullptr) return status.ibsta;
  if (!Listens(*d)) return Fail(status, kEnol);
  ClearAnalyzer();
  return Ok(status, 0);
}

int SimBus::Ibrsp(int ud, char* spr, CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = FindDevice(ud, status);
  if (d == nullptr) return status.ibsta;
  if (spr == nullptr) return Fail(status, kEarg);
  int stb = 0;
  if (!PollAt(lock, d->pad, d->sad, TimeoutSeconds(d->spoll_tmo), &stb))
    return Fail(status, kEabo, kTimo);
  *spr = static_cast<char>(stb);
  return Ok(status, 0);
}

int SimBus::Ibwait(int ud, int mask, CallStatus& status, CallStatus* delivered) {
  Lock lock(mutex_);
  Descriptor* d = Find(ud, status);
  if (d == nullptr) return status.ibsta;
  const bool board = d->board;
  if ((mask & ~(board ? kBoardWaitBits : kDeviceWaitBits)) != 0) return Fail(status, kEarg);
  const double timeout = (mask & kTimo) != 0 ? TimeoutSeconds(d->tmo) : kNoLimitS;
  const double deadline = ModelNow() + timeout;
  for (;;) {
    CatchUp();
    d = Find(ud, status);
    if (d == nullptr) return status.ibsta;
    const auto async = async_.find(ud);
    const bool in_progress = async != async_.end() && !async->second->done;
    int bits = 0;
    if (board) {
      bits = BoardStatus();
    } else {
      // With autopoll on, RQS holds while a status byte is queued.
      const auto& stored = descriptors_.at(kBoardDescriptor).stored;
      const bool autopoll = stored.count(kOptAutopoll) != 0 && stored.at(kOptAutopoll) != 0;
      const bool service = autopoll ? !status_queue_.empty() : analyzer_.RequestsService();
      bits = kCmpl | (d->ended ? kEnd : 0) | (service && Listens(*d) ? kRqs : 0);
    }
    if (in_progress) bits &= ~kCmpl;
    const double now = ModelNow();
    if (mask == 0 || (bits & mask) != 0) {
      if ((mask & kCmpl) != 0 && async != async_.end()) {
        // The finished transfer's count, error and ERR.
        CallStatus done;
        FinishAsync(ud, lock, &done);
        if (delivered != nullptr) *delivered = done;
        d = Find(ud, status);
        const int end = d != nullptr && d->ended ? kEnd : 0;
        status = CallStatus{(bits & ~kEnd) | end | (done.ibsta & kErr), done.iberr, done.ibcnt};
        return status.ibsta;
      }
      return Ok(status, bits);
    }
    if (now >= deadline - 1e-12) return Ok(status, bits | ((mask & kTimo) != 0 ? kTimo : 0));
    // Nothing changes before the next sweep ends unless another thread
    // calls (which wakes this wait).
    double until = std::min(deadline, analyzer_.NextSweepEnd());
    if (until <= now) until = deadline;
    clock_.Wait(lock, changed_, (until - now) / options_.speed);
  }
}

int SimBus::Ibtrg(int ud, CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = FindDevice(ud, status);
  if (d == nullptr) return status.ibsta;
  if (!Listens(*d)) return Fail(status, kEnol);
  return Ok(status, 0);  // the analyzer ignores a trigger
}

int SimBus::Ibspb(int ud, short* count, CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = FindDevice(ud, status);
  if (d == nullptr) return status.ibsta;
  if (count == nullptr) return Fail(status, kEarg);
  CatchUp();
  *count = Listens(*d) ? static_cast<short>(status_queue_.size()) : 0;
  return Ok(status, 0);
}

int SimBus::Ibloc(int ud, CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = Find(ud, status);
  if (d == nullptr) return status.ibsta;
  return Ok(status, d->board ? kCic : 0);
}

}  // namespace gpibsim
