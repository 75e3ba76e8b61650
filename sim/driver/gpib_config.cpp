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

int SimBus::Ibask(int ud, int option, int* result, CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = Find(ud, status);
  if (d == nullptr) return status.ibsta;
  if (result == nullptr) return Fail(status, kEarg);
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
      if (d->board) return Fail(status, kEarg);
      value = d->readdr ? 1 : 0;
      break;
    case kOptUnAddr:
      if (d->board) return Fail(status, kEarg);
      value = d->unaddr ? 1 : 0;
      break;
    case kOptBna:
      if (d->board) return Fail(status, kEarg);
      value = kAnalyzerBoard;
      break;
    case kOptSc:  // the board is system controller
    case kOptSre:
      if (!d->board) return Fail(status, kEarg);
      value = 1;
      break;
    case kOptPpc:
    case kOptAutopoll:
      if (!d->board) return Fail(status, kEarg);
      value = 0;
      break;
    default:
      return Fail(status, kEarg);
  }
  *result = value;
  return Ok(status, d->board ? kCic : 0);
}

int SimBus::Ibconfig(int ud, int option, int value, CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = Find(ud, status);
  if (d == nullptr) return status.ibsta;
  auto set_flag = [d](int flag, bool on) { d->eos = on ? (d->eos | flag) : (d->eos & ~flag); };
  switch (option) {
    case kOptPad:
      if (value < 0 || value > 30) return Fail(status, kEarg);
      d->pad = value;
      break;
    case kOptSad:
      if (!ValidSad(value)) return Fail(status, kEarg);
      d->sad = value;
      break;
    case kOptTmo:
      if (value < 0 || value > 17) return Fail(status, kEarg);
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
      if (d->board) return Fail(status, kEarg);
      d->readdr = value != 0;
      break;
    case kOptUnAddr:
      if (d->board) return Fail(status, kEarg);
      d->unaddr = value != 0;
      break;
    default:
      return Fail(status, kEarg);
  }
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
    Fail(status, kEdvr);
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
