// The analyzer screen's picture: layout, scales, the trace against the line
// and the annotation texts.
#include "screen_drawing.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineF>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "graticule.h"
#include "margin_table.h"
#include "screen_layout.h"
#include "screen_texts_drawing.h"

namespace maskcheck {

namespace {

constexpr int kDivisions = kGraticuleDivisions;
constexpr double kDbPerDivision = 10.0;
constexpr int kPoints = GPIBSIM_SCREEN_TRACE_POINTS;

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

// The colours a layer is drawn in: its own, or the background's all over to
// take the layer off again (the same pixels, as nothing is antialiased).
// Taking a layer off also notes the bounds of what it covered (logical
// pixels), where the graticule then goes back.
struct Ink {
  bool erase = false;
  std::vector<QRectF>* covered = nullptr;
  QColor Of(QRgb colour) const { return QColor(erase ? kScreenBackground : colour); }
  void Covers(const QPointF* points, int n) const {
    if (covered == nullptr) return;
    for (int i = 0; i + 1 < n; ++i)
      covered->push_back(QRectF(points[i], points[i + 1]).normalized());
    if (n == 1) covered->push_back(QRectF(points[0], QSizeF(0, 0)));
  }
  void CoversAll(const QPointF* points, int n) const {
    if (covered == nullptr || n == 0) return;
    QPointF low = points[0];
    QPointF high = points[0];
    for (int i = 1; i < n; ++i) {
      low = QPointF(std::min(low.x(), points[i].x()), std::min(low.y(), points[i].y()));
      high = QPointF(std::max(high.x(), points[i].x()), std::max(high.y(), points[i].y()));
    }
    covered->push_back(QRectF(low, high));
  }
};

// Draws lines at least one logical pixel wide at any device pixel ratio:
// with the one-device-pixel cosmetic pen, which has the raster engine's fast
// path, once more for each further device pixel, a device pixel down and
// right each time (a wide pen would go through the much slower stroker).
template <class Draw>
void ThinStroke(QPainter& p, const Ink& ink, QRgb colour, Draw draw) {
  const QPaintDevice* device = p.device();
  const double ratio = device != nullptr ? device->devicePixelRatioF() : 1.0;
  const int passes = std::max(1, int(std::lround(ratio)));
  p.setPen(QPen(ink.Of(colour), 0));
  for (int k = 0; k < passes; ++k) {
    const double step = k / ratio;
    p.translate(step, step);
    draw();
    p.translate(-step, -step);
  }
}

void DrawLimitLine(QPainter& p, const Ink& ink, const gpibsim_screen& s, const Scale& sc) {
  if (!s.line_on || s.line_points < 2 || (s.line_relative && !s.reference_valid)) return;
  const double base = (s.shift_on ? s.shift_db : 0.0) + s.reference_dbm;
  const int n = std::min(s.line_points, GPIBSIM_SCREEN_LINE_POINTS);
  QVarLengthArray<QPointF, GPIBSIM_SCREEN_LINE_POINTS> points;
  for (int i = 0; i < n; ++i) {
    points.append(QPointF(sc.X(s.line[i].offset_hz), sc.YLine(s.line[i].level_db + base)));
  }
  ThinStroke(p, ink, kScreenLine, [&] { p.drawPolyline(points.constData(), int(points.size())); });
  ink.Covers(points.constData(), int(points.size()));
}

// The channel-power mode's integration width: a line at each of its edges.
void DrawChannelWidth(QPainter& p, const Ink& ink, const gpibsim_screen& s, const Scale& sc) {
  if (s.version < 2 || !s.channel_power_on) return;
  ThinStroke(p, ink, kScreenChannel, [&] {
    for (const double edge : {-s.channel_width_hz / 2, s.channel_width_hz / 2}) {
      const double x = sc.X(edge);
      p.drawLine(QLineF(x, sc.g.top(), x, sc.g.bottom()));
    }
  });
  for (const double edge : {-s.channel_width_hz / 2, s.channel_width_hz / 2}) {
    const QPointF ends[] = {{sc.X(edge), sc.g.top()}, {sc.X(edge), sc.g.bottom()}};
    ink.Covers(ends, 2);
  }
}

// The trace, its parts beyond the line in red, a ring on the worst point of
// each run beyond it, and a mark on the worst point outside the in-band.
void DrawTrace(QPainter& p, const Ink& ink, const gpibsim_screen& s, const Scale& sc,
               const MaskMargins& margins) {
  QPointF points[kPoints];
  for (int i = 0; i < kPoints; ++i) points[i] = QPointF(sc.XOfPoint(i), sc.Y(s.trace_dbm[i]));
  ThinStroke(p, ink, kScreenTrace, [&] { p.drawPolyline(points, kPoints); });
  ink.Covers(points, kPoints);  // the red runs lie along it

  const std::vector<CrossingRun> runs = CrossingRuns(s);
  const double r = std::max(3.0, sc.g.width() / 220.0);
  ThinStroke(p, ink, kScreenTraceOver, [&] {
    for (const CrossingRun& run : runs) {
      const int from = std::max(0, run.first - 1);
      const int to = std::min(kPoints - 1, run.last + 1);
      p.drawPolyline(points + from, to - from + 1);
    }
    for (const CrossingRun& run : runs) p.drawEllipse(points[run.worst], r, r);
  });
  for (const CrossingRun& run : runs) {
    const QPointF ring[] = {points[run.worst] - QPointF(r, r), points[run.worst] + QPointF(r, r)};
    ink.CoversAll(ring, 2);
  }

  if (margins.worst_outside) {
    const SegmentMargin& worst = margins.segments[*margins.worst_outside];
    const QPointF at = points[worst.point];
    const QPointF mark[] = {at + QPointF(-r, -2.5 * r), at + QPointF(r, -2.5 * r),
                            at + QPointF(0, -r)};
    p.setBrush(ink.Of(kScreenWorst));
    ThinStroke(p, ink, kScreenWorst, [&] { p.drawPolygon(mark, 3); });
    ink.CoversAll(mark, 3);
    p.setBrush(Qt::NoBrush);
  }
}

void DrawMarker(QPainter& p, const Ink& ink, const gpibsim_screen& s, const Scale& sc) {
  if (!s.marker_on || s.marker_point < 0 || s.marker_point >= kPoints) return;
  const QPointF at(sc.XOfPoint(s.marker_point), sc.Y(s.marker_dbm));
  const double r = std::max(4.0, sc.g.width() / 120.0);
  const QPointF diamond[] = {at + QPointF(0, -2 * r), at + QPointF(r, -r), at,
                             at + QPointF(-r, -r)};
  p.setBrush(ink.Of(kScreenMarker));
  ThinStroke(p, ink, kScreenMarker, [&] { p.drawPolygon(diamond, 4); });
  ink.CoversAll(diamond, 4);
  p.setBrush(Qt::NoBrush);
}

QString MarginCell(const SegmentMargin* m) {
  if (m == nullptr) return QString();
  if (!m->judged) return QStringLiteral("---");
  return QStringLiteral("%1 @ %2").arg(Signed(m->margin_db, 2), Signed(m->offset_hz / 1e6, 2));
}

QString RangeText(double from_hz, double to_hz) {
  return QStringLiteral("%1-%2").arg(Number(from_hz / 1e6, 1), Number(to_hz / 1e6, 1));
}

// The table's rows: segments paired by their order out from the centre.
std::vector<MarginRowTexts> MarginRows(const MaskMargins& m) {
  std::vector<const SegmentMargin*> lower;
  std::vector<const SegmentMargin*> upper;
  for (const SegmentMargin& seg : m.segments) {
    if (seg.side == MaskSide::kLower) lower.insert(lower.begin(), &seg);
    if (seg.side == MaskSide::kUpper) upper.push_back(&seg);
  }
  std::vector<MarginRowTexts> rows;
  for (std::size_t i = 0; i < std::max(lower.size(), upper.size()); ++i) {
    const SegmentMargin* lo = i < lower.size() ? lower[i] : nullptr;
    const SegmentMargin* up = i < upper.size() ? upper[i] : nullptr;
    MarginRowTexts row;
    row.range = up != nullptr ? RangeText(std::fabs(up->from_hz), std::fabs(up->to_hz))
                              : RangeText(std::fabs(lo->to_hz), std::fabs(lo->from_hz));
    row.lower = MarginCell(lo);
    row.upper = MarginCell(up);
    row.lower_fails = lo != nullptr && lo->judged && lo->margin_db < 0;
    row.upper_fails = up != nullptr && up->judged && up->margin_db < 0;
    rows.push_back(row);
  }
  return rows;
}

QString MarginText(const char* label, double db, double offset_hz) {
  return QStringLiteral("%1 %2 dB @ %3 MHz")
      .arg(QLatin1String(label), Signed(db, 2), Signed(offset_hz / 1e6, 2));
}

bool OverRange(const gpibsim_screen& s) {
  return std::any_of(std::begin(s.trace_dbm), std::end(s.trace_dbm),
                     [&s](double v) { return v >= s.ref_level_dbm; });
}

QFont ScreenFont() {
  QFont font = QGuiApplication::font();
  font.setBold(true);
  return font;
}

ScreenTexts Texts(const gpibsim_screen& s, const MaskMargins& margins) {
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
  if (margins.worst_outside) {
    const SegmentMargin& w = margins.segments[*margins.worst_outside];
    t.margin = MarginText("MARGIN", w.margin_db, w.offset_hz);
    t.margin_fails = w.margin_db < 0;
  } else if (s.margin_valid && margins.segments.empty()) {
    // A line without segments to tell apart: the snapshot's own worst point.
    t.margin = MarginText("MARGIN", s.worst_margin_db, s.worst_margin_offset_hz);
    t.margin_fails = s.worst_margin_db < 0;
  }
  if (margins.in_band && margins.segments[*margins.in_band].judged) {
    const SegmentMargin& m = margins.segments[*margins.in_band];
    t.in_band = MarginText("IN-BAND", m.margin_db, m.offset_hz);
  }
  t.margin_rows = MarginRows(margins);
  if (!t.margin_rows.empty()) {
    t.margin_header[0] = QStringLiteral("OFFSET MHz");
    t.margin_header[1] = QStringLiteral("LOWER dB @ MHz");
    t.margin_header[2] = QStringLiteral("UPPER dB @ MHz");
  }
  if (s.version >= 2 && s.channel_power_on) {
    t.channel_power =
        QStringLiteral("CH PWR %1 / %2")
            .arg(s.channel_power_valid ? Number(s.channel_power_dbm, 2) + QStringLiteral(" dBm")
                                       : QStringLiteral("---"),
                 SpanText(s.channel_width_hz));
  }
  t.centre = QStringLiteral("CENTER ") + FrequencyText(s.center_hz);
  t.span = QStringLiteral("SPAN ") + SpanText(s.span_hz);
  t.rbw = QStringLiteral("RBW ") + BandwidthText(s.rbw_hz);
  t.vbw = QStringLiteral("VBW ") + BandwidthText(s.vbw_hz);
  t.sweep = QStringLiteral("SWP ") + SweepText(s.sweep_time_s);
  if (s.check_on && s.judgement == GPIBSIM_JUDGE_PASS) t.verdict = QStringLiteral("PASS");
  if (s.check_on && s.judgement == GPIBSIM_JUDGE_FAIL) t.verdict = QStringLiteral("FAIL");
  t.verdict_pass = s.judgement == GPIBSIM_JUDGE_PASS;
  if (s.overloaded) t.overload = QStringLiteral("IF OVLD");
  if (OverRange(s)) t.over_range = QStringLiteral("OVER RANGE");
  return t;
}

}  // namespace

ScreenTexts AnnotationTexts(const gpibsim_screen& s) {
  return Texts(s, SegmentMargins(s));
}

ScreenLayout LayOutScreen(const gpibsim_screen& screen, const QRect& area) {
  return LayOutScreen(AnnotationTexts(screen), area, ScreenFont());
}

QRect GraticuleRect(const gpibsim_screen& screen, const QRect& area) {
  return LayOutScreen(screen, area).graticule;
}

namespace {

// Everything inside the graticule that follows the analyzer, clipped to it.
void DrawLayers(QPainter& p, const Ink& ink, const gpibsim_screen& screen,
                const MaskMargins& margins, const QRect& g) {
  const Scale scale{QRectF(g.left(), g.top(), g.width() - 1, g.height() - 1), screen.ref_level_dbm,
                    screen.span_hz > 0 ? screen.span_hz : 1.0};
  p.setClipRect(g);
  DrawChannelWidth(p, ink, screen, scale);
  DrawLimitLine(p, ink, screen, scale);
  DrawTrace(p, ink, screen, scale, margins);
  DrawMarker(p, ink, screen, scale);
  p.setClipping(false);
}

// Where taking a text off clears: a badge's box; a text's box and two
// pixels either side (a glyph may reach a pixel past its advance, and the
// gaps between texts are wider).
QRect Cleared(const PlacedText& t) {
  return t.badge ? t.box : t.box.adjusted(-2, 0, 2, 0);
}

// For each text of `before`, the one of `now` it stays as, untouched on the
// screen, or -1: the same words, box and colour, outside the graticule, and
// nothing taken off or drawn anew comes near it.
std::vector<int> KeptTexts(const ScreenLayout& before, const ScreenLayout& now) {
  auto same = [](const PlacedText& a, const PlacedText& b) {
    return a.box == b.box && a.colour == b.colour && a.badge == b.badge && a.text == b.text;
  };
  std::vector<int> match(before.texts.size(), -1);
  std::vector<bool> matched(now.texts.size(), false);
  for (std::size_t i = 0; i < before.texts.size(); ++i) {
    const PlacedText& t = before.texts[i];
    if (t.badge || Cleared(t).intersects(now.graticule)) continue;
    for (std::size_t j = 0; j < now.texts.size(); ++j) {
      if (!matched[j] && same(t, now.texts[j])) {
        match[i] = int(j);
        matched[j] = true;
        break;
      }
    }
  }
  std::vector<QRect> touched;
  for (std::size_t i = 0; i < before.texts.size(); ++i) {
    if (match[i] < 0) touched.push_back(Cleared(before.texts[i]));
  }
  for (std::size_t j = 0; j < now.texts.size(); ++j) {
    if (!matched[j]) touched.push_back(Cleared(now.texts[j]));
  }
  for (std::size_t i = 0; i < before.texts.size(); ++i) {
    if (match[i] < 0) continue;
    const QRect mine = Cleared(before.texts[i]);
    if (std::any_of(touched.begin(), touched.end(),
                    [&mine](const QRect& r) { return r.intersects(mine); })) {
      match[i] = -1;
    }
  }
  return match;
}

void SetScreenFont(QPainter& painter, int pixels) {
  QFont font = ScreenFont();
  font.setPixelSize(pixels);
  painter.setFont(font);
}

}  // namespace

void DrawScreen(QPainter& painter, const gpibsim_screen& screen, const QRect& area) {
  const MaskMargins margins = SegmentMargins(screen);
  const ScreenLayout layout = LayOutScreen(Texts(screen, margins), area, ScreenFont());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(area, QColor(kScreenBackground));
  SetScreenFont(painter, layout.font_pixels);
  DrawGraticule(painter, layout.graticule);
  DrawLayers(painter, Ink{}, screen, margins, layout.graticule);
  DrawScreenTexts(painter, layout);
  painter.restore();
}

bool DrawScreenChange(QPainter& painter, const gpibsim_screen& before, const gpibsim_screen& now,
                      const QRect& area) {
  const MaskMargins old_margins = SegmentMargins(before);
  const ScreenLayout old_layout = LayOutScreen(Texts(before, old_margins), area, ScreenFont());
  const MaskMargins margins = SegmentMargins(now);
  const ScreenLayout layout = LayOutScreen(Texts(now, margins), area, ScreenFont());
  if (layout.graticule != old_layout.graticule || layout.font_pixels != old_layout.font_pixels) {
    DrawScreen(painter, now, area);
    return false;
  }
  const std::vector<int> kept = KeptTexts(old_layout, layout);
  std::vector<bool> draw(layout.texts.size(), true);
  for (const int j : kept) {
    if (j >= 0) draw[j] = false;
  }

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Off with the old: the texts that do not stay, badges, and the layers
  // over the graticule, which then goes back where they covered it.
  const QColor background(kScreenBackground);
  std::vector<QRectF> covered;
  for (std::size_t i = 0; i < old_layout.texts.size(); ++i) {
    if (kept[i] >= 0) continue;
    const QRect off = Cleared(old_layout.texts[i]);
    painter.fillRect(off, background);
    covered.push_back(QRectF(off));
  }
  DrawLayers(painter, Ink{true, &covered}, before, old_margins, old_layout.graticule);
  RepairGraticule(painter, layout.graticule, covered);
  // On with the new, as DrawScreen draws it.
  SetScreenFont(painter, layout.font_pixels);
  DrawLayers(painter, Ink{}, now, margins, layout.graticule);
  DrawScreenTexts(painter, layout, draw);
  painter.restore();
  return true;
}

}  // namespace maskcheck
