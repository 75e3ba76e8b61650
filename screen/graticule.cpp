// The graticule as filled device-pixel bars, placed where the cosmetic pen
// puts its pixels.
#include "graticule.h"

#include <QColor>
#include <QPaintDevice>
#include <QPainter>
#include <QRectF>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <utility>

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

namespace {

double RatioOf(const QPainter& p) {
  const QPaintDevice* device = p.device();
  return device != nullptr ? device->devicePixelRatioF() : 1.0;
}

// A rectangle under a pure scale fills the device pixels its corners round
// to, so a bar goes in logical units that map back onto its pixels.
void FillDevicePixels(QPainter& p, const QRect& pixels, double ratio) {
  p.fillRect(QRectF(pixels.x() / ratio, pixels.y() / ratio, pixels.width() / ratio,
                    pixels.height() / ratio),
             QColor(kScreenGraticule));
}

}  // namespace

void DrawGraticule(QPainter& p, const QRect& g) {
  const double ratio = RatioOf(p);
  // The passes' bars of a line side by side as one: a fill costs by the
  // rows it spans far more than by its width.
  QRegion pixels;
  for (const QRect& bar : GraticuleBars(g, ratio)) pixels += bar;
  for (const QRect& r : pixels) FillDevicePixels(p, r, ratio);
}

void RepairGraticule(QPainter& p, const QRect& g, const std::vector<QRectF>& covered) {
  const double ratio = RatioOf(p);
  const int passes = std::max(1, int(std::lround(ratio)));
  const std::vector<QRect> bars = GraticuleBars(g, ratio);
  const std::size_t per_pass = bars.size() / passes;
  // The bars across (vertical lines) by their column, the others by their
  // row, to find those an area meets.
  std::vector<std::pair<int, std::size_t>> columns;
  std::vector<std::pair<int, std::size_t>> rows;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    if (i % per_pass <= std::size_t(kGraticuleDivisions)) {
      columns.emplace_back(bars[i].left(), i);
    } else {
      rows.emplace_back(bars[i].top(), i);
    }
  }
  std::sort(columns.begin(), columns.end());
  std::sort(rows.begin(), rows.end());

  // The stretches of each bar to draw again, along its length.
  std::vector<std::vector<std::pair<int, int>>> stretches(bars.size());
  for (const QRectF& c : covered) {
    // In device pixels, widened by the pen's further passes (down and
    // right) and a pixel more each way for its rounding and caps.
    const QRect area(
        QPoint(int(std::floor(c.left() * ratio)) - 2, int(std::floor(c.top() * ratio)) - 2),
        QPoint(int(std::ceil(c.right() * ratio)) + passes + 1,
               int(std::ceil(c.bottom() * ratio)) + passes + 1));
    for (auto it = std::lower_bound(columns.begin(), columns.end(),
                                    std::make_pair(area.left(), std::size_t(0)));
         it != columns.end() && it->first <= area.right(); ++it) {
      const QRect& bar = bars[it->second];
      const int from = std::max(bar.top(), area.top());
      const int to = std::min(bar.bottom(), area.bottom());
      if (from <= to) stretches[it->second].emplace_back(from, to);
    }
    for (auto it =
             std::lower_bound(rows.begin(), rows.end(), std::make_pair(area.top(), std::size_t(0)));
         it != rows.end() && it->first <= area.bottom(); ++it) {
      const QRect& bar = bars[it->second];
      const int from = std::max(bar.left(), area.left());
      const int to = std::min(bar.right(), area.right());
      if (from <= to) stretches[it->second].emplace_back(from, to);
    }
  }

  for (std::size_t i = 0; i < bars.size(); ++i) {
    std::vector<std::pair<int, int>>& s = stretches[i];
    if (s.empty()) continue;
    std::sort(s.begin(), s.end());
    const bool across = i % per_pass <= std::size_t(kGraticuleDivisions);
    auto draw = [&](int from, int to) {
      const QRect& bar = bars[i];
      FillDevicePixels(p,
                       across ? QRect(bar.left(), from, bar.width(), to - from + 1)
                              : QRect(from, bar.top(), to - from + 1, bar.height()),
                       ratio);
    };
    int from = s[0].first;
    int to = s[0].second;
    for (const auto& [a, b] : s) {
      if (a > to + 1) {
        draw(from, to);
        from = a;
      }
      to = std::max(to, b);
    }
    draw(from, to);
  }
}

}  // namespace maskcheck
