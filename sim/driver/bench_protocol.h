// The shared bench's wire protocol (GPIBSIM_BENCH=shared): one request per
// forwarded call (its id, its integer arguments and its data buffers) and
// one reply (result, status, the buffers that come back), over a Unix
// socket of the user's runtime folder. Both ends run the same build.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/driver/gpib_bus.h"

namespace gpibsim::bench {

// Every forwarded call; the numbers go over the socket.
enum class CallId : std::uint32_t {
  kIbdev = 1,
  kIbwrt,
  kIbrd,
  kIbwrta,
  kIbrda,
  kIbonl,
  kIbask,
  kIbconfig,
  kIbeos,
  kIbfind,
  kIbbna,
  kIbclr,
  kIbrsp,
  kIbwait,
  kIbtrg,
  kIbspb,
  kIbloc,
  kIbstop,
  kIbln,
  kIblines,
  kIbcmd,
  kIbsre,
  kBoardOnly,
  kNoCapability,
  kIbist,
  kIbrsv,
  kSendIfc,
  kFindLstn,
  kFindRqs,
  kAllSpoll,
  kReadStatusByte,
  kSend,
  kSendList,
  kSendSetup,
  kSendDataBytes,
  kSendCmds,
  kReceive,
  kReceiveSetup,
  kRcvRespMsg,
  kDevClear,
  kDevClearList,
  kEnableRemote,
  kEnableLocal,
  kSetRwls,
  kSendLlo,
  kTrigger,
  kTriggerList,
  kPassControl,
  kResetSys,
  kTestSys,
  kTestSrq,
  kWaitSrq,
  kPPoll,
  kPPollConfig,
  kPPollUnconfig,
  kScreen,
  kTransmitter,  // gpibsim_transmitter_configure
  kCount
};

// How a buffer travels.
enum class PieceKind : std::uint8_t {
  kIn = 0,    // to the bench only
  kOut = 1,   // both ways: sent as the caller has it, returned whole
  kData = 2,  // returned only: its first ibcnt bytes
};

struct Piece {
  PieceKind kind = PieceKind::kIn;
  bool present = false;  // a null pointer stays null
  std::uint64_t size = 0;
  std::string bytes;  // what travels (in / out), or what came back
};

inline constexpr int kMaxArgs = 8;
// No buffer beyond this is taken (a sanity bound, far above any reply).
inline constexpr std::uint64_t kMaxPiece = 1ull << 30;

struct Request {
  CallId call = CallId::kIbdev;
  std::int64_t args[kMaxArgs] = {};
  std::vector<Piece> pieces;
};

struct Reply {
  std::int64_t result = 0;
  CallStatus status;
  bool delivered = false;  // an asynchronous transfer's status came with it
  CallStatus delivered_status;
  std::vector<Piece> pieces;  // as in the request, with what came back
  std::string async_data;     // bytes of a finished ibrda
};

// Whole messages over a stream socket; false when the peer went away or
// sent something malformed.
bool SendRequest(int fd, const Request& request);
bool ReceiveRequest(int fd, Request& request);
bool SendReply(int fd, const Reply& reply);
bool ReceiveReply(int fd, Reply& reply);

// Where the bench lives: $XDG_RUNTIME_DIR, else /tmp/gpibsim-<uid> (made
// with mode 0700, refused unless it is a real folder owned by the user and
// closed to others).
struct BenchPaths {
  std::string dir;
  std::string socket;  // gpibsim-bench.sock
  std::string lock;    // gpibsim-bench.lock: guards the start, holds the bench's pid
};
// False with `error` set when no safe folder can be had.
bool ResolveBenchPaths(BenchPaths& paths, std::string& error);

// The process at the other end of a connected Unix socket runs as `uid`.
bool PeerIsUser(int fd, uid_t uid);

}  // namespace gpibsim::bench
