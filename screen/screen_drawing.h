// Draws the simulated analyzer's screen from its snapshot, as a swept
// spectrum analyzer shows it: graticule, trace A, limit line A, marker,
// pass/fail, a ring on each run of the trace beyond the line, the worst
// point outside the in-band segment, the channel-power width, the margin
// table and the annotations. A pure function of the snapshot, for the screen
// window and for offscreen images alike (Qt Gui only).
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include <vector>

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
inline constexpr QRgb kScreenOverload = 0xFFFF9600;  // IF OVLD, OVER RANGE
inline constexpr QRgb kScreenWorst = 0xFFFF50FF;     // the worst point outside the in-band
inline constexpr QRgb kScreenChannel = 0xFFB48CFF;   // channel power and its width
inline constexpr QRgb kScreenDim = 0xFF96A0AA;       // the margin table's header

// One row of the margin table: a pair of segments at the same distance from
// the centre, lower side and upper side.
struct MarginRowTexts {
  QString range;  // "9.0-11.0", in MHz from the centre
  QString lower;  // "+3.21 @ -10.84" (dB @ MHz), "---" where not judged, empty without one
  QString upper;
  bool lower_fails = false;
  bool upper_fails = false;
};

// The annotations as the screen shows them (numbers always with a point);
// empty where nothing shows.
struct ScreenTexts {
  QString reference;      // "REF 10.0 dBm"
  QString attenuation;    // "ATT 30 dB"
  QString marker;         // "MKR 5.000840 GHz  -2.19 dBm" once the marker is used
  QString scale;          // "10 dB/"
  QString detector;       // "DET POS"
  QString trace_mode;     // "A: CLEAR WRITE", "A: MAX HOLD 3", "A: AVERAGE 2/3"
  QString shift;          // "LIM SHIFT +1.4 dB" while line and shift are on
  QString margin;         // "MARGIN -2.21 dB @ -12.00 MHz": the worst outside the in-band
  QString in_band;        // "IN-BAND +1.60 dB @ +1.12 MHz": the in-band segment's, apart
  QString channel_power;  // "CH PWR 15.02 dBm / 16.60 MHz" in the channel-power mode
  QString centre;         // "CENTER 5.005000 GHz"
  QString span;           // "SPAN 80.00 MHz"
  QString rbw;            // "RBW 100 kHz"
  QString vbw;            // "VBW 30 kHz"
  QString sweep;          // "SWP 500 ms"
  QString verdict;        // "PASS" or "FAIL" while the check is on and the judgement valid
  QString overload;       // "IF OVLD" when the last sweep overloaded the mixer
  QString over_range;     // "OVER RANGE" when the trace reaches above the reference level
  bool margin_fails = false;
  bool verdict_pass = false;
  QString margin_header[3];  // the table's columns, empty without a table
  std::vector<MarginRowTexts> margin_rows;
};
ScreenTexts AnnotationTexts(const gpibsim_screen& screen);

// The graticule's 10 x 10 divisions inside `area` (where the annotations
// of `screen` leave room for it).
QRect GraticuleRect(const gpibsim_screen& screen, const QRect& area);

struct ScreenLayout;
// Where everything of `screen` goes in `area` (see screen_layout.h).
ScreenLayout LayOutScreen(const gpibsim_screen& screen, const QRect& area);

// Draws the whole screen into `area`.
void DrawScreen(QPainter& painter, const gpibsim_screen& screen, const QRect& area);

// Turns a picture that DrawScreen drew of `before` into that of `now`, pixel
// for pixel, touching only what can differ: the old texts and layers go in
// the background's colour (a text that stays the same, with nothing near it
// changing, stays untouched), the graticule comes back where they covered
// it, the new ones are drawn.
// Far cheaper than a whole frame on a large screen, whose cost is filling
// every pixel. Where the layout moved (font, graticule) it draws the whole
// screen and returns false.
bool DrawScreenChange(QPainter& painter, const gpibsim_screen& before, const gpibsim_screen& now,
                      const QRect& area);

}  // namespace maskcheck
