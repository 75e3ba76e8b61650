// Bounded reads and writes on a non-blocking descriptor with poll(2).
#include "bus/fd_link.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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
  close(fd_);
}

bool FdLink::WriteAll(std::string_view bytes, LinkClock::time_point deadline) {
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
    return false;
  }
  return true;
}

bool FdLink::ReadSome(std::string& out, LinkClock::time_point deadline) {
  for (;;) {
    char chunk[512];
    const ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      out.append(chunk, static_cast<std::size_t>(n));
      return true;
    }
    if (n == 0) return false;  // the other end closed
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    if (LinkClock::now() >= deadline) return true;
    if (!WaitFor(fd_, POLLIN, deadline)) return true;
  }
}

void FdLink::DiscardInput() {
  char chunk[512];
  while (read(fd_, chunk, sizeof chunk) > 0) {
  }
}

}  // namespace maskcheck
