// A serial port held by "another program" for the tests of the one-owner
// rule: the port opened and locked as maskcheck's own exclusive open does
// (flock and TIOCEXCL), and a pseudo-terminal pair to hold when no
// emulator is needed.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace maskcheck::testing {

class HeldPort {
 public:
  explicit HeldPort(const std::string& path)
      : fd_(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error("cannot open " + path);
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0 || ioctl(fd_, TIOCEXCL) != 0) {
      close(fd_);
      throw std::runtime_error("cannot hold " + path);
    }
  }
  ~HeldPort() {
    ioctl(fd_, TIOCNXCL);
    close(fd_);
  }
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;

 private:
  int fd_;
};

// A pseudo-terminal whose terminal side (Path()) nothing answers on.
class QuietPty {
 public:
  QuietPty() : master_(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    path_ = ptsname(master_);
  }
  ~QuietPty() { close(master_); }
  QuietPty(const QuietPty&) = delete;
  QuietPty& operator=(const QuietPty&) = delete;

  const std::string& Path() const { return path_; }

 private:
  int master_;
  std::string path_;
};

}  // namespace maskcheck::testing
