// ResultsLock over flock(2).
#include "results_lock.h"

#include <sys/file.h>

#include <cerrno>

namespace maskcheck {

namespace {

bool Lock(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

ResultsLock::ResultsLock(int fd) : fd_(fd), held_(Lock(fd)) {}

ResultsLock::~ResultsLock() {
  if (held_) ::flock(fd_, LOCK_UN);
}

}  // namespace maskcheck
