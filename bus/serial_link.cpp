// Serial port set-up with termios: raw bytes, 115200 baud, 8 data bits, no
// parity, one stop bit, no hardware or software flow control.
#include "bus/serial_link.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace maskcheck {

std::unique_ptr<FdLink> OpenSerialLink(const std::string& path, std::string& error) {
  // Non-blocking, so that the open itself cannot wait on the modem lines.
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  auto link = std::make_unique<FdLink>(fd);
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
  cfsetispeed(&tio, B115200);
  cfsetospeed(&tio, B115200);
  if (tcsetattr(fd, TCSANOW, &tio) != 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  // Bytes from before this program opened the port are not for it.
  tcflush(fd, TCIOFLUSH);
  return link;
}

}  // namespace maskcheck
