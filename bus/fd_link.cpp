// Bounded reads and writes on a non-blocking descriptor with poll(2).
#include "bus/fd_link.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace maskcheck {

namespace {

// Milliseconds left until `deadline` for poll, at least 0.
int MsUntil(LinkClock::time_point deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - LinkClock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Waits for `events` on `fd`; false on time-out or error.
bool WaitFor(int fd, short events, LinkClock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int ready = poll(&p, 1, MsUntil(deadline));
    if (ready > 0) return true;  // readiness, hang-up or error: the call tells
    if (ready == 0) {
      if (LinkClock::now() >= deadline) return false;
      continue;
    }
    if (errno != EINTR) return false;
  }
}

}  // namespace

FdLink::~FdLink() {
  // Exclusive use ends with this program, even where another descriptor
  // (an emulator's) keeps the terminal open.
  if (kind_ == Kind::kExclusiveTty) ioctl(fd_, TIOCNXCL);
  close(fd_);
}

void FdLink::NoteLoss(int error) {
  if (!loss_.empty()) return;
  if (error == 0 || error == EPIPE || error == ECONNRESET || error == EIO) {
    loss_ = kind_ == Kind::kExclusiveTty ? "the serial port was closed (adapter unplugged?)"
                                         : "the connection was closed by the adapter";
  } else {
    loss_ = std::strerror(error);
  }
}

bool FdLink::WriteAll(std::string_view bytes, LinkClock::time_point deadline) {
  if (Lost()) return false;
  while (!bytes.empty()) {
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd_, POLLOUT, deadline)) return false;
      continue;
    }
    NoteLoss(n < 0 ? errno : EIO);
    return false;
  }
  return true;
}

bool FdLink::ReadSome(std::string& out, LinkClock::time_point deadline) {
  if (Lost()) return false;
  for (;;) {
    char chunk[512];
    const ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      out.append(chunk, static_cast<std::size_t>(n));
      return true;
    }
    if (n == 0) {  // the other end closed
      NoteLoss(0);
      return false;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      NoteLoss(errno);
      return false;
    }
    if (LinkClock::now() >= deadline) return true;
    if (!WaitFor(fd_, POLLIN, deadline)) return true;
  }
}

void FdLink::TakeWaiting(std::string& out) {
  if (Lost()) return;
  for (;;) {
    char chunk[512];
    const ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      out.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) NoteLoss(0);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) NoteLoss(errno);
    return;
  }
}

}  // namespace maskcheck
