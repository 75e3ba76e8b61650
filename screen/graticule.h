// The analyzer screen's 10 x 10 graticule, drawn as filled device-pixel
// bars: the very pixels the one-device-pixel cosmetic pen lights for each
// line (once more a device pixel down and right for each further device
// pixel of a logical one), at a fraction of the pen's cost, which goes a
// span per pixel down every vertical line.
#pragma once

#include <QRect>
#include <QRectF>

#include <vector>

class QPainter;

namespace maskcheck {

inline constexpr int kGraticuleDivisions = 10;

// The graticule line ends inside `g` (logical pixels), vertical lines first:
// the lines as the pen would draw them.
struct GraticuleLine {
  double x1, y1, x2, y2;
};
std::vector<GraticuleLine> GraticuleLines(const QRect& g);

// The device pixels of those lines at `ratio` device pixels to a logical
// one, as rectangles (they overlap where lines cross).
std::vector<QRect> GraticuleBars(const QRect& g, double ratio);

// Draws the graticule of `g` in the graticule's colour.
void DrawGraticule(QPainter& p, const QRect& g);

// Draws only the graticule's pixels in or next to `covered` (logical
// rectangles: the bounds of what was taken off over it), which is all that
// a new snapshot's frame needs of it.
void RepairGraticule(QPainter& p, const QRect& g, const std::vector<QRectF>& covered);

}  // namespace maskcheck
