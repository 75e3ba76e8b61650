// The graticule drawn as device-pixel bars lights exactly the pixels the
// one-device-pixel pen lights for its lines (once more a device pixel down
// and right per further device pixel), at whole and fractional display
// scales; and a repair after layers were taken off puts back exactly the
// lost pixels.
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <vector>

#include "screen/graticule.h"
#include "screen/screen_drawing.h"

namespace {

QImage Blank(const QSize& logical, double ratio) {
  QImage image((QSizeF(logical) * ratio).toSize(), QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(maskcheck::kScreenBackground);
  return image;
}

// The lines with the cosmetic pen, as the screen draws its other lines.
QImage WithThePen(const QSize& logical, double ratio, const QRect& g) {
  QImage image = Blank(logical, ratio);
  QPainter p(&image);
  p.setPen(QPen(QColor(maskcheck::kScreenGraticule), 0));
  const int passes = std::max(1, int(std::lround(ratio)));
  for (int k = 0; k < passes; ++k) {
    const double step = k / ratio;
    p.translate(step, step);
    for (const maskcheck::GraticuleLine& l : maskcheck::GraticuleLines(g))
      p.drawLine(QLineF(l.x1, l.y1, l.x2, l.y2));
    p.translate(-step, -step);
  }
  return image;
}

QImage Drawn(const QSize& logical, double ratio, const QRect& g) {
  QImage image = Blank(logical, ratio);
  QPainter p(&image);
  maskcheck::DrawGraticule(p, g);
  return image;
}

int LitInRow(const QImage& image, int y) {
  int n = 0;
  for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == maskcheck::kScreenGraticule;
  return n;
}

}  // namespace

class GraticuleTest : public QObject {
  Q_OBJECT

 private slots:
  void asThePenDraws_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("graticule");
    QTest::addColumn<double>("ratio");
    const struct {
      QSize size;
      QRect g;
    } screens[] = {{QSize(800, 560), QRect(16, 70, 768, 400)},
                   {QSize(320, 240), QRect(7, 41, 306, 150)},
                   {QSize(1001, 677), QRect(13, 83, 977, 503)},
                   {QSize(1920, 1080), QRect(16, 77, 1888, 917)},
                   {QSize(120, 90), QRect(3, 4, 11, 10)}};
    for (const auto& s : screens) {
      for (const double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
        if (s.size.width() * ratio > 3840) continue;
        QTest::addRow("%dx%d at %g", s.size.width(), s.size.height(), ratio)
            << s.size << s.g << ratio;
      }
    }
  }
  void asThePenDraws() {
    QFETCH(QSize, size);
    QFETCH(QRect, graticule);
    QFETCH(double, ratio);
    const QImage pen = WithThePen(size, ratio, graticule);
    const QImage bars = Drawn(size, ratio, graticule);
    QVERIFY(pen == bars);
    // Where the lines stand apart, a row between two lines across meets the
    // 11 lines down, each as many device pixels wide as a logical pixel has
    // (rounded).
    if (graticule.width() > 100) {
      const int y = int((graticule.top() + graticule.height() * 0.05) * ratio);
      QCOMPARE(LitInRow(bars, y), 11 * std::max(1, int(std::lround(ratio))));
    }
  }

  // Layers over the graticule taken off in the background's colour (points,
  // segments along and across its lines, boxes), then the graticule put back
  // where they were: the whole graticule again.
  void repairsWhatWasCovered_data() {
    QTest::addColumn<double>("ratio");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("2") << 2.0;
    QTest::newRow("3") << 3.0;
  }
  void repairsWhatWasCovered() {
    QFETCH(double, ratio);
    const QSize size(800, 560);
    const QRect g(16, 70, 768, 400);
    const QImage whole = Drawn(size, ratio, g);
    const std::vector<QRectF> covered = {
        QRectF(16, 70, 0, 0),             // the top left corner, a point
        QRectF(200.3, 100, 300, 0),       // along a line across
        QRectF(400.5, 60, 0, 420),        // down the middle line
        QRectF(90.2, 140.7, 30.1, 60.4),  // over a crossing
        QRectF(783.9, 469.2, 12, 12),     // the bottom right corner, past the edge
        QRectF(500, -1e5, 0.5, 2e5),      // a line far off the screen
    };
    QImage repaired = whole;
    QPainter p(&repaired);
    for (const QRectF& c : covered) {
      // What a pen pass might have covered: the box, one logical pixel more.
      p.fillRect(c.adjusted(0, 0, 1, 1), QColor(maskcheck::kScreenBackground));
    }
    QVERIFY(repaired != whole);
    maskcheck::RepairGraticule(p, g, covered);
    p.end();
    QVERIFY(repaired == whole);
  }
};

QTEST_MAIN(GraticuleTest)
#include "graticule_test.moc"
