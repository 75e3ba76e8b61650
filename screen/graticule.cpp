// The graticule as filled device-pixel bars, placed where the cosmetic pen
// puts its pixels.
#include "graticule.h"

#include <QColor>
#include <QPaintDevice>
#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <cmath>

#include "screen_drawing.h"

namespace maskcheck {

namespace {

// A device coordinate's pixel as the raster engine's cosmetic stroker takes
// it: truncated to 26.6 fixed point, then its integer part.
int PenPixel(double v) {
  return int(v * 64.0) >> 6;
}

}  // namespace

std::vector<GraticuleLine> GraticuleLines(const QRect& g) {
  std::vector<GraticuleLine> lines;
  lines.reserve(2 * (kGraticuleDivisions + 1));
  for (int i = 0; i <= kGraticuleDivisions; ++i) {
    const double x = g.left() + double(g.width() - 1) * i / kGraticuleDivisions;
    lines.push_back({x, double(g.top()), x, double(g.bottom())});
  }
  for (int i = 0; i <= kGraticuleDivisions; ++i) {
    const double y = g.top() + double(g.height() - 1) * i / kGraticuleDivisions;
    lines.push_back({double(g.left()), y, double(g.right()), y});
  }
  return lines;
}

std::vector<QRect> GraticuleBars(const QRect& g, double ratio) {
  const std::vector<GraticuleLine> lines = GraticuleLines(g);
  const int passes = std::max(1, int(std::lround(ratio)));
  std::vector<QRect> bars;
  bars.reserve(lines.size() * passes);
  for (int k = 0; k < passes; ++k) {
    // Each pass a device pixel down and right, the offset worked out as the
    // painter's translation composes with the device's scale.
    const double offset = (k / ratio) * ratio;
    for (const GraticuleLine& l : lines) {
      // The pen's square cap covers the end pixels: from the pixel of one
      // end to that of the other, both in.
      const QPoint from(PenPixel(l.x1 * ratio + offset), PenPixel(l.y1 * ratio + offset));
      const QPoint to(PenPixel(l.x2 * ratio + offset), PenPixel(l.y2 * ratio + offset));
      bars.push_back(QRect(from, to));
    }
  }
  return bars;
}

void DrawGraticule(QPainter& p, const QRect& g) {
  const QPaintDevice* device = p.device();
  const double ratio = device != nullptr ? device->devicePixelRatioF() : 1.0;
  const QColor colour(kScreenGraticule);
  // A rectangle under a pure scale fills the device pixels its corners round
  // to, so each bar goes in logical units that map back onto its pixels.
  for (const QRect& bar : GraticuleBars(g, ratio)) {
    p.fillRect(QRectF(bar.x() / ratio, bar.y() / ratio, bar.width() / ratio, bar.height() / ratio),
               colour);
  }
}

}  // namespace maskcheck
