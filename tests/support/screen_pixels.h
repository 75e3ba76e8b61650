// Pixel counting for the tests of the simulated analyzer's screen.
#pragma once

#include <QImage>
#include <QRect>

namespace maskcheck::testing {

// How many pixels of `area` in `image` have exactly `colour`.
inline int CountPixels(const QImage& image, QRgb colour, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) n += image.pixel(x, y) == colour;
  }
  return n;
}

}  // namespace maskcheck::testing
