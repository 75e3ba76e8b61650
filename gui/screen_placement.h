// Where the screen window goes next to the main window, as rectangles only:
// beside it (right, else left), else below it (else above), else shrunk to
// the largest free stretch around it, else behind it. Always on the main
// window's screen, never over any part of the main window unless behind.
#pragma once

#include <QRect>
#include <QSize>

namespace maskcheck {

enum class ScreenPlace { kBeside, kBelow, kShrunk, kBehind };

struct Placement {
  QRect frame;  // the screen window's frame, decorations included
  ScreenPlace place = ScreenPlace::kBehind;
};

// `main`: the main window's frame; `room`: the available geometry of the
// screen it is on; `wanted` and `minimum`: the screen window's frame sizes;
// `gap`: pixels kept between the two windows.
Placement PlaceScreen(const QRect& main, const QRect& room, const QSize& wanted,
                      const QSize& minimum, int gap);

}  // namespace maskcheck
