// Draws the analyzer screen's laid-out texts and badges. A text over the
// plain background that shows again is drawn into an image of its ink and
// copied from then on while it stays the same: at a display scale of 2
// blending each glyph covers four times the pixels and was the frame's
// largest cost.
#pragma once

#include <vector>

class QPainter;

namespace maskcheck {

struct ScreenLayout;

// Each text at its box's left (a badge's centred on its fill), its font's
// height centred in the box, in the painter's font; the same pixels as
// drawing each text with the pen. With `only`, just the texts it marks
// (by their order in the layout).
void DrawScreenTexts(QPainter& p, const ScreenLayout& layout, const std::vector<bool>& only = {});

}  // namespace maskcheck
