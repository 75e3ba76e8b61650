// Calls on the board descriptor: listener search, bus lines, command bytes,
// remote enable, and the controller calls that change nothing here.
#include "sim/driver/gpib_bus.h"

namespace gpibsim {

int SimBus::Ibln(int ud, int pad, int sad, short* listen, CallStatus& status) {
  Lock lock(mutex_);
  // On a device descriptor the search runs on its board.
  const Descriptor* d = Find(ud, status);
  if (d == nullptr) return status.ibsta;
  const bool sad_ok = sad == 0 || sad == kAllSad || (sad >= 0x60 && sad <= 0x7E);
  if (pad < 0 || pad > 30 || !sad_ok || listen == nullptr) return Fail(status, kEarg);
  // Answers at once: a listener search does not wait out a time-out.
  const bool found = AnalyzerAt(pad, 0) && (sad == 0 || sad == kAllSad);
  *listen = found ? 1 : 0;
  return Ok(status, d->board ? BoardStatus() & ~kCmpl : 0);
}

int SimBus::Iblines(int ud, short* lines, CallStatus& status) {
  Lock lock(mutex_);
  if (FindBoard(ud, status) == nullptr) return status.ibsta;
  if (lines == nullptr) return Fail(status, kEarg);
  analyzer_.AdvanceTo(ModelNow());
  int value = kValidLines;
  if (remote_enable_) value |= kBusRen;
  if (analyzer_.RequestsService()) value |= kBusSrq;
  *lines = static_cast<short>(value);
  return Ok(status, BoardStatus() & ~kCmpl);
}

int SimBus::Ibcmd(int ud, const void* data, long count, CallStatus& status) {
  Lock lock(mutex_);
  if (FindBoard(ud, status) == nullptr) return status.ibsta;
  if (count < 0 || (data == nullptr && count > 0)) return Fail(status, kEarg);
  return Ok(status, BoardStatus() & ~kCmpl, count);
}

int SimBus::Ibsre(int ud, int v, CallStatus& status) {
  Lock lock(mutex_);
  if (FindBoard(ud, status) == nullptr) return status.ibsta;
  remote_enable_ = v != 0;
  return Ok(status, BoardStatus() & ~kCmpl);
}

int SimBus::BoardOnly(int ud, CallStatus& status) {
  Lock lock(mutex_);
  if (FindBoard(ud, status) == nullptr) return status.ibsta;
  return Ok(status, BoardStatus() & ~kCmpl);
}

int SimBus::Ibist(int ud, int v, CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = FindBoard(ud, status);
  if (d == nullptr) return status.ibsta;
  d->stored[kOptIst] = v != 0 ? 1 : 0;
  return Ok(status, BoardStatus() & ~kCmpl);
}

int SimBus::Ibrsv(int ud, int v, CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = FindBoard(ud, status);
  if (d == nullptr) return status.ibsta;
  if (v < 0 || v > 255) return Fail(status, kEarg);
  d->stored[kOptRsv] = v;
  return Ok(status, BoardStatus() & ~kCmpl);
}

int SimBus::NoCapability(int ud, CallStatus& status) {
  Lock lock(mutex_);
  if (Find(ud, status) == nullptr) return status.ibsta;
  return Fail(status, kEcap);
}

}  // namespace gpibsim
