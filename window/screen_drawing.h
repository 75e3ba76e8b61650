// Draws the simulated analyzer's screen from its snapshot, as a swept
// spectrum analyzer shows it: graticule, trace A, limit line A, marker,
// pass/fail, the crossings of the line and the annotations. A pure function
// of the snapshot, for the screen window and for offscreen images alike.
#pragma once

#include <QColor>
#include <QRect>

#include "sim/gpibsim_screen.h"

class QPainter;

namespace maskcheck {

// The screen's colours; the trace and the line are drawn without
// antialiasing, so their pixels have exactly these colours.
inline constexpr QRgb kScreenBackground = 0xFF08101C;
inline constexpr QRgb kScreenGraticule = 0xFF3C4650;
inline constexpr QRgb kScreenText = 0xFFD2D7DC;
inline constexpr QRgb kScreenTrace = 0xFFFFE600;
inline constexpr QRgb kScreenTraceOver = 0xFFFF2828;  // trace beyond the line; FAIL
inline constexpr QRgb kScreenLine = 0xFF50C8FF;
inline constexpr QRgb kScreenMarker = 0xFF3CFF78;
inline constexpr QRgb kScreenPass = 0xFF28DC50;
inline constexpr QRgb kScreenOverload = 0xFFFF9600;

// The graticule's 10 x 10 divisions inside `area`.
QRect GraticuleRect(const QRect& area);

// Draws the whole screen into `area`.
void DrawScreen(QPainter& painter, const gpibsim_screen& screen, const QRect& area);

}  // namespace maskcheck
