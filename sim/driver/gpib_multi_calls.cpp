// linux-gpib's multi-device calls on the board descriptor, with 488.2
// addresses (pad in the low byte, 0x60 + sad or 0 in the high byte, lists
// ended by NOADDR): listener search, sends and receives, clears, remote and
// local, serial polls, triggers, SRQ tests. They report through the status
// only; ibcnt counts bytes, or the list entry an error stopped at.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "sim/driver/gpib_bus.h"

namespace gpibsim {
namespace {

constexpr int kNullEnd = 0;  // no EOI
constexpr int kNlEnd = 2;    // a newline with EOI after the data
constexpr int kStopEnd = 0x100;

// The primary address, or -1 for an address linux-gpib refuses.
int Pad(Addr4882 a) {
  const int pad = a & 0xFF;
  return a == kNoAddr || pad > kMaxAddress ? -1 : pad;
}
// The secondary address as ibdev takes it (0 or 0x60..0x7E), or -1.
int Sad(Addr4882 a) {
  const int sad = (a >> 8) & 0xFF;
  if (sad == 0) return 0;
  if ((sad & 0x60) == 0 || (sad & ~0x60) > kMaxAddress) return -1;
  return 0x60 | (sad & ~0x60);
}

// The list's length; -1 (ibcnt the bad entry's index) when one is invalid.
int ListLength(const Addr4882* list, CallStatus& status) {
  if (list == nullptr) return 0;
  int n = 0;
  for (; list[n] != kNoAddr; ++n)
    if (Pad(list[n]) < 0 || Sad(list[n]) < 0) {
      status = CallStatus{kErr | kCmpl, kEarg, n};
      return -1;
    }
  return n;
}

}  // namespace

SimBus::Descriptor* SimBus::MultiBoard(int board, CallStatus& status) {
  Descriptor* d = Find(board, status);
  if (d != nullptr && !d->board) {
    Fail(status, kEdvr);  // as linux-gpib: a device is no board
    return nullptr;
  }
  if (d != nullptr) CatchUp();
  return d;
}

void SimBus::SendIfc(int board, CallStatus& status) {
  Lock lock(mutex_);
  if (MultiBoard(board, status) == nullptr) return;
  analyzer_listens_ = analyzer_talks_ = false;
  Ok(status, BoardStatus() & ~kCmpl);
}

void SimBus::FindLstn(int board, const Addr4882* pads, Addr4882* results, int max,
                      CallStatus& status) {
  Lock lock(mutex_);
  if (MultiBoard(board, status) == nullptr) return;
  const int n = ListLength(pads, status);
  if (n < 0) return;
  if (results == nullptr && n > 0) {
    Fail(status, kEarg);
    return;
  }
  int found = 0;
  for (int i = 0; i < n; ++i) {
    if (!AnalyzerAt(Pad(pads[i]), 0)) continue;  // no listener, at no secondary either
    if (found >= max) {
      status = CallStatus{kErr | kCmpl | kCic, kEtab, found};
      return;
    }
    results[found++] = static_cast<Addr4882>(Pad(pads[i]));
  }
  Ok(status, BoardStatus() & ~kCmpl, found);
}

void SimBus::ReadStatusByte(int board, Addr4882 address, short* result, CallStatus& status) {
  Lock lock(mutex_);
  const Descriptor* b = MultiBoard(board, status);
  if (b == nullptr) return;
  if (Pad(address) < 0 || Sad(address) < 0 || result == nullptr) {
    Fail(status, kEarg);
    return;
  }
  int stb = 0;
  if (!PollAt(lock, Pad(address), Sad(address), TimeoutSeconds(b->tmo), &stb)) {
    Fail(status, kEabo, kTimo);
    return;
  }
  *result = static_cast<short>(stb);
  Ok(status, BoardStatus() & ~kCmpl);
}

void SimBus::AllSpoll(int board, const Addr4882* list, short* results, CallStatus& status) {
  Lock lock(mutex_);
  const Descriptor* b = MultiBoard(board, status);
  if (b == nullptr) return;
  const int n = ListLength(list, status);
  if (n < 0) return;
  for (int i = 0; i < n; ++i) {
    int stb = 0;
    if (!PollAt(lock, Pad(list[i]), Sad(list[i]), TimeoutSeconds(b->tmo), &stb)) {
      status = CallStatus{kErr | kCmpl | kTimo, kEabo, i};
      return;
    }
    if (results != nullptr) results[i] = static_cast<short>(stb);
  }
  Ok(status, BoardStatus() & ~kCmpl, n);
}

void SimBus::FindRqs(int board, const Addr4882* list, short* result, CallStatus& status) {
  Lock lock(mutex_);
  const Descriptor* b = MultiBoard(board, status);
  if (b == nullptr) return;
  const int n = ListLength(list, status);
  if (n < 0) return;
  for (int i = 0; i < n; ++i) {
    int stb = 0;
    if (!PollAt(lock, Pad(list[i]), Sad(list[i]), TimeoutSeconds(b->tmo), &stb)) {
      status = CallStatus{kErr | kCmpl | kTimo, kEabo, i};
      return;
    }
    if ((stb & 0x40) != 0) {
      if (result != nullptr) *result = static_cast<short>(stb);
      Ok(status, BoardStatus() & ~kCmpl, i);
      return;
    }
  }
  status = CallStatus{kErr | kCmpl | kCic, kEtab, n};  // nobody requested service
}

void SimBus::SendList(int board, const Addr4882* list, const void* data, long count, int eot_mode,
                      CallStatus& status) {
  Lock lock(mutex_);
  const Descriptor* b = MultiBoard(board, status);
  if (b == nullptr) return;
  const int n = ListLength(list, status);
  if (n < 0) return;
  if (n == 0 || count < 0 || (data == nullptr && count > 0) || eot_mode < kNullEnd ||
      eot_mode > kNlEnd) {
    Fail(status, kEarg);
    return;
  }
  Settings s = *b;
  bool any = false;
  for (int i = 0; i < n && !any; ++i)
    if (AnalyzerAt(Pad(list[i]), Sad(list[i]))) {
      s.pad = Pad(list[i]);
      s.sad = Sad(list[i]);
      any = true;
    }
  if (!any) {
    Fail(status, kEnol);
    return;
  }
  s.eos &= ~kXeos;
  std::string bytes(static_cast<const char*>(data), static_cast<std::size_t>(count));
  if (eot_mode == kNlEnd) bytes += '\n';
  WriteTo(lock, s, bytes, eot_mode != kNullEnd, status);
  if ((status.ibsta & kErr) == 0) Ok(status, BoardStatus() & ~kCmpl, count);
}

void SimBus::Send(int board, Addr4882 address, const void* data, long count, int eot_mode,
                  CallStatus& status) {
  const Addr4882 list[] = {address, kNoAddr};
  if (address == kNoAddr) {
    Lock lock(mutex_);
    if (MultiBoard(board, status) != nullptr) Fail(status, kEarg);
    return;
  }
  SendList(board, list, data, count, eot_mode, status);
}

void SimBus::SendSetup(int board, const Addr4882* list, CallStatus& status) {
  Lock lock(mutex_);
  if (MultiBoard(board, status) == nullptr) return;
  const int n = ListLength(list, status);
  if (n < 0) return;
  if (n == 0) {
    Fail(status, kEarg);
    return;
  }
  analyzer_listens_ =
      std::any_of(list, list + n, [this](Addr4882 a) { return AnalyzerAt(Pad(a), Sad(a)); });
  analyzer_talks_ = false;
  Ok(status, BoardStatus() & ~kCmpl);
}

void SimBus::SendDataBytes(int board, const void* data, long count, int eot_mode,
                           CallStatus& status) {
  Lock lock(mutex_);
  const Descriptor* b = MultiBoard(board, status);
  if (b == nullptr) return;
  if (count < 0 || (data == nullptr && count > 0) || eot_mode < kNullEnd || eot_mode > kNlEnd) {
    Fail(status, kEarg);
    return;
  }
  if (!analyzer_listens_) {
    Fail(status, kEnol);
    return;
  }
  Settings s = *b;
  s.pad = kAnalyzerAddress;
  s.sad = 0;
  s.eos &= ~kXeos;
  std::string bytes(static_cast<const char*>(data), static_cast<std::size_t>(count));
  if (eot_mode == kNlEnd) bytes += '\n';
  WriteTo(lock, s, bytes, eot_mode != kNullEnd, status);
  if ((status.ibsta & kErr) == 0) Ok(status, BoardStatus() & ~kCmpl, count);
}

void SimBus::SendCmds(int board, const void* cmds, long count, CallStatus& status) {
  Lock lock(mutex_);
  if (MultiBoard(board, status) == nullptr) return;
  if (count < 0 || (cmds == nullptr && count > 0)) {
    Fail(status, kEarg);
    return;
  }
  Ok(status, BoardStatus() & ~kCmpl, count);  // the command bytes are not interpreted
}

void SimBus::ReceiveSetup(int board, Addr4882 address, CallStatus& status) {
  Lock lock(mutex_);
  if (MultiBoard(board, status) == nullptr) return;
  if (Pad(address) < 0 || Sad(address) < 0) {
    Fail(status, kEarg);
    return;
  }
  analyzer_talks_ = AnalyzerAt(Pad(address), Sad(address));
  analyzer_listens_ = false;
  Ok(status, BoardStatus() & ~kCmpl);
}

void SimBus::RcvRespMsg(int board, void* data, long count, int termination, CallStatus& status) {
  Lock lock(mutex_);
  const Descriptor* b = MultiBoard(board, status);
  if (b == nullptr) return;
  if (count < 0 || (data == nullptr && count > 0) ||
      (termination != kStopEnd && (termination < 0 || termination > 0xFF))) {
    Fail(status, kEarg);
    return;
  }
  Settings s = *b;
  s.pad = analyzer_talks_ ? kAnalyzerAddress : kMaxAddress + 1;
  s.sad = 0;
  // An EOS byte as the termination stops the read after it, as REOS does.
  s.eos = termination == kStopEnd ? 0 : (kReos | kBin | termination);
  bool ended = false;
  ReadFrom(lock, s, static_cast<char*>(data), count, status, &ended);
  if ((status.ibsta & kErr) == 0)
    Ok(status, (BoardStatus() & ~kCmpl) | (ended ? kEnd : 0), status.ibcnt);
}

void SimBus::Receive(int board, Addr4882 address, void* data, long count, int termination,
                     CallStatus& status) {
  ReceiveSetup(board, address, status);
  if ((status.ibsta & kErr) != 0) return;
  RcvRespMsg(board, data, count, termination, status);
}

void SimBus::DevClearList(int board, const Addr4882* list, CallStatus& status) {
  Lock lock(mutex_);
  if (MultiBoard(board, status) == nullptr) return;
  const int n = ListLength(list, status);
  if (n < 0) return;
  // No list or an empty one: DCL, every device clears.
  const bool clear = n == 0 || std::any_of(list, list + n, [this](Addr4882 a) {
                       return AnalyzerAt(Pad(a), Sad(a));
                     });
  if (clear && !options_.faults.absent) ClearAnalyzer();
  Ok(status, BoardStatus() & ~kCmpl);
}

void SimBus::DevClear(int board, Addr4882 address, CallStatus& status) {
  const Addr4882 list[] = {address, kNoAddr};
  DevClearList(board, list, status);
}

void SimBus::EnableRemote(int board, const Addr4882* list, CallStatus& status) {
  Lock lock(mutex_);
  if (MultiBoard(board, status) == nullptr) return;
  if (ListLength(list, status) < 0) return;
  remote_enable_ = true;
  Ok(status, BoardStatus() & ~kCmpl);
}

void SimBus::EnableLocal(int board, const Addr4882* list, CallStatus& status) {
  Lock lock(mutex_);
  if (MultiBoard(board, status) == nullptr) return;
  const int n = ListLength(list, status);
  if (n < 0) return;
  if (n == 0) remote_enable_ = false;  // no list: REN goes off
  Ok(status, BoardStatus() & ~kCmpl);
}

void SimBus::SetRwls(int board, const Addr4882* list, CallStatus& status) {
  EnableRemote(board, list, status);
}

void SimBus::SendLlo(int board, CallStatus& status) {
  Lock lock(mutex_);
  if (MultiBoard(board, status) == nullptr) return;
  Ok(status, BoardStatus() & ~kCmpl);
}

void SimBus::TriggerList(int board, const Addr4882* list, CallStatus& status) {
  Lock lock(mutex_);
  if (MultiBoard(board, status) == nullptr) return;
  if (ListLength(list, status) < 0) return;
  Ok(status, BoardStatus() & ~kCmpl);  // the analyzer ignores a trigger
}

void SimBus::Trigger(int board, Addr4882 address, CallStatus& status) {
  const Addr4882 list[] = {address, kNoAddr};
  TriggerList(board, list, status);
}

void SimBus::PassControl(int board, Addr4882, CallStatus& status) {
  Lock lock(mutex_);
  if (MultiBoard(board, status) != nullptr) Fail(status, kEcap);
}

void SimBus::ResetSys(int board, const Addr4882* list, CallStatus& status) {
  {
    Lock lock(mutex_);
    if (MultiBoard(board, status) == nullptr) return;
    const int n = ListLength(list, status);
    if (n < 0) return;
    // REN, IFC and DCL, then "*RST" to each listed device.
    remote_enable_ = true;
    analyzer_listens_ = analyzer_talks_ = false;
    if (!options_.faults.absent) ClearAnalyzer();
  }
  const int n = ListLength(list, status);
  for (int i = 0; i < n; ++i) {
    static const char kReset[] = "*RST";
    const Addr4882 one[] = {list[i], kNoAddr};
    SendList(board, one, kReset, 4, kNlEnd, status);
    if ((status.ibsta & kErr) != 0) {
      status.ibcnt = i;
      return;
    }
  }
  Lock lock(mutex_);
  Ok(status, BoardStatus() & ~kCmpl);
}

void SimBus::TestSys(int board, const Addr4882* list, short* results, CallStatus& status) {
  const int n = [&] {
    Lock lock(mutex_);
    return MultiBoard(board, status) == nullptr ? -1 : ListLength(list, status);
  }();
  if (n < 0) return;
  int failing = 0;
  for (int i = 0; i < n; ++i) {
    char reply[32] = {};
    Send(board, list[i], "*TST?", 5, kNlEnd, status);
    if ((status.ibsta & kErr) == 0) Receive(board, list[i], reply, 31, kStopEnd, status);
    if ((status.ibsta & kErr) != 0) {
      status.ibcnt = i;
      return;
    }
    const int result = std::atoi(reply);
    if (results != nullptr) results[i] = static_cast<short>(result);
    if (result != 0) ++failing;
  }
  Lock lock(mutex_);
  Ok(status, BoardStatus() & ~kCmpl, failing);
}

void SimBus::TestSrq(int board, short* result, CallStatus& status) {
  Lock lock(mutex_);
  if (MultiBoard(board, status) == nullptr) return;
  if (result == nullptr) {
    Fail(status, kEarg);
    return;
  }
  *result = analyzer_.RequestsService() ? 1 : 0;
  Ok(status, BoardStatus() & ~kCmpl);
}

void SimBus::WaitSrq(int board, short* result, CallStatus& status) {
  if (result == nullptr) {
    Lock lock(mutex_);
    if (MultiBoard(board, status) != nullptr) Fail(status, kEarg);
    return;
  }
  // ibwait on the board for SRQI or its time-out.
  Ibwait(board, kSrqi | kTimo, status);
  if ((status.ibsta & kErr) != 0) return;
  *result = (status.ibsta & kSrqi) != 0 ? 1 : 0;
  status.ibsta &= ~kTimo;
}

void SimBus::PPoll(int board, short* result, CallStatus& status) {
  Lock lock(mutex_);
  if (MultiBoard(board, status) == nullptr) return;
  if (result == nullptr) {
    Fail(status, kEarg);
    return;
  }
  *result = 0;  // the analyzer has no parallel poll response
  Ok(status, BoardStatus() & ~kCmpl);
}

void SimBus::PPollConfig(int board, Addr4882 address, int line, int sense, CallStatus& status) {
  Lock lock(mutex_);
  if (MultiBoard(board, status) == nullptr) return;
  if (Pad(address) < 0 || Sad(address) < 0 || line < 1 || line > 8 || sense < 0 || sense > 1) {
    Fail(status, kEarg);
    return;
  }
  Ok(status, BoardStatus() & ~kCmpl);  // a device without parallel poll ignores it
}

void SimBus::PPollUnconfig(int board, const Addr4882* list, CallStatus& status) {
  Lock lock(mutex_);
  if (MultiBoard(board, status) == nullptr) return;
  if (ListLength(list, status) < 0) return;
  Ok(status, BoardStatus() & ~kCmpl);
}

}  // namespace gpibsim
