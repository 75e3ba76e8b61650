// The run's picture of the simulated analyzer's screen.
#include "screen_picture.h"

#include <QPainter>

#include "picture_file.h"
#include "screen_drawing.h"

namespace maskcheck {

ScreenPicture::ScreenPicture(ScreenSnapshotFn snapshot)
    : snapshot_(snapshot), judged_(std::make_unique<gpibsim_screen>()) {}

ScreenPicture::~ScreenPicture() = default;

bool ScreenPicture::Take(gpibsim_screen& into) const {
  into.version = GPIBSIM_SCREEN_VERSION;
  return snapshot_ != nullptr && snapshot_(&into) == 0;
}

void ScreenPicture::RunStarted() {
  have_judged_ = false;
}

void ScreenPicture::PassEnded() {
  have_judged_ = Take(*judged_);
}

QImage ScreenPicture::RunImage(const QSize& size, qreal device_pixel_ratio) const {
  auto now = std::make_unique<gpibsim_screen>();
  const gpibsim_screen* source = judged_.get();
  if (!have_judged_) {
    Take(*now);
    source = now.get();
  }
  const qreal ratio = device_pixel_ratio > 0 ? device_pixel_ratio : 1.0;
  QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  QPainter painter(&image);
  DrawScreen(painter, *source, QRect(QPoint(0, 0), size));
  painter.end();
  return image;
}

bool ScreenPicture::Save(const QString& file, const QSize& size, qreal device_pixel_ratio,
                         QString* why, const StopAsked& interrupted) const {
  QString reason;
  const bool saved = WritePngFile(RunImage(size, device_pixel_ratio), file, interrupted, reason);
  if (why != nullptr) *why = reason;
  return saved;
}

}  // namespace maskcheck
