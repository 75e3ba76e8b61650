// Serial port set-up with termios: raw bytes, 8 data bits, no parity, one
// stop bit, no hardware or software flow control; the port locked with
// flock and made exclusive with TIOCEXCL for as long as it is open.
#include "bus/serial_link.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace maskcheck {

namespace {

// The termios constant of a speed in baud; B0 when there is none.
speed_t SpeedConstant(int baud) {
  switch (baud) {
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    case 230400:
      return B230400;
    case 460800:
      return B460800;
    case 500000:
      return B500000;
    case 921600:
      return B921600;
    case 1000000:
      return B1000000;
    case 2000000:
      return B2000000;
    default:
      return B0;
  }
}

}  // namespace

std::unique_ptr<FdLink> OpenSerialLink(const std::string& path, int baud, std::string& error) {
  const speed_t speed = SpeedConstant(baud);
  if (speed == B0) {
    error = "unsupported serial speed " + std::to_string(baud) + " baud";
    return nullptr;
  }
  // Non-blocking, so that the open itself cannot wait on the modem lines.
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno == EBUSY ? kPortBusy : std::strerror(errno);
    return nullptr;
  }
  if (!isatty(fd)) {
    close(fd);
    error = "not a serial device";
    return nullptr;
  }
  // The lock first: a port that another program holds is left untouched,
  // its settings included.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = errno == EWOULDBLOCK ? kPortBusy : std::strerror(errno);
    close(fd);
    return nullptr;
  }
  if (ioctl(fd, TIOCEXCL) != 0) {
    error = std::strerror(errno);
    close(fd);
    return nullptr;
  }
  auto link = std::make_unique<FdLink>(fd, FdLink::Kind::kExclusiveTty);
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) {
    error = errno == ENOTTY ? "not a serial device" : std::strerror(errno);
    return nullptr;
  }
  cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CSIZE | CRTSCTS | HUPCL);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // With VMIN 0 an empty non-blocking read would return 0, as at a
  // hang-up; with 1 it says EAGAIN and 0 means the line is gone.
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  cfsetispeed(&tio, speed);
  cfsetospeed(&tio, speed);
  if (tcsetattr(fd, TCSANOW, &tio) != 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  // Bytes from before this program opened the port are not for it.
  tcflush(fd, TCIOFLUSH);
  return link;
}

}  // namespace maskcheck
