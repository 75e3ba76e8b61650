// The screen's texts copied from images of their ink give the very pixels
// of drawing each with the pen, at whole and fractional display scales, the
// first times a text is drawn and from its kept image, and after a text
// changed.
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QTest>

#include <cmath>

#include "screen/screen_drawing.h"
#include "screen/screen_layout.h"
#include "screen/screen_texts_drawing.h"

using maskcheck::ScreenLayout;

namespace {

maskcheck::ScreenTexts Texts(const QString& marker) {
  maskcheck::ScreenTexts t;
  t.reference = QStringLiteral("REF 10.0 dBm");
  t.attenuation = QStringLiteral("ATT 30 dB");
  t.marker = marker;
  t.scale = QStringLiteral("10 dB/");
  t.detector = QStringLiteral("DET AVERAGE");
  t.trace_mode = QStringLiteral("A: AVERAGE 999/999");
  t.shift = QStringLiteral("LIM SHIFT +1.2 dB");
  t.margin = QStringLiteral("MARGIN -2.21 dB @ -12.00 MHz");
  t.margin_fails = true;
  t.in_band = QStringLiteral("IN-BAND +1.60 dB @ +1.12 MHz");
  t.channel_power = QStringLiteral("CH PWR 18.99 dBm / 16.60 MHz");
  t.centre = QStringLiteral("CENTER 2.412000 GHz");
  t.span = QStringLiteral("SPAN 80.00 MHz");
  t.rbw = QStringLiteral("RBW 100 kHz");
  t.vbw = QStringLiteral("VBW 30 kHz");
  t.sweep = QStringLiteral("SWP 500 ms");
  t.verdict = QStringLiteral("FAIL");
  t.overload = QStringLiteral("IF OVLD");
  t.over_range = QStringLiteral("OVER RANGE");
  t.margin_header[0] = QStringLiteral("OFFSET MHz");
  t.margin_header[1] = QStringLiteral("LOWER dB @ MHz");
  t.margin_header[2] = QStringLiteral("UPPER dB @ MHz");
  t.margin_rows.push_back({QStringLiteral("11.0-22.0"), QStringLiteral("+3.21 @ -10.84"),
                           QStringLiteral("-0.52 @ +12.10"), false, true});
  t.margin_rows.push_back({QStringLiteral("22.0-40.0"), QStringLiteral("---"),
                           QStringLiteral("+12.40 @ +30.02"), false, false});
  return t;
}

QFont Font(int pixels) {
  QFont font = QGuiApplication::font();
  font.setBold(true);
  font.setPixelSize(pixels);
  return font;
}

// Each text drawn with the pen: at its box's left, a badge's centred on its
// fill, the font's height centred in the box.
void WithThePen(QPainter& p, const ScreenLayout& layout) {
  const QFontMetrics fm = p.fontMetrics();
  for (const maskcheck::PlacedText& t : layout.texts) {
    QStaticText text(t.text);
    text.setTextFormat(Qt::PlainText);
    text.prepare(QTransform(), p.font());
    const int top = t.box.top() + (t.box.height() - fm.height()) / 2;
    if (t.badge) {
      p.fillRect(t.box, QColor(t.colour));
      p.setPen(QColor(maskcheck::kScreenBackground));
      const int x = t.box.left() + (t.box.width() - int(std::lround(text.size().width()))) / 2;
      p.drawStaticText(QPoint(x, top), text);
    } else {
      p.setPen(QColor(t.colour));
      p.drawStaticText(QPoint(t.box.left(), top), text);
    }
  }
}

QImage Draw(const ScreenLayout& layout, const QSize& size, double ratio, bool pen) {
  QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(maskcheck::kScreenBackground);
  QPainter p(&image);
  p.setFont(Font(layout.font_pixels));
  if (pen) {
    WithThePen(p, layout);
  } else {
    maskcheck::DrawScreenTexts(p, layout);
  }
  return image;
}

}  // namespace

class ScreenTextsDrawingTest : public QObject {
  Q_OBJECT

 private slots:
  void asThePenDraws_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("ratio");
    for (const QSize size : {QSize(320, 240), QSize(800, 560), QSize(1920, 1080)}) {
      for (const double ratio : {1.0, 1.5, 2.0, 3.0}) {
        if (size.width() * ratio > 3840) continue;
        QTest::addRow("%dx%d at %g", size.width(), size.height(), ratio) << size << ratio;
      }
    }
  }
  void asThePenDraws() {
    QFETCH(QSize, size);
    QFETCH(double, ratio);
    const QRect area(QPoint(0, 0), size);
    for (const QString& marker : {QStringLiteral("MKR 2.412840 GHz  -2.19 dBm"),
                                  QStringLiteral("MKR 2.401000 GHz  -40.73 dBm"),
                                  QStringLiteral("MKR 2.412840 GHz  -2.19 dBm")}) {
      const ScreenLayout layout = maskcheck::LayOutScreen(Texts(marker), area, Font(12));
      QVERIFY(layout.texts.size() > 20);
      const QImage pen = Draw(layout, size, ratio, true);
      // A text seen the first time, the second (its image made), the third
      // (its image kept).
      for (int frame = 0; frame < 3; ++frame) QVERIFY(pen == Draw(layout, size, ratio, false));
    }
  }
};

QTEST_MAIN(ScreenTextsDrawingTest)
#include "screen_texts_drawing_test.moc"
