// The analyzer screen's picture: layout, scales, the trace against the line
// and the annotation texts.
#include "screen_drawing.h"

#include <QFont>
#include <QFontMetrics>
#include <QLineF>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace maskcheck {

namespace {

constexpr int kDivisions = 10;
constexpr double kDbPerDivision = 10.0;
constexpr int kPoints = GPIBSIM_SCREEN_TRACE_POINTS;

int FontPixels(const QRect& area) {
  return std::clamp(area.height() / 36, 9, 16);
}

int LineHeight(int font_pixels) {
  return font_pixels * 7 / 5;
}

// Screen position of levels and offsets inside the graticule.
struct Scale {
  QRectF g;
  double ref_dbm;
  double span_hz;

  double X(double offset_hz) const { return g.left() + (offset_hz / span_hz + 0.5) * g.width(); }
  double XOfPoint(int i) const { return g.left() + i * g.width() / (kPoints - 1); }
  // Levels off the screen stay at its top or bottom edge, as the display does.
  double Y(double dbm) const {
    const double divisions = (ref_dbm - dbm) / kDbPerDivision;
    return g.top() + std::clamp(divisions, 0.0, double(kDivisions)) * g.height() / kDivisions;
  }
  // Unclamped, for the limit line (the clip keeps it on the graticule).
  double YLine(double dbm) const {
    const double divisions = std::clamp((ref_dbm - dbm) / kDbPerDivision, -1e4, 1e4);
    return g.top() + divisions * g.height() / kDivisions;
  }
};

QString Number(double v, int decimals) {
  return QString::number(v, 'f', decimals);
}

QString Signed(double v, int decimals) {
  return (v >= 0 ? QStringLiteral("+") : QString()) + Number(v, decimals);
}

QString FrequencyText(double hz) {
  if (std::fabs(hz) >= 1e9) return Number(hz / 1e9, 6) + QStringLiteral(" GHz");
  if (std::fabs(hz) >= 1e6) return Number(hz / 1e6, 4) + QStringLiteral(" MHz");
  return Number(hz / 1e3, 3) + QStringLiteral(" kHz");
}

QString SpanText(double hz) {
  if (hz >= 1e9) return Number(hz / 1e9, 3) + QStringLiteral(" GHz");
  if (hz >= 1e6) return Number(hz / 1e6, 2) + QStringLiteral(" MHz");
  if (hz >= 1e3) return Number(hz / 1e3, 2) + QStringLiteral(" kHz");
  return Number(hz, 0) + QStringLiteral(" Hz");
}

// Bandwidths as the analyzer labels them: the shortest exact number.
QString BandwidthText(double hz) {
  if (hz >= 1e6) return QString::number(hz / 1e6, 'g', 6) + QStringLiteral(" MHz");
  if (hz >= 1e3) return QString::number(hz / 1e3, 'g', 6) + QStringLiteral(" kHz");
  return QString::number(hz, 'g', 6) + QStringLiteral(" Hz");
}

QString SweepText(double s) {
  if (s < 1.0) return QString::number(s * 1e3, 'g', 6) + QStringLiteral(" ms");
  return QString::number(s, 'g', 6) + QStringLiteral(" s");
}

QString DetectorText(int detector) {
  switch (detector) {
    case GPIBSIM_DET_POS:
      return QStringLiteral("POS");
    case GPIBSIM_DET_NEG:
      return QStringLiteral("NEG");
    case GPIBSIM_DET_NRM:
      return QStringLiteral("NORMAL");
    case GPIBSIM_DET_SMP:
      return QStringLiteral("SAMPLE");
    default:
      return QStringLiteral("AVERAGE");
  }
}

QString TraceModeText(const gpibsim_screen& s) {
  if (s.trace_calc == GPIBSIM_TRACE_MAX_HOLD) {
    return QStringLiteral("A: MAX HOLD %1").arg(s.average_count);
  }
  if (s.trace_calc == GPIBSIM_TRACE_AVERAGE && s.average_on) {
    return QStringLiteral("A: AVERAGE %1/%2")
        .arg(std::min(s.average_count, s.average_sweeps))
        .arg(s.average_sweeps);
  }
  return QStringLiteral("A: CLEAR WRITE");
}

void DrawGraticule(QPainter& p, const QRect& g) {
  p.setPen(QPen(QColor(kScreenGraticule), 0));
  QVarLengthArray<QLineF, 2 * (kDivisions + 1)> lines;
  for (int i = 0; i <= kDivisions; ++i) {
    const double x = g.left() + double(g.width()) * i / kDivisions;
    const double y = g.top() + double(g.height()) * i / kDivisions;
    lines.append(QLineF(x, g.top(), x, g.bottom()));
    lines.append(QLineF(g.left(), y, g.right(), y));
  }
  p.drawLines(lines.constData(), int(lines.size()));
}

bool Judged(const gpibsim_screen& s, int i) {
  return !std::isnan(s.line_dbm_at[i]);
}

// The point breaks the line (lies above it, or below a line the trace must
// stay above).
bool Breaks(const gpibsim_screen& s, int i) {
  if (!Judged(s, i)) return false;
  return s.line_above ? s.trace_dbm[i] < s.line_dbm_at[i] : s.trace_dbm[i] > s.line_dbm_at[i];
}

void DrawLimitLine(QPainter& p, const gpibsim_screen& s, const Scale& sc) {
  if (!s.line_on || s.line_points < 2 || (s.line_relative && !s.reference_valid)) return;
  const double base = (s.shift_on ? s.shift_db : 0.0) + s.reference_dbm;
  const int n = std::min(s.line_points, GPIBSIM_SCREEN_LINE_POINTS);
  QVarLengthArray<QPointF, GPIBSIM_SCREEN_LINE_POINTS> points;
  for (int i = 0; i < n; ++i) {
    points.append(QPointF(sc.X(s.line[i].offset_hz), sc.YLine(s.line[i].level_db + base)));
  }
  p.setPen(QPen(QColor(kScreenLine), 0));
  p.drawPolyline(points.constData(), int(points.size()));
}

// The trace, its parts beyond the line in red, and a ring where it crosses
// the line.
void DrawTrace(QPainter& p, const gpibsim_screen& s, const Scale& sc) {
  QPointF points[kPoints];
  for (int i = 0; i < kPoints; ++i) points[i] = QPointF(sc.XOfPoint(i), sc.Y(s.trace_dbm[i]));
  p.setPen(QPen(QColor(kScreenTrace), 0));
  p.drawPolyline(points, kPoints);

  QVarLengthArray<QLineF, kPoints> over;
  QVarLengthArray<QPointF, 64> crossings;
  for (int i = 0; i < kPoints; ++i) {
    if (Breaks(s, i)) {
      if (i > 0) over.append(QLineF(points[i - 1], points[i]));
      if (i + 1 < kPoints) over.append(QLineF(points[i], points[i + 1]));
    }
    if (i > 0 && Judged(s, i - 1) && Judged(s, i) && Breaks(s, i - 1) != Breaks(s, i) &&
        crossings.size() < 64) {
      // Where the difference to the line changes sign, between the points.
      const double d0 = s.trace_dbm[i - 1] - s.line_dbm_at[i - 1];
      const double d1 = s.trace_dbm[i] - s.line_dbm_at[i];
      const double t = d0 == d1 ? 0.5 : std::clamp(d0 / (d0 - d1), 0.0, 1.0);
      const double x = points[i - 1].x() + t * (points[i].x() - points[i - 1].x());
      const double level = s.line_dbm_at[i - 1] + t * (s.line_dbm_at[i] - s.line_dbm_at[i - 1]);
      crossings.append(QPointF(x, sc.Y(level)));
    }
  }
  p.setPen(QPen(QColor(kScreenTraceOver), 0));
  p.drawLines(over.constData(), int(over.size()));
  const double r = std::max(2.5, sc.g.width() / 260.0);
  for (const QPointF& c : crossings) p.drawEllipse(c, r, r);
}

void DrawMarker(QPainter& p, const gpibsim_screen& s, const Scale& sc) {
  if (!s.marker_on || s.marker_point < 0 || s.marker_point >= kPoints) return;
  const QPointF at(sc.XOfPoint(s.marker_point), sc.Y(s.marker_dbm));
  const double r = std::max(4.0, sc.g.width() / 120.0);
  const QPointF diamond[] = {at + QPointF(0, -2 * r), at + QPointF(r, -r), at,
                             at + QPointF(-r, -r)};
  p.setPen(QPen(QColor(kScreenMarker), 0));
  p.setBrush(QColor(kScreenMarker));
  p.drawPolygon(diamond, 4);
  p.setBrush(Qt::NoBrush);
}

// A label on a filled box, for PASS, FAIL and IF OVLD.
void DrawBadge(QPainter& p, const QString& text, QRgb fill, const QPoint& corner, bool right) {
  const QFontMetrics fm = p.fontMetrics();
  const int pad = fm.height() / 4;
  QRect box(0, 0, fm.horizontalAdvance(text) + 4 * pad, fm.height() + 2 * pad);
  if (right) {
    box.moveTopRight(corner);
  } else {
    box.moveTopLeft(corner);
  }
  p.fillRect(box, QColor(fill));
  p.setPen(QColor(kScreenBackground));
  p.drawText(box, Qt::AlignCenter, text);
}

void DrawAnnotations(QPainter& p, const gpibsim_screen& s, const QRect& area, const QRect& g,
                     int lh) {
  const ScreenTexts t = AnnotationTexts(s);
  const int f = p.fontMetrics().height();
  const QRect top1(g.left(), area.top() + lh / 4, g.width(), lh);
  const QRect top2 = top1.translated(0, lh);
  const QRect bottom1(g.left(), g.bottom() + lh / 4, g.width(), lh);
  const QRect bottom2 = bottom1.translated(0, lh);
  const int third = g.width() / 3;
  const QRect middle1(top1.left() + third, top1.top(), third, lh);
  const QRect middle2(bottom2.left() + third, bottom2.top(), third, lh);
  const auto left = Qt::AlignLeft | Qt::AlignVCenter;
  const auto centre = Qt::AlignHCenter | Qt::AlignVCenter;
  const auto right = Qt::AlignRight | Qt::AlignVCenter;

  p.setPen(QColor(kScreenText));
  p.drawText(top1, left, t.reference);
  p.drawText(middle1, centre, t.attenuation);
  QString line2 =
      t.scale + QStringLiteral("   ") + t.detector + QStringLiteral("   ") + t.trace_mode;
  if (!t.shift.isEmpty()) line2 += QStringLiteral("   ") + t.shift;
  p.drawText(top2, left, line2);
  p.drawText(bottom1, left, t.centre);
  p.drawText(bottom1, right, t.span);
  p.drawText(bottom2, left, t.rbw);
  p.drawText(middle2, centre, t.vbw);
  p.drawText(bottom2, right, t.sweep);
  if (!t.marker.isEmpty()) {
    p.setPen(QColor(kScreenMarker));
    p.drawText(top1, right, t.marker);
  }
  if (!t.margin.isEmpty()) {
    p.setPen(QColor(s.worst_margin_db < 0 ? kScreenTraceOver : kScreenText));
    p.drawText(top2, right, t.margin);
  }

  const QPoint inset(f / 2, f / 2);
  if (!t.overload.isEmpty()) DrawBadge(p, t.overload, kScreenOverload, g.topLeft() + inset, false);
  if (!t.verdict.isEmpty()) {
    DrawBadge(p, t.verdict, s.judgement == GPIBSIM_JUDGE_PASS ? kScreenPass : kScreenTraceOver,
              g.topRight() + QPoint(-inset.x(), inset.y()), true);
  }
}

}  // namespace

ScreenTexts AnnotationTexts(const gpibsim_screen& s) {
  ScreenTexts t;
  t.reference = QStringLiteral("REF %1 dBm").arg(Number(s.ref_level_dbm, 1));
  t.attenuation = QStringLiteral("ATT %1 dB").arg(Number(s.att_db, 0));
  if (s.marker_on) {
    t.marker = QStringLiteral("MKR %1  %2 dBm")
                   .arg(FrequencyText(s.center_hz + s.marker_offset_hz), Number(s.marker_dbm, 2));
  }
  t.scale = QStringLiteral("10 dB/");
  t.detector = QStringLiteral("DET ") + DetectorText(s.detector);
  t.trace_mode = TraceModeText(s);
  if (s.line_on && s.shift_on)
    t.shift = QStringLiteral("LIM SHIFT %1 dB").arg(Signed(s.shift_db, 1));
  if (s.margin_valid) {
    t.margin = QStringLiteral("MARGIN %1 dB @ %2 MHz")
                   .arg(Signed(s.worst_margin_db, 2), Signed(s.worst_margin_offset_hz / 1e6, 2));
  }
  t.centre = QStringLiteral("CENTER ") + FrequencyText(s.center_hz);
  t.span = QStringLiteral("SPAN ") + SpanText(s.span_hz);
  t.rbw = QStringLiteral("RBW ") + BandwidthText(s.rbw_hz);
  t.vbw = QStringLiteral("VBW ") + BandwidthText(s.vbw_hz);
  t.sweep = QStringLiteral("SWP ") + SweepText(s.sweep_time_s);
  if (s.check_on && s.judgement == GPIBSIM_JUDGE_PASS) t.verdict = QStringLiteral("PASS");
  if (s.check_on && s.judgement == GPIBSIM_JUDGE_FAIL) t.verdict = QStringLiteral("FAIL");
  if (s.overloaded) t.overload = QStringLiteral("IF OVLD");
  return t;
}

QRect GraticuleRect(const QRect& area) {
  const int f = FontPixels(area);
  const int lh = LineHeight(f);
  const int band = 2 * lh + lh / 2;
  return QRect(area.left() + f, area.top() + band, std::max(10, area.width() - 2 * f),
               std::max(10, area.height() - 2 * band));
}

void DrawScreen(QPainter& painter, const gpibsim_screen& screen, const QRect& area) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(area, QColor(kScreenBackground));
  QFont font = painter.font();
  font.setPixelSize(FontPixels(area));
  font.setBold(true);
  painter.setFont(font);

  const QRect g = GraticuleRect(area);
  DrawGraticule(painter, g);
  const Scale scale{QRectF(g.left(), g.top(), g.width() - 1, g.height() - 1), screen.ref_level_dbm,
                    screen.span_hz > 0 ? screen.span_hz : 1.0};
  painter.setClipRect(g.adjusted(0, 0, 1, 1));
  DrawLimitLine(painter, screen, scale);
  DrawTrace(painter, screen, scale);
  DrawMarker(painter, screen, scale);
  painter.setClipping(false);
  DrawAnnotations(painter, screen, area, g, LineHeight(FontPixels(area)));
  painter.restore();
}

}  // namespace maskcheck
