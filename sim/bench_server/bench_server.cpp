// The shared bench's process: the listening socket (mode 0600 in the
// user's runtime folder), a thread per client connection, the check that a
// client runs as the same user, and the end once the last client has gone.
// Ending and a client's start both hold the lock file, so a client never
// connects to a bench that is on its way out.
#include "sim/bench_server/bench_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <thread>

#include "sim/bench_server/bench_dispatch.h"

namespace gpibsim::bench {
namespace {

constexpr int kFirstClientWaitMs = 10000;

struct Connection {
  std::thread worker;
  std::atomic<bool> finished{false};
};

void Serve(BenchCalls& calls, int fd, pid_t pid) {
  for (;;) {
    Request request;
    if (!ReceiveRequest(fd, request)) break;
    const Reply reply = calls.Dispatch(request, pid);
    if (!SendReply(fd, reply)) break;
  }
  ::close(fd);
  calls.ClientWent(pid);
}

pid_t PeerPid(int fd) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 ? cred.pid : 0;
}

}  // namespace

int RunBench(const BenchPaths& paths) {
  std::signal(SIGPIPE, SIG_IGN);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return 1;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (paths.socket.size() >= sizeof addr.sun_path) return 1;
  std::memcpy(addr.sun_path, paths.socket.c_str(), paths.socket.size() + 1);
  const mode_t old_mask = ::umask(077);
  const int bound = ::bind(listener, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  ::umask(old_mask);
  if (bound != 0 || ::listen(listener, 64) != 0) {
    std::fprintf(stderr, "gpibsim-bench: %s: %s\n", paths.socket.c_str(), std::strerror(errno));
    ::close(listener);
    return 1;
  }
  struct stat own {};
  ::stat(paths.socket.c_str(), &own);

  // The lock file names the bench's process.
  const int lock = ::open(paths.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock >= 0) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(lock, 0) != 0 || ::write(lock, pid.data(), pid.size()) < 0) {
      // The pid is for people and tests; the bench works without it.
    }
  }

  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
  std::atomic<int> active{0};
  bool had_client = false;
  const uid_t uid = ::geteuid();
  {
    BenchCalls calls;
    std::list<Connection> connections;
    for (;;) {
      pollfd fds[2] = {{listener, POLLIN, 0}, {wake[0], POLLIN, 0}};
      const int n = ::poll(fds, 2, had_client ? -1 : kFirstClientWaitMs);
      if (n < 0 && errno != EINTR) break;
      if (fds[1].revents & POLLIN) {
        char drain[64];
        while (::read(wake[0], drain, sizeof drain) > 0) {
        }
        for (auto it = connections.begin(); it != connections.end();) {
          if (it->finished) {
            it->worker.join();
            it = connections.erase(it);
          } else {
            ++it;
          }
        }
      }
      if (fds[0].revents & POLLIN) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0 && !PeerIsUser(fd, uid)) {
          ::close(fd);  // another user's process: refused
        } else if (fd >= 0) {
          had_client = true;
          const pid_t pid = PeerPid(fd);
          calls.ClientCame(pid);
          ++active;
          Connection& c = connections.emplace_back();
          c.worker = std::thread([&calls, &active, &c, fd, pid, wake_fd = wake[1]] {
            Serve(calls, fd, pid);
            --active;
            c.finished = true;
            const char byte = 1;
            if (::write(wake_fd, &byte, 1) < 0) {
              // The main loop is awake already.
            }
          });
        }
      }
      const bool idle = had_client ? active == 0 : n == 0;
      if (!idle) continue;
      // Going: unless a client connected meanwhile (it holds the lock while
      // it connects), the socket goes first, then the process.
      if (lock >= 0) ::flock(lock, LOCK_EX);
      pollfd pending{listener, POLLIN, 0};
      if (::poll(&pending, 1, 0) > 0) {
        if (lock >= 0) ::flock(lock, LOCK_UN);
        continue;
      }
      struct stat now {};
      if (::stat(paths.socket.c_str(), &now) == 0 && now.st_ino == own.st_ino &&
          now.st_dev == own.st_dev)
        ::unlink(paths.socket.c_str());
      ::close(listener);
      if (lock >= 0) ::flock(lock, LOCK_UN);
      break;
    }
    for (Connection& c : connections) c.worker.join();
  }
  if (lock >= 0) ::close(lock);
  ::close(wake[0]);
  ::close(wake[1]);
  return 0;
}

}  // namespace gpibsim::bench
