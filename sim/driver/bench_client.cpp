// The calls of the shared bench's client: each is one request over the
// calling thread's connection (made on its first call, again after a fork),
// its buffers sent or filled as the call uses them. When the bench cannot
// be reached the call fails with ERR EDVR (as linux-gpib without its
// driver) and a line on stderr.
#include "sim/driver/bench_client.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sim/driver/bench_protocol.h"
#include "sim/driver/bench_start.h"
#include "sim/driver/gpibsim_transmitter.h"
#include "sim/screen/gpibsim_screen.h"

extern char** environ;

namespace gpibsim::bench {
namespace {

// The calling thread's connection to the bench.
struct Connection {
  int fd = -1;
  pid_t pid = 0;  // the process that made it (a forked child makes its own)
  ~Connection() {
    if (fd >= 0) ::close(fd);
  }
};
thread_local Connection t_connection;

int ConnectionFd() {
  if (t_connection.fd >= 0 && t_connection.pid == ::getpid()) return t_connection.fd;
  if (t_connection.fd >= 0) ::close(t_connection.fd);  // the parent's, in a forked child
  std::string error;
  t_connection.fd = ConnectToBench(error);
  t_connection.pid = ::getpid();
  if (t_connection.fd < 0) std::fprintf(stderr, "gpib-sim: shared bench: %s\n", error.c_str());
  return t_connection.fd;
}

bool Exchange(const Request& request, Reply& reply) {
  const int fd = ConnectionFd();
  if (fd < 0) return false;
  if (SendRequest(fd, request) && ReceiveReply(fd, reply)) return true;
  std::fprintf(stderr, "gpib-sim: shared bench: the connection was lost\n");
  ::close(fd);
  t_connection.fd = -1;
  return false;
}

// Buffers of the process's asynchronous reads in flight, by descriptor:
// the bytes arrive with the ibwait or ibstop that delivers the transfer.
struct PendingRead {
  void* data = nullptr;
  long count = 0;
};
std::mutex& PendingLock() {
  static std::mutex lock;
  return lock;
}
std::map<int, PendingRead>& Pending() {
  static std::map<int, PendingRead> pending;
  return pending;
}

// One forwarded call: its integer arguments, then its buffers in order.
class Call {
 public:
  Call(CallId id, std::initializer_list<std::int64_t> args) {
    request_.call = id;
    std::copy(args.begin(), args.end(), request_.args);
  }
  // Bytes the call reads (count < 0 sends none; the bench reports EARG).
  Call& In(const void* data, long count) {
    Piece p;
    p.present = data != nullptr;
    p.size = p.present ? static_cast<std::uint64_t>(std::max<long>(count, 0)) : 0;
    if (p.present) p.bytes.assign(static_cast<const char*>(data), p.size);
    return Add(std::move(p), nullptr);
  }
  Call& Str(const char* text) {
    return In(text, text ? static_cast<long>(std::strlen(text)) + 1 : 0);
  }
  // A NOADDR-ended address list, its end included.
  Call& List(const Addr4882* list) {
    long n = 0;
    if (list != nullptr)
      while (list[n] != kNoAddr) ++n;
    return In(list, list ? (n + 1) * static_cast<long>(sizeof(Addr4882)) : 0);
  }
  // A value or array the call may fill: sent as it is, returned whole.
  Call& Out(void* data, std::size_t size) {
    Piece p;
    p.kind = PieceKind::kOut;
    p.present = data != nullptr;
    p.size = p.present ? size : 0;
    if (p.present) p.bytes.assign(static_cast<const char*>(data), size);
    return Add(std::move(p), data);
  }
  // Bytes the call reads into: only the first ibcnt come back.
  Call& Data(void* data, long count) {
    Piece p;
    p.kind = PieceKind::kData;
    p.present = data != nullptr;
    p.size = p.present ? static_cast<std::uint64_t>(std::max<long>(count, 0)) : 0;
    return Add(std::move(p), data);
  }
  Call& Env() {
    std::string env;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e)
      if (std::strncmp(*e, "GPIBSIM_", 8) == 0 && std::strncmp(*e, "GPIBSIM_BENCH=", 14) != 0)
        env.append(*e).push_back('\0');
    return In(env.data(), static_cast<long>(env.size()));
  }

  // Sends it and copies back what came; `failed` is the result when the
  // bench cannot be reached (the status is then ERR EDVR).
  long long Run(CallStatus& status, long long failed) {
    if (!Exchange(request_, reply_)) {
      status = CallStatus{kErr, kEdvr, 0};
      return failed;
    }
    status = reply_.status;
    for (std::size_t i = 0; i < dest_.size() && i < reply_.pieces.size(); ++i) {
      if (dest_[i] == nullptr) continue;
      const std::string& bytes = reply_.pieces[i].bytes;
      std::memcpy(dest_[i], bytes.data(),
                  std::min<std::size_t>(bytes.size(), request_.pieces[i].size));
    }
    return reply_.result;
  }
  int Int(CallStatus& status) { return static_cast<int>(Run(status, kErr)); }
  void Void(CallStatus& status) { Run(status, 0); }
  const Reply& Result() const { return reply_; }

 private:
  Call& Add(Piece p, void* dest) {
    request_.pieces.push_back(std::move(p));
    dest_.push_back(dest);
    return *this;
  }
  Request request_;
  Reply reply_;
  std::vector<void*> dest_;
};

// After ibwait / ibstop: a delivered transfer's status, and a read's bytes.
void TakeDelivery(int ud, const Call& call, CallStatus* delivered) {
  const Reply& reply = call.Result();
  if (!reply.delivered) return;
  if (delivered != nullptr) *delivered = reply.delivered_status;
  std::lock_guard<std::mutex> guard(PendingLock());
  const auto it = Pending().find(ud);
  if (it == Pending().end()) return;
  std::memcpy(it->second.data, reply.async_data.data(),
              std::min<std::size_t>(reply.async_data.size(),
                                    static_cast<std::size_t>(std::max<long>(it->second.count, 0))));
  Pending().erase(it);
}

}  // namespace

bool SharedBenchWanted() {
  static const bool shared = [] {
    const char* value = std::getenv("GPIBSIM_BENCH");
    std::string v = value ? value : "";
    v.erase(0, v.find_first_not_of(" \t"));
    v.erase(v.find_last_not_of(" \t") + 1);
    if (v == "shared") return true;
    if (!v.empty() && v != "process")
      std::fprintf(stderr, "gpib-sim: GPIBSIM_BENCH=%s not understood, using process\n", value);
    return false;
  }();
  return shared;
}

RemoteBus& Remote() {
  static RemoteBus remote;
  return remote;
}

using C = CallId;

int RemoteBus::Ibdev(int board, int pad, int sad, int tmo, int eot, int eos, CallStatus& s) {
  return static_cast<int>(Call(C::kIbdev, {board, pad, sad, tmo, eot, eos}).Env().Run(s, -1));
}
int RemoteBus::Ibwrt(int ud, const void* data, long count, CallStatus& s) {
  return Call(C::kIbwrt, {ud, count}).In(data, count).Int(s);
}
int RemoteBus::Ibrd(int ud, void* data, long count, CallStatus& s) {
  return Call(C::kIbrd, {ud, count}).Data(data, count).Int(s);
}
int RemoteBus::Ibonl(int ud, int v, CallStatus& s) {
  const int r = Call(C::kIbonl, {ud, v}).Int(s);
  std::lock_guard<std::mutex> guard(PendingLock());
  Pending().erase(ud);  // a transfer in flight has stopped
  return r;
}
int RemoteBus::Ibrda(int ud, void* data, long count, CallStatus& s) {
  // The bench reads into a buffer of its own; the bytes come with the delivery.
  std::lock_guard<std::mutex> guard(PendingLock());
  Call call(C::kIbrda, {ud, count});
  call.Data(data, count);
  const int r = call.Int(s);
  if ((s.ibsta & kErr) == 0 && data != nullptr) Pending()[ud] = PendingRead{data, count};
  return r;
}
int RemoteBus::Ibwrta(int ud, const void* data, long count, CallStatus& s) {
  return Call(C::kIbwrta, {ud, count}).In(data, count).Int(s);
}
int RemoteBus::Ibstop(int ud, CallStatus& s, CallStatus* delivered) {
  Call call(C::kIbstop, {ud});
  const int r = call.Int(s);
  TakeDelivery(ud, call, delivered);
  return r;
}
int RemoteBus::Ibask(int ud, int option, int* result, CallStatus& s) {
  return Call(C::kIbask, {ud, option}).Out(result, sizeof *result).Int(s);
}
int RemoteBus::Ibconfig(int ud, int option, int value, CallStatus& s) {
  return Call(C::kIbconfig, {ud, option, value}).Int(s);
}
int RemoteBus::Ibeos(int ud, int v, CallStatus& s) {
  return Call(C::kIbeos, {ud, v}).Int(s);
}
int RemoteBus::Ibfind(const char* name, CallStatus& s) {
  return static_cast<int>(Call(C::kIbfind, {}).Str(name).Run(s, -1));
}
int RemoteBus::Ibbna(int ud, const char* name, CallStatus& s) {
  return Call(C::kIbbna, {ud}).Str(name).Int(s);
}
int RemoteBus::Ibclr(int ud, CallStatus& s) {
  return Call(C::kIbclr, {ud}).Int(s);
}
int RemoteBus::Ibrsp(int ud, char* spr, CallStatus& s) {
  return Call(C::kIbrsp, {ud}).Out(spr, sizeof *spr).Int(s);
}
int RemoteBus::Ibwait(int ud, int mask, CallStatus& s, CallStatus* delivered) {
  Call call(C::kIbwait, {ud, mask});
  const int r = call.Int(s);
  TakeDelivery(ud, call, delivered);
  return r;
}
int RemoteBus::Ibtrg(int ud, CallStatus& s) {
  return Call(C::kIbtrg, {ud}).Int(s);
}
int RemoteBus::Ibspb(int ud, short* count, CallStatus& s) {
  return Call(C::kIbspb, {ud}).Out(count, sizeof *count).Int(s);
}
int RemoteBus::Ibloc(int ud, CallStatus& s) {
  return Call(C::kIbloc, {ud}).Int(s);
}
int RemoteBus::Ibln(int ud, int pad, int sad, short* listen, CallStatus& s) {
  return Call(C::kIbln, {ud, pad, sad}).Out(listen, sizeof *listen).Int(s);
}
int RemoteBus::Iblines(int ud, short* lines, CallStatus& s) {
  return Call(C::kIblines, {ud}).Out(lines, sizeof *lines).Int(s);
}
int RemoteBus::Ibcmd(int ud, const void* data, long count, CallStatus& s) {
  return Call(C::kIbcmd, {ud, count}).In(data, count).Int(s);
}
int RemoteBus::Ibsre(int ud, int v, CallStatus& s) {
  return Call(C::kIbsre, {ud, v}).Int(s);
}
int RemoteBus::BoardOnly(int ud, CallStatus& s) {
  return Call(C::kBoardOnly, {ud}).Int(s);
}
int RemoteBus::NoCapability(int ud, CallStatus& s) {
  return Call(C::kNoCapability, {ud}).Int(s);
}
int RemoteBus::Ibist(int ud, int v, CallStatus& s) {
  return Call(C::kIbist, {ud, v}).Int(s);
}
int RemoteBus::Ibrsv(int ud, int v, CallStatus& s) {
  return Call(C::kIbrsv, {ud, v}).Int(s);
}

namespace {
// Entries of a NOADDR-ended list (0 for none).
std::size_t Entries(const Addr4882* list) {
  std::size_t n = 0;
  while (list != nullptr && list[n] != kNoAddr) ++n;
  return n;
}
}  // namespace

void RemoteBus::SendIfc(int board, CallStatus& s) {
  Call(C::kSendIfc, {board}).Void(s);
}
void RemoteBus::FindLstn(int board, const Addr4882* pads, Addr4882* results, int max,
                         CallStatus& s) {
  Call(C::kFindLstn, {board, max})
      .List(pads)
      .Out(results, static_cast<std::size_t>(std::max(max, 0)) * sizeof(Addr4882))
      .Void(s);
}
void RemoteBus::FindRqs(int board, const Addr4882* list, short* result, CallStatus& s) {
  Call(C::kFindRqs, {board}).List(list).Out(result, sizeof *result).Void(s);
}
void RemoteBus::AllSpoll(int board, const Addr4882* list, short* results, CallStatus& s) {
  Call(C::kAllSpoll, {board}).List(list).Out(results, Entries(list) * sizeof(short)).Void(s);
}
void RemoteBus::ReadStatusByte(int board, Addr4882 address, short* result, CallStatus& s) {
  Call(C::kReadStatusByte, {board, address}).Out(result, sizeof *result).Void(s);
}
void RemoteBus::Send(int board, Addr4882 address, const void* data, long count, int eot_mode,
                     CallStatus& s) {
  Call(C::kSend, {board, address, count, eot_mode}).In(data, count).Void(s);
}
void RemoteBus::SendList(int board, const Addr4882* list, const void* data, long count,
                         int eot_mode, CallStatus& s) {
  Call(C::kSendList, {board, count, eot_mode}).List(list).In(data, count).Void(s);
}
void RemoteBus::SendSetup(int board, const Addr4882* list, CallStatus& s) {
  Call(C::kSendSetup, {board}).List(list).Void(s);
}
void RemoteBus::SendDataBytes(int board, const void* data, long count, int eot_mode,
                              CallStatus& s) {
  Call(C::kSendDataBytes, {board, count, eot_mode}).In(data, count).Void(s);
}
void RemoteBus::SendCmds(int board, const void* cmds, long count, CallStatus& s) {
  Call(C::kSendCmds, {board, count}).In(cmds, count).Void(s);
}
void RemoteBus::Receive(int board, Addr4882 address, void* data, long count, int termination,
                        CallStatus& s) {
  Call(C::kReceive, {board, address, count, termination}).Data(data, count).Void(s);
}
void RemoteBus::ReceiveSetup(int board, Addr4882 address, CallStatus& s) {
  Call(C::kReceiveSetup, {board, address}).Void(s);
}
void RemoteBus::RcvRespMsg(int board, void* data, long count, int termination, CallStatus& s) {
  Call(C::kRcvRespMsg, {board, count, termination}).Data(data, count).Void(s);
}
void RemoteBus::DevClear(int board, Addr4882 address, CallStatus& s) {
  Call(C::kDevClear, {board, address}).Void(s);
}
void RemoteBus::DevClearList(int board, const Addr4882* list, CallStatus& s) {
  Call(C::kDevClearList, {board}).List(list).Void(s);
}
void RemoteBus::EnableRemote(int board, const Addr4882* list, CallStatus& s) {
  Call(C::kEnableRemote, {board}).List(list).Void(s);
}
void RemoteBus::EnableLocal(int board, const Addr4882* list, CallStatus& s) {
  Call(C::kEnableLocal, {board}).List(list).Void(s);
}
void RemoteBus::SetRwls(int board, const Addr4882* list, CallStatus& s) {
  Call(C::kSetRwls, {board}).List(list).Void(s);
}
void RemoteBus::SendLlo(int board, CallStatus& s) {
  Call(C::kSendLlo, {board}).Void(s);
}
void RemoteBus::Trigger(int board, Addr4882 address, CallStatus& s) {
  Call(C::kTrigger, {board, address}).Void(s);
}
void RemoteBus::TriggerList(int board, const Addr4882* list, CallStatus& s) {
  Call(C::kTriggerList, {board}).List(list).Void(s);
}
void RemoteBus::PassControl(int board, Addr4882 address, CallStatus& s) {
  Call(C::kPassControl, {board, address}).Void(s);
}
void RemoteBus::ResetSys(int board, const Addr4882* list, CallStatus& s) {
  Call(C::kResetSys, {board}).List(list).Void(s);
}
void RemoteBus::TestSys(int board, const Addr4882* list, short* results, CallStatus& s) {
  Call(C::kTestSys, {board}).List(list).Out(results, Entries(list) * sizeof(short)).Void(s);
}
void RemoteBus::TestSrq(int board, short* result, CallStatus& s) {
  Call(C::kTestSrq, {board}).Out(result, sizeof *result).Void(s);
}
void RemoteBus::WaitSrq(int board, short* result, CallStatus& s) {
  Call(C::kWaitSrq, {board}).Out(result, sizeof *result).Void(s);
}
void RemoteBus::PPoll(int board, short* result, CallStatus& s) {
  Call(C::kPPoll, {board}).Out(result, sizeof *result).Void(s);
}
void RemoteBus::PPollConfig(int board, Addr4882 address, int line, int sense, CallStatus& s) {
  Call(C::kPPollConfig, {board, address, line, sense}).Void(s);
}
void RemoteBus::PPollUnconfig(int board, const Addr4882* list, CallStatus& s) {
  Call(C::kPPollUnconfig, {board}).List(list).Void(s);
}

int RemoteBus::Screen(gpibsim_screen* screen) {
  if (screen == nullptr || screen->version < 1) return -1;
  Call call(C::kScreen, {static_cast<std::int64_t>(screen->version)});
  CallStatus s;
  if (call.Run(s, -1) != 0 || call.Result().pieces.empty()) return -1;
  const std::string& bytes = call.Result().pieces[0].bytes;
  gpibsim_screen filled{};
  std::memcpy(&filled, bytes.data(), std::min(bytes.size(), sizeof filled));
  // Only the layout the bench filled reaches the caller's struct, which may
  // be of that older layout.
  const std::size_t v1 = offsetof(gpibsim_screen, worst_margin_offset_hz) + sizeof(double);
  const std::size_t size = filled.version >= GPIBSIM_SCREEN_VERSION ? sizeof filled : v1;
  std::memcpy(static_cast<void*>(screen), &filled, size);
  return 0;
}

int RemoteBus::Transmitter(gpibsim_transmitter* transmitter) {
  if (transmitter == nullptr || transmitter->version < 1) return -1;
  // Sent in this build's layout, whatever the caller's: the fields of an
  // older layout are a prefix of it, the rest as the call defaults them.
  gpibsim_transmitter sent{};
  sent.power_dbm = std::nan("");
  const std::size_t size = transmitter->version >= GPIBSIM_TRANSMITTER_VERSION
                               ? sizeof sent
                               : offsetof(gpibsim_transmitter, occupied_hz);
  std::memcpy(&sent, transmitter, size);
  Call call(C::kTransmitter, {static_cast<std::int64_t>(transmitter->version)});
  call.In(&sent, sizeof sent);
  CallStatus s;
  const int result = static_cast<int>(call.Run(s, -1));
  if (result == 0 && !call.Result().pieces.empty()) {
    const std::string& bytes = call.Result().pieces[0].bytes;
    gpibsim_transmitter filled{};
    std::memcpy(&filled, bytes.data(), std::min(bytes.size(), sizeof filled));
    transmitter->version = filled.version;
    if (size == sizeof filled) transmitter->occupied_hz = filled.occupied_hz;
  }
  return result;
}

}  // namespace gpibsim::bench
