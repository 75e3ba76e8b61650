// The margin readout of real 802.11a/b runs, compliant and failing: a
// segment for each stretch of the sent line, lower and upper side about the
// in-band one, each with the worst point found in it; the headline gives
// the worst outside the in-band (which a "Peak" reference always makes the
// worst overall); the worst point is marked on the trace; and one ring
// marks each run of points beyond the line, however many there are.
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <memory>

#include "screen/margin_table.h"
#include "screen/screen_drawing.h"
#include "support/judged_screen.h"
#include "support/screen_pixels.h"

using maskcheck::MaskSide;
using maskcheck::SegmentMargin;
using maskcheck::WlanStandard;

namespace {

constexpr int kPoints = GPIBSIM_SCREEN_TRACE_POINTS;

double Offset(const gpibsim_screen& s, int i) {
  return (i - (kPoints - 1) / 2) * s.span_hz / (kPoints - 1);
}

double MarginAt(const gpibsim_screen& s, int i) {
  return s.line_dbm_at[i] - s.trace_dbm[i];  // the program's line: the trace stays below
}

}  // namespace

class ScreenMarginsTest : public QObject {
  Q_OBJECT

 private slots:
  void perSegment_data() {
    QTest::addColumn<int>("standard");
    QTest::addColumn<QString>("dut");
    QTest::addColumn<bool>("fails");
    QTest::newRow("802.11a compliant") << int(WlanStandard::Ieee80211a) << "compliant" << false;
    QTest::newRow("802.11a failing") << int(WlanStandard::Ieee80211a) << "failing" << true;
    QTest::newRow("802.11b compliant") << int(WlanStandard::Ieee80211b) << "compliant" << false;
    QTest::newRow("802.11b failing") << int(WlanStandard::Ieee80211b) << "failing" << true;
  }
  void perSegment() {
    QFETCH(int, standard);
    QFETCH(QString, dut);
    QFETCH(bool, fails);
    const auto s = maskcheck::testing::JudgedScreen(static_cast<WlanStandard>(standard),
                                                    qPrintable(dut), "30");
    QVERIFY(s != nullptr);
    QVERIFY(s->margin_valid);
    const maskcheck::MaskMargins m = maskcheck::SegmentMargins(*s);

    // One segment per pair of successive line points apart in offset; the
    // in-band one holds the centre, with as many on each side.
    int stretches = 0;
    for (int i = 0; i + 1 < s->line_points; ++i)
      stretches += s->line[i + 1].offset_hz > s->line[i].offset_hz;
    QCOMPARE(int(m.segments.size()), stretches);
    QVERIFY(m.in_band.has_value());
    const SegmentMargin& in_band = m.segments[*m.in_band];
    QVERIFY(in_band.from_hz < 0 && in_band.to_hz > 0);
    QCOMPARE(int(*m.in_band), stretches / 2);

    // Each segment's worst point, found again by a plain search over the
    // judged points in it.
    for (std::size_t k = 0; k < m.segments.size(); ++k) {
      const SegmentMargin& seg = m.segments[k];
      QCOMPARE(seg.side, k < *m.in_band    ? MaskSide::kLower
                         : k == *m.in_band ? MaskSide::kInBand
                                           : MaskSide::kUpper);
      double worst = INFINITY;
      for (int i = 0; i < kPoints; ++i) {
        const double x = Offset(*s, i);
        const bool inside = x >= seg.from_hz && (x < seg.to_hz || k + 1 == m.segments.size());
        if (inside && !std::isnan(s->line_dbm_at[i])) worst = std::min(worst, MarginAt(*s, i));
      }
      QVERIFY(seg.judged);
      QCOMPARE(seg.margin_db, worst);
      QCOMPARE(seg.margin_db, MarginAt(*s, seg.point));
      QCOMPARE(seg.offset_hz, Offset(*s, seg.point));
      QVERIFY(seg.offset_hz >= seg.from_hz && seg.offset_hz <= seg.to_hz);
    }

    // The headline: the worst outside the in-band, on whichever side.
    QVERIFY(m.worst_outside.has_value());
    const SegmentMargin& worst = m.segments[*m.worst_outside];
    QVERIFY(worst.side != MaskSide::kInBand);
    for (const SegmentMargin& seg : m.segments) {
      if (seg.side != MaskSide::kInBand) QVERIFY(worst.margin_db <= seg.margin_db);
    }
    QCOMPARE(worst.margin_db < 0, fails);
    // Under the "Peak" reference the in-band segment holds the trace's peak,
    // so the overall worst (the snapshot's) is there for a compliant
    // transmitter, while the headline tells the out-of-band margin.
    if (!fails) {
      QVERIFY(worst.margin_db > 0);
      QVERIFY(in_band.margin_db < worst.margin_db);
      QCOMPARE(s->worst_margin_db, in_band.margin_db);
    }
    bool lower_fails = false;
    bool upper_fails = false;
    for (const SegmentMargin& seg : m.segments) {
      lower_fails |= seg.side == MaskSide::kLower && seg.margin_db < 0;
      upper_fails |= seg.side == MaskSide::kUpper && seg.margin_db < 0;
    }
    QCOMPARE(lower_fails, fails);  // both shoulders of a failing transmitter
    QCOMPARE(upper_fails, fails);

    // The texts: the headline, the in-band apart, a table row per pair.
    const maskcheck::ScreenTexts t = maskcheck::AnnotationTexts(*s);
    QCOMPARE(t.margin, QStringLiteral("MARGIN %1 dB @ %2 MHz")
                           .arg(QString::asprintf("%+.2f", worst.margin_db),
                                QString::asprintf("%+.2f", worst.offset_hz / 1e6)));
    QVERIFY(t.in_band.startsWith(QStringLiteral("IN-BAND ")));
    QCOMPARE(int(t.margin_rows.size()), stretches / 2);
    bool a_cell_fails = false;
    for (const auto& row : t.margin_rows) a_cell_fails |= row.lower_fails || row.upper_fails;
    QCOMPARE(a_cell_fails, fails);

    // The worst point is marked just above the trace at its column.
    QImage image(800, 560, QImage::Format_RGB32);
    QPainter painter(&image);
    maskcheck::DrawScreen(painter, *s, image.rect());
    painter.end();
    const QRect g = maskcheck::GraticuleRect(*s, image.rect());
    const int x = g.left() + worst.point * (g.width() - 1) / (kPoints - 1);
    QVERIFY(maskcheck::testing::CountPixels(image, maskcheck::kScreenWorst,
                                            QRect(x - 8, g.top(), 17, g.height())) >= 10);
    QCOMPARE(
        maskcheck::testing::CountPixels(image, maskcheck::kScreenWorst,
                                        QRect(g.left(), g.top(), x - 12 - g.left(), g.height())),
        0);
  }

  // Each run of points beyond the line once, at its worst point: a real
  // failing run, and a made-up trace that breaks the line 120 times.
  void crossingRuns() {
    const auto s = maskcheck::testing::JudgedScreen(WlanStandard::Ieee80211a, "failing", "30");
    QVERIFY(s != nullptr);
    auto comb = std::make_unique<gpibsim_screen>(*s);
    for (int i = 0; i < kPoints; ++i) {
      comb->line_dbm_at[i] = -40;
      comb->trace_dbm[i] = i >= 20 && i < 260 && i % 2 == 0 ? -40 + 1 + (i % 7) : -60;
    }
    for (const gpibsim_screen* screen : {s.get(), comb.get()}) {
      const auto runs = maskcheck::CrossingRuns(*screen);
      int starts = 0;
      for (int i = 0; i < kPoints; ++i) {
        const bool over = !std::isnan(screen->line_dbm_at[i]) && MarginAt(*screen, i) < 0;
        const bool before =
            i > 0 && !std::isnan(screen->line_dbm_at[i - 1]) && MarginAt(*screen, i - 1) < 0;
        starts += over && !before;
      }
      QCOMPARE(int(runs.size()), starts);
      for (const auto& run : runs) {
        for (int i = run.first; i <= run.last; ++i) {
          QVERIFY(MarginAt(*screen, i) < 0);
          QVERIFY(MarginAt(*screen, run.worst) <= MarginAt(*screen, i));
        }
      }
    }
    QCOMPARE(int(maskcheck::CrossingRuns(*comb).size()), 120);
  }
};

QTEST_MAIN(ScreenMarginsTest)
#include "screen_margins_test.moc"
