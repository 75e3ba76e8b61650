// One forwarded call on the shared bench: the request's arguments and
// buffers handed to the bus as the library's C calls hand them in process,
// and what comes back. Buffers are checked against the sizes the call will
// use, so a malformed request cannot reach past them.
#include "sim/bench_server/bench_dispatch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sim/driver/transmitter_call.h"
#include "sim/screen/gpibsim_screen.h"
#include "sim/screen/screen_snapshot.h"

namespace gpibsim::bench {
namespace {

// The GPIBSIM_* settings the calling client had at its ibdev; what it did
// not set comes from the bench's own environment (its starter's).
thread_local const std::map<std::string, std::string>* t_client_env = nullptr;

EnvLookup BenchEnv() {
  return [](const char* name) -> const char* {
    if (t_client_env != nullptr) {
      const auto it = t_client_env->find(name);
      if (it != t_client_env->end()) return it->second.c_str();
    }
    return std::getenv(name);
  };
}

std::map<std::string, std::string> ParseEnv(const Piece& piece) {
  std::map<std::string, std::string> env;
  if (!piece.present) return env;
  std::size_t pos = 0;
  while (pos < piece.bytes.size()) {
    const std::size_t end = piece.bytes.find('\0', pos);
    const std::string entry =
        piece.bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    const std::size_t eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return env;
}

// The request's buffers as pointers for the bus, and the reply's.
class Buffers {
 public:
  Buffers(const Request& rq, Reply& rp) : rq_(rq), rp_(rp), out_(rq.pieces.size()) {
    rp_.pieces.assign(rq.pieces.size(), Piece{});
  }

  int I(int i) const { return static_cast<int>(rq_.args[i]); }
  long L(int i) const { return static_cast<long>(rq_.args[i]); }

  const Piece* At(int i) const {
    return i < static_cast<int>(rq_.pieces.size()) ? &rq_.pieces[i] : nullptr;
  }
  std::uint64_t Size(int i) const { return At(i) ? At(i)->size : 0; }
  // A byte count for piece i: the call's own (negative stays, for EARG),
  // never more than the piece holds.
  long Count(int piece, int arg) const {
    const long n = L(arg);
    return n < 0 ? n : static_cast<long>(std::min<std::uint64_t>(n, Size(piece)));
  }

  const void* In(int i) const {
    const Piece* p = At(i);
    return p && p->present && p->kind == PieceKind::kIn ? p->bytes.data() : nullptr;
  }
  const char* Str(int i) const {
    const Piece* p = At(i);
    if (!p || !p->present || p->bytes.empty() || p->bytes.back() != '\0') return nullptr;
    return p->bytes.c_str();
  }
  // A NOADDR-ended address list, or null (also when malformed).
  const Addr4882* List(int i) {
    const Piece* p = At(i);
    if (!p || !p->present || p->bytes.size() < 2 || p->bytes.size() % 2 != 0) return nullptr;
    if (out_[i].list) return reinterpret_cast<const Addr4882*>(out_[i].store.data());
    std::vector<std::uint64_t>& store = Store(i, p->bytes.size());
    std::memcpy(store.data(), p->bytes.data(), p->bytes.size());
    const auto* list = reinterpret_cast<const Addr4882*>(store.data());
    if (list[p->bytes.size() / 2 - 1] != kNoAddr) return nullptr;
    out_[i].list = true;
    return list;
  }
  std::size_t ListLength(int i) {
    const Addr4882* list = List(i);
    std::size_t n = 0;
    while (list && list[n] != kNoAddr) ++n;
    return n;
  }
  // A value (or array) the call fills: `need` bytes at least, else null.
  template <typename T>
  T* Out(int i, std::size_t need = sizeof(T)) {
    const Piece* p = At(i);
    if (!p || !p->present || p->kind != PieceKind::kOut || p->bytes.size() < need) return nullptr;
    std::vector<std::uint64_t>& store = Store(i, p->bytes.size());
    std::memcpy(store.data(), p->bytes.data(), p->bytes.size());
    out_[i].used = true;
    return reinterpret_cast<T*>(store.data());
  }
  // Bytes the call reads into; only the first ibcnt go back.
  void* Data(int i) {
    const Piece* p = At(i);
    if (!p || !p->present || p->kind != PieceKind::kData) return nullptr;
    rp_.pieces[i].bytes.resize(static_cast<std::size_t>(p->size));
    out_[i].data = true;
    return rp_.pieces[i].bytes.data();
  }

  // Puts what the call filled into the reply.
  void Finish(const CallStatus& status) {
    for (std::size_t i = 0; i < out_.size(); ++i) {
      if (out_[i].used)
        rp_.pieces[i].bytes.assign(reinterpret_cast<const char*>(out_[i].store.data()),
                                   rq_.pieces[i].bytes.size());
      if (out_[i].data) {
        const std::size_t n = static_cast<std::size_t>(std::max<long>(status.ibcnt, 0));
        if (n < rp_.pieces[i].bytes.size()) rp_.pieces[i].bytes.resize(n);
      }
    }
  }

 private:
  struct Slot {
    std::vector<std::uint64_t> store;  // aligned for the bus's shorts and ints
    bool used = false;
    bool data = false;
    bool list = false;  // holds a checked address list
  };
  std::vector<std::uint64_t>& Store(int i, std::size_t bytes) {
    out_[i].store.assign((bytes + 7) / 8, 0);
    return out_[i].store;
  }

  const Request& rq_;
  Reply& rp_;
  std::vector<Slot> out_;
};

}  // namespace

BenchCalls::BenchCalls() : bus_(clock_, BenchEnv()) {}

BenchCalls::~BenchCalls() {
  // Transfers still in flight end before their buffers go.
  std::set<int> open;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    for (const auto& [ud, buffer] : async_) open.insert(ud);
  }
  for (const int ud : open) {
    CallStatus s;
    bus_.Ibstop(ud, s);
  }
}

void BenchCalls::ClientCame(pid_t pid) {
  std::lock_guard<std::mutex> guard(mutex_);
  ++owners_[pid].connections;
}

void BenchCalls::ClientWent(pid_t pid) {
  std::set<int> descriptors;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    Owner& owner = owners_[pid];
    if (--owner.connections > 0) return;
    descriptors = std::move(owner.descriptors);
    owners_.erase(pid);
  }
  for (const int ud : descriptors) {
    CallStatus s;
    bus_.Ibonl(ud, 0, s);
    DropAsync(ud);
  }
}

int BenchCalls::StartAsync(const Request& rq, bool read, CallStatus& s) {
  const int ud = static_cast<int>(rq.args[0]);
  const Piece* p = rq.pieces.empty() ? nullptr : &rq.pieces[0];
  const std::uint64_t size = p ? p->size : 0;
  auto bytes = std::make_unique<char[]>(static_cast<std::size_t>(std::max<std::uint64_t>(size, 1)));
  if (!read && p && p->present) std::memcpy(bytes.get(), p->bytes.data(), p->bytes.size());
  char* data = p && p->present ? bytes.get() : nullptr;
  const long n = rq.args[1] < 0 ? static_cast<long>(rq.args[1])
                                : static_cast<long>(std::min<std::uint64_t>(rq.args[1], size));
  bool installed = false;
  {
    // In place before the transfer starts: another client thread may take
    // its delivery at once.
    std::lock_guard<std::mutex> guard(mutex_);
    if (async_.count(ud) == 0) {
      async_[ud] = AsyncBuffer{std::move(bytes), read};
      installed = true;
    }
  }
  // With a transfer in flight the bus refuses (EOIP) without touching `data`.
  const int r = read ? bus_.Ibrda(ud, data, n, s) : bus_.Ibwrta(ud, data, n, s);
  if (installed && (s.ibsta & kErr) != 0) DropAsync(ud);
  return r;
}

void BenchCalls::Deliver(int ud, Reply& reply) {
  if (!reply.delivered) return;
  std::lock_guard<std::mutex> guard(mutex_);
  const auto it = async_.find(ud);
  if (it == async_.end()) return;
  if (it->second.read) {
    const long n = std::max<long>(reply.delivered_status.ibcnt, 0);
    reply.async_data.assign(it->second.bytes.get(), static_cast<std::size_t>(n));
  }
  async_.erase(it);
}

void BenchCalls::DropAsync(int ud) {
  std::lock_guard<std::mutex> guard(mutex_);
  async_.erase(ud);
}

Reply BenchCalls::Dispatch(const Request& rq, pid_t pid) {
  Reply rp;
  Buffers b(rq, rp);
  CallStatus& s = rp.status;
  int r = 0;
  CallStatus done{-1, 0, 0};
  auto deliver = [&](int ud) {
    if (done.ibsta != -1) {
      rp.delivered = true;
      rp.delivered_status = done;
      Deliver(ud, rp);
    }
  };
  switch (rq.call) {
    case CallId::kIbdev: {
      const std::map<std::string, std::string> env =
          rq.pieces.empty() ? std::map<std::string, std::string>{} : ParseEnv(rq.pieces[0]);
      t_client_env = &env;
      r = bus_.Ibdev(b.I(0), b.I(1), b.I(2), b.I(3), b.I(4), b.I(5), s);
      t_client_env = nullptr;
      if (r >= 0) {
        std::lock_guard<std::mutex> guard(mutex_);
        owners_[pid].descriptors.insert(r);
      }
      break;
    }
    case CallId::kIbwrt:
      r = bus_.Ibwrt(b.I(0), b.In(0), b.Count(0, 1), s);
      break;
    case CallId::kIbrd:
      r = bus_.Ibrd(b.I(0), b.Data(0), b.Count(0, 1), s);
      break;
    case CallId::kIbwrta:
      r = StartAsync(rq, false, s);
      break;
    case CallId::kIbrda:
      r = StartAsync(rq, true, s);
      break;
    case CallId::kIbonl:
      r = bus_.Ibonl(b.I(0), b.I(1), s);
      DropAsync(b.I(0));  // a transfer in flight has stopped
      if (b.I(1) == 0 && (s.ibsta & kErr) == 0) {
        std::lock_guard<std::mutex> guard(mutex_);
        owners_[pid].descriptors.erase(b.I(0));
      }
      break;
    case CallId::kIbask:
      r = bus_.Ibask(b.I(0), b.I(1), b.Out<int>(0), s);
      break;
    case CallId::kIbconfig:
      r = bus_.Ibconfig(b.I(0), b.I(1), b.I(2), s);
      break;
    case CallId::kIbeos:
      r = bus_.Ibeos(b.I(0), b.I(1), s);
      break;
    case CallId::kIbfind:
      r = bus_.Ibfind(b.Str(0), s);
      break;
    case CallId::kIbbna:
      r = bus_.Ibbna(b.I(0), b.Str(0), s);
      break;
    case CallId::kIbclr:
      r = bus_.Ibclr(b.I(0), s);
      break;
    case CallId::kIbrsp:
      r = bus_.Ibrsp(b.I(0), b.Out<char>(0), s);
      break;
    case CallId::kIbwait:
      r = bus_.Ibwait(b.I(0), b.I(1), s, &done);
      deliver(b.I(0));
      break;
    case CallId::kIbtrg:
      r = bus_.Ibtrg(b.I(0), s);
      break;
    case CallId::kIbspb:
      r = bus_.Ibspb(b.I(0), b.Out<short>(0), s);
      break;
    case CallId::kIbloc:
      r = bus_.Ibloc(b.I(0), s);
      break;
    case CallId::kIbstop:
      r = bus_.Ibstop(b.I(0), s, &done);
      deliver(b.I(0));
      break;
    case CallId::kIbln:
      r = bus_.Ibln(b.I(0), b.I(1), b.I(2), b.Out<short>(0), s);
      break;
    case CallId::kIblines:
      r = bus_.Iblines(b.I(0), b.Out<short>(0), s);
      break;
    case CallId::kIbcmd:
      r = bus_.Ibcmd(b.I(0), b.In(0), b.Count(0, 1), s);
      break;
    case CallId::kIbsre:
      r = bus_.Ibsre(b.I(0), b.I(1), s);
      break;
    case CallId::kBoardOnly:
      r = bus_.BoardOnly(b.I(0), s);
      break;
    case CallId::kNoCapability:
      r = bus_.NoCapability(b.I(0), s);
      break;
    case CallId::kIbist:
      r = bus_.Ibist(b.I(0), b.I(1), s);
      break;
    case CallId::kIbrsv:
      r = bus_.Ibrsv(b.I(0), b.I(1), s);
      break;

    case CallId::kSendIfc:
      bus_.SendIfc(b.I(0), s);
      break;
    case CallId::kFindLstn: {
      // Never more results than the caller's array holds.
      const int max = static_cast<int>(std::min<std::uint64_t>(
          static_cast<std::uint64_t>(std::max(b.I(1), 0)), b.Size(1) / sizeof(Addr4882)));
      bus_.FindLstn(b.I(0), b.List(0), b.Out<Addr4882>(1, 0), b.I(1) < 0 ? b.I(1) : max, s);
      break;
    }
    case CallId::kFindRqs:
      bus_.FindRqs(b.I(0), b.List(0), b.Out<short>(1), s);
      break;
    case CallId::kAllSpoll:
      bus_.AllSpoll(b.I(0), b.List(0), b.Out<short>(1, b.ListLength(0) * sizeof(short)), s);
      break;
    case CallId::kReadStatusByte:
      bus_.ReadStatusByte(b.I(0), static_cast<Addr4882>(b.I(1)), b.Out<short>(0), s);
      break;
    case CallId::kSend:
      bus_.Send(b.I(0), static_cast<Addr4882>(b.I(1)), b.In(0), b.Count(0, 2), b.I(3), s);
      break;
    case CallId::kSendList:
      bus_.SendList(b.I(0), b.List(0), b.In(1), b.Count(1, 1), b.I(2), s);
      break;
    case CallId::kSendSetup:
      bus_.SendSetup(b.I(0), b.List(0), s);
      break;
    case CallId::kSendDataBytes:
      bus_.SendDataBytes(b.I(0), b.In(0), b.Count(0, 1), b.I(2), s);
      break;
    case CallId::kSendCmds:
      bus_.SendCmds(b.I(0), b.In(0), b.Count(0, 1), s);
      break;
    case CallId::kReceive:
      bus_.Receive(b.I(0), static_cast<Addr4882>(b.I(1)), b.Data(0), b.Count(0, 2), b.I(3), s);
      break;
    case CallId::kReceiveSetup:
      bus_.ReceiveSetup(b.I(0), static_cast<Addr4882>(b.I(1)), s);
      break;
    case CallId::kRcvRespMsg:
      bus_.RcvRespMsg(b.I(0), b.Data(0), b.Count(0, 1), b.I(2), s);
      break;
    case CallId::kDevClear:
      bus_.DevClear(b.I(0), static_cast<Addr4882>(b.I(1)), s);
      break;
    case CallId::kDevClearList:
      bus_.DevClearList(b.I(0), b.List(0), s);
      break;
    case CallId::kEnableRemote:
      bus_.EnableRemote(b.I(0), b.List(0), s);
      break;
    case CallId::kEnableLocal:
      bus_.EnableLocal(b.I(0), b.List(0), s);
      break;
    case CallId::kSetRwls:
      bus_.SetRwls(b.I(0), b.List(0), s);
      break;
    case CallId::kSendLlo:
      bus_.SendLlo(b.I(0), s);
      break;
    case CallId::kTrigger:
      bus_.Trigger(b.I(0), static_cast<Addr4882>(b.I(1)), s);
      break;
    case CallId::kTriggerList:
      bus_.TriggerList(b.I(0), b.List(0), s);
      break;
    case CallId::kPassControl:
      bus_.PassControl(b.I(0), static_cast<Addr4882>(b.I(1)), s);
      break;
    case CallId::kResetSys:
      bus_.ResetSys(b.I(0), b.List(0), s);
      break;
    case CallId::kTestSys:
      bus_.TestSys(b.I(0), b.List(0), b.Out<short>(1, b.ListLength(0) * sizeof(short)), s);
      break;
    case CallId::kTestSrq:
      bus_.TestSrq(b.I(0), b.Out<short>(0), s);
      break;
    case CallId::kWaitSrq:
      bus_.WaitSrq(b.I(0), b.Out<short>(0), s);
      break;
    case CallId::kPPoll:
      bus_.PPoll(b.I(0), b.Out<short>(0), s);
      break;
    case CallId::kPPollConfig:
      bus_.PPollConfig(b.I(0), static_cast<Addr4882>(b.I(1)), b.I(2), b.I(3), s);
      break;
    case CallId::kPPollUnconfig:
      bus_.PPollUnconfig(b.I(0), b.List(0), s);
      break;

    case CallId::kScreen: {
      // The layout this build knows, filled as far as the caller asked.
      gpibsim_screen screen{};
      screen.version = static_cast<unsigned>(rq.args[0]);
      if (rq.args[0] < 1) {
        r = -1;
        break;
      }
      bus_.Inspect(
          [&screen](const Analyzer& analyzer) { FillScreen(analyzer, screen, screen.version); });
      rp.pieces.assign(1, Piece{});
      rp.pieces[0].bytes.assign(reinterpret_cast<const char*>(&screen), sizeof screen);
      return rp;
    }
    case CallId::kTransmitter: {
      // The client's struct in this build's layout; back with its out fields.
      gpibsim_transmitter transmitter{};
      const Piece* in = rq.pieces.empty() ? nullptr : &rq.pieces[0];
      if (in != nullptr) {
        std::memcpy(&transmitter, in->bytes.data(), std::min(in->bytes.size(), sizeof transmitter));
      }
      rp.result = ConfigureTransmitterOn(bus_, &transmitter);
      rp.pieces.assign(1, Piece{});
      rp.pieces[0].bytes.assign(reinterpret_cast<const char*>(&transmitter), sizeof transmitter);
      return rp;
    }
    case CallId::kCount:
      break;
  }
  b.Finish(s);
  rp.result = r;
  return rp;
}

}  // namespace gpibsim::bench
