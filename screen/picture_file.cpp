// WritePngFile.
#include "picture_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>

#include <cstring>
#include <string>

#include "paths/path_bytes.h"

namespace maskcheck {

bool WritePngFile(const QImage& image, const QString& path, const StopAsked& interrupted,
                  QString& why) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) {
    why = QStringLiteral("the picture cannot be encoded");
    return false;
  }
  std::string reason;
  const int fd = OpenOutput(LocalBytes(path), O_WRONLY | O_CREAT | O_TRUNC, reason);
  if (fd < 0) {
    why = QString::fromLocal8Bit(reason);
    return false;
  }
  std::size_t written = 0;
  const int failure =
      WriteAll(fd, std::string_view(png.constData(), static_cast<std::size_t>(png.size())), written,
               interrupted);
  ::close(fd);
  if (failure != 0) why = QString::fromLocal8Bit(std::strerror(failure));
  return failure == 0;
}

}  // namespace maskcheck
