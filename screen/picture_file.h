// The screenshot's file: the PNG written through a descriptor opened
// without blocking, so that a pipe nobody reads is an error and a full pipe
// waits no longer than until an interrupt.
#pragma once

#include <QImage>
#include <QString>

#include "results/output_fd.h"

namespace maskcheck {

// Writes `image` as PNG to `path`. False, and `why` in words, when it
// cannot be encoded, opened or written.
bool WritePngFile(const QImage& image, const QString& path, const StopAsked& interrupted,
                  QString& why);

}  // namespace maskcheck
