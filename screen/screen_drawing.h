// Draws the simulated analyzer's screen from its snapshot, as a swept
// spectrum analyzer shows it: graticule, trace A, limit line A, marker,
// pass/fail, the crossings of the line and the annotations. A pure function
// of the snapshot, for the screen window and for offscreen images alike.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include "sim/screen/gpibsim_screen.h"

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

// The annotations as the screen shows them (numbers always with a point);
// empty where nothing shows.
struct ScreenTexts {
  QString reference;    // "REF 10.0 dBm"
  QString attenuation;  // "ATT 30 dB"
  QString marker;       // "MKR 5.000840 GHz  -2.19 dBm" once the marker is used
  QString scale;        // "10 dB/"
  QString detector;     // "DET POS"
  QString trace_mode;   // "A: CLEAR WRITE", "A: MAX HOLD 3", "A: AVERAGE 2/3"
  QString shift;        // "LIM SHIFT +1.4 dB" while line and shift are on
  QString margin;       // "MARGIN -2.21 dB @ -12.00 MHz" with a valid margin
  QString centre;       // "CENTER 5.005000 GHz"
  QString span;         // "SPAN 80.00 MHz"
  QString rbw;          // "RBW 100 kHz"
  QString vbw;          // "VBW 30 kHz"
  QString sweep;        // "SWP 500 ms"
  QString verdict;      // "PASS" or "FAIL" while the check is on and the judgement valid
  QString overload;     // "IF OVLD" when the last sweep overloaded the mixer
};
ScreenTexts AnnotationTexts(const gpibsim_screen& screen);

// The graticule's 10 x 10 divisions inside `area`.
QRect GraticuleRect(const QRect& area);

// Draws the whole screen into `area`.
void DrawScreen(QPainter& painter, const gpibsim_screen& screen, const QRect& area);

}  // namespace maskcheck
