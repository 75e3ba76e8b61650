// Descriptor configuration: ibask, ibconfig (and through it ibtmo, ibeot,
// ibpad, ibsad), ibeos and ibfind.
#include <cstring>

#include "sim/driver/gpib_bus.h"

namespace gpibsim {
namespace {

bool ValidSad(int sad) {
  return sad == 0 || (sad >= 0x60 && sad <= 0x7E);
}

// The EOS flag as ibask reports it: the flag's own value, or 0.
int Flag(int eos, int flag) {
  return (eos & flag) != 0 ? flag : 0;
}

}  // namespace

// Which descriptors an option belongs to, as linux-gpib sorts them.
enum class Scope { kAny, kBoard, kDevice };

Scope ScopeOf(int option) {
  switch (option) {
    case kOptPpc:
    case kOptAutopoll:
    case kOptCicProt:
    case kOptIrq:
    case kOptSc:
    case kOptSre:
    case kOptPp2:
    case kOptTiming:
    case kOptDma:
    case kOptEventQueue:
    case kOptSPollBit:
    case kOptSendLlo:
    case kOptPPollTime:
    case kOptHsCableLength:
    case kOptIst:
    case kOptRsv:
    case kOpt7BitEos:
      return Scope::kBoard;
    case kOptReaddr:
    case kOptSPollTime:
    case kOptUnAddr:
      return Scope::kDevice;
    default:
      return Scope::kAny;
  }
}

bool Known(int option) {
  return (option >= kOptPad && option <= kOptUnAddr) || option == kOptHsCableLength ||
         option == kOptIst || option == kOptRsv || option == kOptBna || option == kOpt7BitEos;
}

bool InScope(int option, bool board) {
  const Scope scope = ScopeOf(option);
  return scope == Scope::kAny || (scope == Scope::kBoard) == board;
}

int SimBus::Ibask(int ud, int option, int* result, CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = Find(ud, status);
  if (d == nullptr) return status.ibsta;
  if (result == nullptr || !Known(option) || !InScope(option, d->board)) return Fail(status, kEarg);
  int value = 0;
  switch (option) {
    case kOptPad:
      value = d->pad;
      break;
    case kOptSad:
      value = d->sad;
      break;
    case kOptTmo:
      value = d->tmo;
      break;
    case kOptEot:
      value = d->eot ? 1 : 0;
      break;
    case kOptEosRd:
      value = Flag(d->eos, kReos);
      break;
    case kOptEosWrt:
      value = Flag(d->eos, kXeos);
      break;
    case kOptEosCmp:
      value = Flag(d->eos, kBin);
      break;
    case kOptEosChar:
      value = d->eos & 0xFF;
      break;
    case kOptReaddr:
      value = d->readdr ? 1 : 0;
      break;
    case kOptUnAddr:
      value = d->unaddr ? 1 : 0;
      break;
    case kOptSPollTime:
      value = d->spoll_tmo;
      break;
    case kOptBna:
      value = kAnalyzerBoard;
      break;
    case kOptReadAdjust:
    case kOptWriteAdjust:
      value = 0;  // no byte swapping
      break;
    case kOptEndBitIsNormal:
      value = 1;
      break;
    case kOptSre:
      value = remote_enable_ ? 1 : 0;
      break;
    case kOpt7BitEos:
      value = 1;  // the EOS byte compares in 7 bits without BIN
      break;
    default: {
      const auto it = d->stored.find(option);
      value = it != d->stored.end() ? it->second : 0;
    }
  }
  *result = value;
  return Ok(status, d->board ? kCic : 0);
}

int SimBus::Ibconfig(int ud, int option, int value, CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = Find(ud, status);
  if (d == nullptr) return status.ibsta;
  if (!Known(option) || option == kOpt7BitEos || !InScope(option, d->board) ||
      (option == kOptBna && d->board))
    return Fail(status, kEarg);
  auto set_flag = [d](int flag, bool on) { d->eos = on ? (d->eos | flag) : (d->eos & ~flag); };
  auto valid_tmo = [](int v) { return v >= 0 && v <= 17; };
  switch (option) {
    case kOptPad:
      if (value < 0 || value > kMaxAddress) return Fail(status, kEarg);
      d->pad = value;
      break;
    case kOptSad:
      if (!ValidSad(value)) return Fail(status, kEarg);
      d->sad = value;
      break;
    case kOptTmo:
      if (!valid_tmo(value)) return Fail(status, kEarg);
      d->tmo = value;
      break;
    case kOptEot:
      d->eot = value != 0;
      break;
    case kOptEosRd:
      set_flag(kReos, value != 0);
      break;
    case kOptEosWrt:
      set_flag(kXeos, value != 0);
      break;
    case kOptEosCmp:
      set_flag(kBin, value != 0);
      break;
    case kOptEosChar:
      if (value < 0 || value > 255) return Fail(status, kEarg);
      d->eos = (d->eos & ~0xFF) | value;
      break;
    case kOptReaddr:
      d->readdr = value != 0;
      break;
    case kOptUnAddr:
      d->unaddr = value != 0;
      break;
    case kOptSPollTime:
      if (!valid_tmo(value)) return Fail(status, kEarg);
      d->spoll_tmo = value;
      break;
    case kOptBna:
      if (value != kAnalyzerBoard) return Fail(status, value < 0 ? kEarg : kEdvr);
      break;
    // What linux-gpib cannot do either: ECAP, as it answers.
    case kOptReadAdjust:
    case kOptWriteAdjust:
    case kOptCicProt:
    case kOptSendLlo:
      if (value != 0) return Fail(status, kEcap);
      break;
    case kOptEndBitIsNormal:
    case kOptIrq:
    case kOptDma:
      if (value == 0) return Fail(status, kEcap);
      break;
    case kOptSre:
      remote_enable_ = value != 0;
      break;
    case kOptTiming:
      if (value < kT1Delay2000ns || value > kT1Delay350ns) return Fail(status, kEarg);
      d->stored[option] = value;
      break;
    case kOptPPollTime:
      if (!valid_tmo(value)) return Fail(status, kEarg);
      d->stored[option] = value;
      break;
    case kOptHsCableLength:
      if (value < 0 || value > 15) return Fail(status, kEarg);
      d->stored[option] = value;
      break;
    case kOptPpc:
      // A parallel poll enable byte (0x60..0x7F) or 0.
      if (value != 0 && (value & 0xE0) != 0x60) return Fail(status, kEarg);
      d->stored[option] = value;
      break;
    case kOptRsv:
      if (value < 0 || value > 255) return Fail(status, kEarg);
      d->stored[option] = value;
      break;
    case kOptAutopoll:
    case kOptSc:
    case kOptPp2:
    case kOptEventQueue:
    case kOptIst:
      d->stored[option] = value != 0 ? 1 : 0;
      break;
    case kOptSPollBit:
      break;  // always on, as in linux-gpib
    default:
      return Fail(status, kEarg);
  }
  if (option == kOptAutopoll) CatchUp();
  return Ok(status, d->board ? kCic : 0);
}

int SimBus::Ibeos(int ud, int v, CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = Find(ud, status);
  if (d == nullptr) return status.ibsta;
  if (v < 0 || v > 0xFFFF) return Fail(status, kEarg);
  d->eos = v;
  return Ok(status, d->board ? kCic : 0);
}

int SimBus::Ibfind(const char* name, CallStatus& status) {
  Lock lock(mutex_);
  if (name == nullptr || std::strcmp(name, "gpib0") != 0) {
    status = CallStatus{kErr, kEdvr, 0};  // ERR alone, as linux-gpib
    return -1;
  }
  Ok(status, kCic);
  return kBoardDescriptor;
}

int SimBus::Ibbna(int ud, const char* name, CallStatus& status) {
  Lock lock(mutex_);
  if (FindDevice(ud, status) == nullptr) return status.ibsta;
  if (name == nullptr || std::strcmp(name, "gpib0") != 0) return Fail(status, kEarg);
  return Ok(status, 0);
}

}  // namespace gpibsim
