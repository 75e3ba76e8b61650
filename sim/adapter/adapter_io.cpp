// Pseudo-terminal and loopback TCP plumbing of the emulated adapter; one
// thread, poll(2) with a short period so that a stop request is seen soon.
#include "sim/adapter/adapter_io.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gpibsim {
namespace {

constexpr int kPollMs = 20;

void SetNonBlocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Reads what `fd` has and feeds it; false when the peer is gone.
bool Pump(int fd, AdapterProtocol* protocol) {
  char chunk[512];
  const ssize_t n = read(fd, chunk, sizeof chunk);
  if (n > 0) {
    if (protocol != nullptr) protocol->Feed(std::string_view(chunk, static_cast<std::size_t>(n)));
    return true;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
  return false;
}

}  // namespace

void AdapterLinkOutput::operator()(std::string_view bytes) const {
  // A host that stops reading for 5 s loses the rest, as an adapter's
  // buffer would overflow.
  int waited_ms = 0;
  while (!bytes.empty() && fd_ >= 0) {
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waited_ms < 5000) {
      pollfd p{fd_, POLLOUT, 0};
      poll(&p, 1, kPollMs);
      waited_ms += kPollMs;
      continue;
    }
    return;
  }
}

bool OpenPty(Pty& pty, std::string& error) {
  pty.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty.master < 0 || grantpt(pty.master) != 0 || unlockpt(pty.master) != 0) {
    error = std::strerror(errno);
    return false;
  }
  const char* name = ptsname(pty.master);
  if (name == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  pty.path = name;
  pty.slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty.slave < 0) {
    error = std::strerror(errno);
    return false;
  }
  termios tio{};
  tcgetattr(pty.slave, &tio);
  cfmakeraw(&tio);
  tcsetattr(pty.slave, TCSANOW, &tio);
  SetNonBlocking(pty.master);
  return true;
}

int ListenLoopback(int port, int& bound_port, std::string& error) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 1) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    error = std::strerror(errno);
    close(fd);
    return -1;
  }
  bound_port = ntohs(addr.sin_port);
  SetNonBlocking(fd);
  return fd;
}

void ServePty(const Pty& pty, AdapterProtocol* protocol, AdapterLinkOutput& output,
              const std::atomic<bool>& stop, const ResetOnOpen& reset) {
  output.Set(pty.master);
  bool hung_up = true;
  while (!stop.load()) {
    pollfd p{pty.master, POLLIN, 0};
    const int ready = poll(&p, 1, kPollMs);
    if (reset.boot_ms > 0) {
      const bool now_hung = ready > 0 && (p.revents & POLLHUP) != 0;
      if (hung_up && !now_hung && ready >= 0) {
        // The host opened the port: the board resets and boots.
        for (int waited = 0; waited < reset.boot_ms && !stop.load(); waited += kPollMs) {
          pollfd b{pty.master, POLLIN, 0};
          if (poll(&b, 1, kPollMs) > 0) Pump(pty.master, nullptr);
        }
        if (protocol != nullptr) protocol->PowerOn();
        if (!reset.banner.empty()) output(reset.banner + "\r\n");
        hung_up = false;
        continue;
      }
      hung_up = now_hung;
    }
    if (ready > 0 && !Pump(pty.master, protocol)) {
      // Only while nobody holds the terminal: wait for the next host.
      poll(nullptr, 0, kPollMs);
    }
  }
}

void ServeTcp(int listen_fd, AdapterProtocol* protocol, AdapterLinkOutput& output,
              const std::atomic<bool>& stop) {
  int client = -1;
  auto drop = [&] {
    if (client < 0) return;
    output.Set(-1);
    close(client);
    client = -1;
  };
  while (!stop.load()) {
    pollfd p[2] = {{listen_fd, POLLIN, 0}, {client, POLLIN, 0}};
    if (poll(p, client >= 0 ? 2 : 1, kPollMs) <= 0) continue;
    if ((p[0].revents & POLLIN) != 0) {
      const int newer = accept4(listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (newer >= 0) {
        drop();  // one client at a time: the newer one wins
        const int on = 1;
        setsockopt(newer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (protocol != nullptr) protocol->ResetLine();
        client = newer;
        output.Set(client);
      }
      continue;
    }
    if (client >= 0 && p[1].revents != 0) {
      if (!Pump(client, protocol) || (protocol != nullptr && protocol->TakeDropRequest())) drop();
    }
  }
  drop();
}

}  // namespace gpibsim
