// The screen window's placement rule over rectangles.
#include "screen_placement.h"

#include <algorithm>
#include <array>

namespace maskcheck {

namespace {

// `size` at `at`, moved just enough to lie inside `room` where it can.
QRect Inside(QPoint at, const QSize& size, const QRect& room) {
  at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())));
  at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
  return QRect(at, size);
}

// The free stretches of `room` right of, left of, below and above `main`,
// each the full height or width of the room.
std::array<QRect, 4> FreeStretches(const QRect& main, const QRect& room, int gap) {
  const QRect right(QPoint(main.right() + 1 + gap, room.top()), room.bottomRight());
  const QRect left(room.topLeft(), QPoint(main.left() - 1 - gap, room.bottom()));
  const QRect below(QPoint(room.left(), main.bottom() + 1 + gap), room.bottomRight());
  const QRect above(room.topLeft(), QPoint(room.right(), main.top() - 1 - gap));
  return {right.intersected(room), left.intersected(room), below.intersected(room),
          above.intersected(room)};
}

bool Fits(const QSize& size, const QRect& stretch) {
  return stretch.isValid() && size.width() <= stretch.width() && size.height() <= stretch.height();
}

}  // namespace

Placement PlaceScreen(const QRect& main, const QRect& room, const QSize& wanted,
                      const QSize& minimum, int gap) {
  const auto [right, left, below, above] = FreeStretches(main, room, gap);
  // Beside: level with the main window's top; below: with its left edge.
  if (Fits(wanted, right))
    return {Inside(QPoint(right.left(), main.top()), wanted, right), ScreenPlace::kBeside};
  if (Fits(wanted, left))
    return {Inside(QPoint(left.right() + 1 - wanted.width(), main.top()), wanted, left),
            ScreenPlace::kBeside};
  if (Fits(wanted, below))
    return {Inside(QPoint(main.left(), below.top()), wanted, below), ScreenPlace::kBelow};
  if (Fits(wanted, above))
    return {Inside(QPoint(main.left(), above.bottom() + 1 - wanted.height()), wanted, above),
            ScreenPlace::kBelow};

  // Shrunk into the stretch that leaves it the largest.
  QRect best;
  for (const QRect& stretch : {right, left, below, above}) {
    const QSize size = wanted.boundedTo(stretch.size());
    if (!stretch.isValid() || size.width() < minimum.width() || size.height() < minimum.height())
      continue;
    if (best.isValid() &&
        qint64(size.width()) * size.height() <= qint64(best.width()) * best.height())
      continue;
    const QPoint at = stretch == right  ? QPoint(stretch.left(), main.top())
                      : stretch == left ? QPoint(stretch.right() + 1 - size.width(), main.top())
                      : stretch == below
                          ? QPoint(main.left(), stretch.top())
                          : QPoint(main.left(), stretch.bottom() + 1 - size.height());
    best = Inside(at, size, stretch);
  }
  if (best.isValid()) return {best, ScreenPlace::kShrunk};
  return {Inside(main.topLeft(), wanted.boundedTo(room.size()), room), ScreenPlace::kBehind};
}

}  // namespace maskcheck
