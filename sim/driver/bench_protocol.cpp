// The shared bench's messages in the machine's own byte order (both ends run
// on one machine, from one build), and the folder the bench lives in.
#include "sim/driver/bench_protocol.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace gpibsim::bench {
namespace {

constexpr std::uint32_t kRequestMagic = 0x47534231;  // "GSB1"
constexpr std::uint32_t kReplyMagic = 0x47534232;
constexpr std::uint32_t kMaxPieces = 16;

template <typename T>
void Put(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, void* data, std::size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::recv(fd, p, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

template <typename T>
bool Get(int fd, T& value) {
  return ReadAll(fd, &value, sizeof value);
}

bool GetBytes(int fd, std::uint64_t size, std::string& out) {
  if (size > kMaxPiece) return false;
  out.resize(static_cast<std::size_t>(size));
  return size == 0 || ReadAll(fd, out.data(), out.size());
}

void PutStatus(std::string& out, const CallStatus& s) {
  Put(out, static_cast<std::int32_t>(s.ibsta));
  Put(out, static_cast<std::int32_t>(s.iberr));
  Put(out, static_cast<std::int64_t>(s.ibcnt));
}

bool GetStatus(int fd, CallStatus& s) {
  std::int32_t sta = 0, err = 0;
  std::int64_t cnt = 0;
  if (!Get(fd, sta) || !Get(fd, err) || !Get(fd, cnt)) return false;
  s = CallStatus{sta, err, static_cast<long>(cnt)};
  return true;
}

// A folder the user alone owns and can enter.
bool PrivateFolder(const std::string& dir, std::string& error) {
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) {
    error = dir + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = dir + ": not a folder (or a symbolic link)";
    return false;
  }
  if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    error = dir + ": not owned by this user with mode 0700";
    return false;
  }
  return true;
}

}  // namespace

bool SendRequest(int fd, const Request& request) {
  std::string out;
  Put(out, kRequestMagic);
  Put(out, static_cast<std::uint32_t>(request.call));
  for (const std::int64_t a : request.args) Put(out, a);
  Put(out, static_cast<std::uint32_t>(request.pieces.size()));
  for (const Piece& p : request.pieces) {
    Put(out, static_cast<std::uint8_t>(p.kind));
    Put(out, static_cast<std::uint8_t>(p.present ? 1 : 0));
    Put(out, p.size);
    if (p.kind != PieceKind::kData && p.present) out.append(p.bytes);
  }
  return WriteAll(fd, out);
}

bool ReceiveRequest(int fd, Request& request) {
  std::uint32_t magic = 0, call = 0, count = 0;
  if (!Get(fd, magic) || magic != kRequestMagic || !Get(fd, call)) return false;
  if (call == 0 || call >= static_cast<std::uint32_t>(CallId::kCount)) return false;
  request.call = static_cast<CallId>(call);
  for (std::int64_t& a : request.args)
    if (!Get(fd, a)) return false;
  if (!Get(fd, count) || count > kMaxPieces) return false;
  request.pieces.assign(count, Piece{});
  for (Piece& p : request.pieces) {
    std::uint8_t kind = 0, present = 0;
    if (!Get(fd, kind) || kind > 2 || !Get(fd, present) || !Get(fd, p.size)) return false;
    if (p.size > kMaxPiece) return false;
    p.kind = static_cast<PieceKind>(kind);
    p.present = present != 0;
    if (p.kind != PieceKind::kData && p.present) {
      if (!GetBytes(fd, p.size, p.bytes)) return false;
    }
  }
  return true;
}

bool SendReply(int fd, const Reply& reply) {
  std::string out;
  Put(out, kReplyMagic);
  Put(out, reply.result);
  PutStatus(out, reply.status);
  Put(out, static_cast<std::uint8_t>(reply.delivered ? 1 : 0));
  PutStatus(out, reply.delivered_status);
  Put(out, static_cast<std::uint32_t>(reply.pieces.size()));
  for (const Piece& p : reply.pieces) {
    Put(out, static_cast<std::uint64_t>(p.bytes.size()));
    out.append(p.bytes);
  }
  Put(out, static_cast<std::uint64_t>(reply.async_data.size()));
  out.append(reply.async_data);
  return WriteAll(fd, out);
}

bool ReceiveReply(int fd, Reply& reply) {
  std::uint32_t magic = 0, count = 0;
  std::uint8_t delivered = 0;
  if (!Get(fd, magic) || magic != kReplyMagic || !Get(fd, reply.result) ||
      !GetStatus(fd, reply.status) || !Get(fd, delivered) ||
      !GetStatus(fd, reply.delivered_status) || !Get(fd, count) || count > kMaxPieces)
    return false;
  reply.delivered = delivered != 0;
  reply.pieces.assign(count, Piece{});
  for (Piece& p : reply.pieces) {
    std::uint64_t size = 0;
    if (!Get(fd, size) || !GetBytes(fd, size, p.bytes)) return false;
  }
  std::uint64_t size = 0;
  return Get(fd, size) && GetBytes(fd, size, reply.async_data);
}

bool ResolveBenchPaths(BenchPaths& paths, std::string& error) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    paths.dir = runtime;
  } else {
    paths.dir = "/tmp/gpibsim-" + std::to_string(::geteuid());
    if (::mkdir(paths.dir.c_str(), 0700) != 0 && errno != EEXIST) {
      error = paths.dir + ": " + std::strerror(errno);
      return false;
    }
    if (!PrivateFolder(paths.dir, error)) return false;
  }
  paths.socket = paths.dir + "/gpibsim-bench.sock";
  paths.lock = paths.dir + "/gpibsim-bench.lock";
  if (paths.socket.size() >= 108) {  // sun_path
    error = paths.socket + ": path too long for a Unix socket";
    return false;
  }
  return true;
}

bool PeerIsUser(int fd, uid_t uid) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
    return false;
  return cred.uid == uid;
}

}  // namespace gpibsim::bench
