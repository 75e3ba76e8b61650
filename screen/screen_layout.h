// Where the analyzer screen's parts go: the font size, the graticule, every
// annotation and badge, and the margin table. The texts are measured in the
// chosen font and set in rows that never overlap, at any size from the
// window's minimum up: a row that does not fit wraps, a text wider than the
// screen is elided, the font shrinks before the graticule gets small, and
// the margin table goes before the font gets tiny.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <vector>

#include "screen_drawing.h"

namespace maskcheck {

struct PlacedText {
  QRect box;
  QString text;  // as drawn: elided to the box where it had to be
  QRgb colour;   // the text's, or a badge's fill
  bool badge = false;
};

struct ScreenLayout {
  int font_pixels = 0;
  QRect graticule;
  std::vector<PlacedText> texts;  // annotations, table cells and badges
  bool table = false;             // the margin table had room
};

// `font` gives the family and weight; its pixel size is chosen here.
ScreenLayout LayOutScreen(const ScreenTexts& texts, const QRect& area, QFont font);

}  // namespace maskcheck
