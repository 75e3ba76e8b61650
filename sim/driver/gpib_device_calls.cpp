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

int SimBus::Ibclr(int ud, CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = FindDevice(ud, status);
  if (d == nullptr) return status.ibsta;
  if (!Listens(*d)) return Fail(status, kEnol);
  analyzer_.AdvanceTo(ModelNow());
  input_.clear();
  analyzer_.DeviceClear();
  changed_.notify_all();
  return Ok(status, 0);
}

int SimBus::Ibrsp(int ud, char* spr, CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = FindDevice(ud, status);
  if (d == nullptr) return status.ibsta;
  if (spr == nullptr) return Fail(status, kEarg);
  if (!Listens(*d)) {
    WaitModel(lock, kSerialPollTimeoutS);
    return Fail(status, kEabo, kTimo);
  }
  // Answered at once, during a hold-off too: the poll is bus handshake.
  analyzer_.AdvanceTo(ModelNow());
  *spr = static_cast<char>(analyzer_.SerialPoll());
  changed_.notify_all();
  return Ok(status, 0);
}

int SimBus::Ibwait(int ud, int mask, CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = Find(ud, status);
  if (d == nullptr) return status.ibsta;
  const bool board = d->board;
  if ((mask & ~(board ? kBoardWaitBits : kDeviceWaitBits)) != 0) return Fail(status, kEarg);
  const double timeout = (mask & kTimo) != 0 ? TimeoutSeconds(d->tmo) : kNoLimitS;
  const double deadline = ModelNow() + timeout;
  for (;;) {
    analyzer_.AdvanceTo(ModelNow());
    d = Find(ud, status);
    if (d == nullptr) return status.ibsta;
    const bool service = analyzer_.RequestsService();
    const int bits =
        board ? BoardStatus() : kCmpl | (d->ended ? kEnd : 0) | (service && Listens(*d) ? kRqs : 0);
    const double now = ModelNow();
    if (mask == 0 || (bits & mask) != 0) return Ok(status, bits);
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
  *count = 0;  // no automatic serial polling, so nothing is queued
  return Ok(status, 0);
}

int SimBus::Ibloc(int ud, CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = Find(ud, status);
  if (d == nullptr) return status.ibsta;
  return Ok(status, d->board ? kCic : 0);
}

}  // namespace gpibsim
