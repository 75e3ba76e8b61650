// Connecting to the shared bench, starting it when needed: the program
// gpibsim-bench beside this library (found with dladdr), else a fork of
// this process that serves as the bench. The bench is detached (its own
// session, stdin and stdout on /dev/null) and outlives the client that
// started it.
#include "sim/driver/bench_start.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "sim/bench_server/bench_server.h"
#include "sim/driver/bench_protocol.h"

namespace gpibsim::bench {
namespace {

constexpr auto kStartWait = std::chrono::seconds(10);
constexpr auto kStartPoll = std::chrono::milliseconds(2);

// A connected socket, -1 when nothing listens; -2 when something answers
// that is not this user's.
int TryConnect(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  if (!PeerIsUser(fd, ::geteuid())) {
    ::close(fd);
    return -2;
  }
  return fd;
}

// gpibsim-bench in the folder of this library (the file itself, not the
// sim-gpib link to it), or "" when it is not there.
std::string BenchProgram() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&ConnectToBench), &info) == 0 || !info.dli_fname) return "";
  char real[PATH_MAX];
  if (::realpath(info.dli_fname, real) == nullptr) return "";
  std::string path = real;
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  path = path.substr(0, slash + 1) + "gpibsim-bench";
  return ::access(path.c_str(), X_OK) == 0 ? path : "";
}

// Starts a detached bench; the caller holds the lock.
void Spawn(const BenchPaths& paths) {
  const std::string program = BenchProgram();
  const pid_t first = ::fork();
  if (first < 0) return;
  if (first == 0) {
    ::setsid();
    const pid_t second = ::fork();
    if (second != 0) ::_exit(0);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
    }
    ::syscall(SYS_close_range, 3u, ~0u, 0u);  // nothing of the client's stays open
    if (!program.empty()) {
      ::execl(program.c_str(), "gpibsim-bench", paths.socket.c_str(), paths.lock.c_str(),
              static_cast<char*>(nullptr));
    }
    ::_exit(RunBench(paths));
  }
  int status = 0;
  while (::waitpid(first, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

int ConnectToBench(std::string& error) {
  BenchPaths paths;
  if (!ResolveBenchPaths(paths, error)) return -1;
  // Under the lock even when a bench runs: one on its way out holds it
  // while it checks for a last connection.
  const int lock = ::open(paths.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock < 0) {
    error = paths.lock + ": " + std::strerror(errno);
    return -1;
  }
  ::flock(lock, LOCK_EX);
  int fd = TryConnect(paths.socket);
  if (fd == -1) {
    // Nothing listens: a stale socket goes, a new bench comes.
    ::unlink(paths.socket.c_str());
    Spawn(paths);
    const auto deadline = std::chrono::steady_clock::now() + kStartWait;
    while ((fd = TryConnect(paths.socket)) == -1 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(kStartPoll);
  }
  ::flock(lock, LOCK_UN);
  ::close(lock);
  if (fd == -2) error = paths.socket + ": the bench there runs as another user";
  if (fd == -1) error = paths.socket + ": the bench did not start";
  return fd < 0 ? -1 : fd;
}

}  // namespace gpibsim::bench
