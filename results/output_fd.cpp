// OpenOutput, WriteAll and IsPipeWithoutReader.
#include "output_fd.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace maskcheck {

namespace {

// How often a wait on a full pipe looks at `stop` (a signal that comes just
// before poll() would otherwise be missed).
constexpr int kStopLookMs = 200;

bool IsFifo(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

}  // namespace

int OpenOutput(const std::string& path, int flags, std::string& why) {
  const int extra = O_NONBLOCK | O_CLOEXEC;
  // O_RDWR on a FIFO would succeed without a reader, and then block.
  if (IsFifo(path)) flags = (flags & ~O_ACCMODE) | O_WRONLY;
  int fd = ::open(path.c_str(), flags | extra, 0666);
  if (fd < 0 && errno == EACCES && (flags & O_ACCMODE) == O_RDWR) {
    fd = ::open(path.c_str(), (flags & ~O_ACCMODE) | O_WRONLY | extra, 0666);
  }
  if (fd < 0) {
    why = errno == ENXIO ? kNoReader : std::strerror(errno);
    return -1;
  }
  struct stat info {};
  // Made a FIFO between the look and the open: the same rule.
  if (::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode) && (flags & O_ACCMODE) == O_RDWR) {
    ::close(fd);
    return OpenOutput(path, (flags & ~O_ACCMODE) | O_WRONLY, why);
  }
  return fd;
}

int WriteAll(int fd, std::string_view bytes, std::size_t& written, const StopAsked& stop) {
  written = 0;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR && !(stop && stop())) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
      pollfd room{fd, POLLOUT, 0};
      const int ready = ::poll(&room, 1, kStopLookMs);
      if (ready < 0 && errno != EINTR) return errno;
      if (stop && stop()) return EINTR;
      continue;
    }
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

bool IsPipeWithoutReader(const std::string& path) {
  if (!IsFifo(path)) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  return errno == ENXIO;
}

}  // namespace maskcheck
