// Window geometry is designed in twips (1/1440 inch); the screen wants
// pixels. At 96 dots per inch one pixel is 15 twips.
#pragma once

#include <cmath>

#include <QRect>

namespace maskcheck {

inline constexpr double kTwipsPerInch = 1440.0;

// A place and size in twips, as the layout tables give them.
struct TwipsRect {
  int left;
  int top;
  int width;
  int height;
};

inline int TwipsToPixels(int twips, double dots_per_inch) {
  return static_cast<int>(std::lround(twips * dots_per_inch / kTwipsPerInch));
}

// Place and size are rounded one by one.
inline QRect TwipsToPixels(const TwipsRect& r, double dpi_x, double dpi_y) {
  return QRect(TwipsToPixels(r.left, dpi_x), TwipsToPixels(r.top, dpi_y),
               TwipsToPixels(r.width, dpi_x), TwipsToPixels(r.height, dpi_y));
}

}  // namespace maskcheck
