// The analyzer screen drawn offscreen at a fixed size from the snapshots of
// real runs: the trace above the line (in red) at a failing transmitter's
// shoulders and below it for a compliant one, PASS/FAIL, and the overload
// note at 0 dB attenuation. Writes the pictures to the build folder.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <memory>

#include "screen/screen_drawing.h"
#include "support/e2e_harness.h"
#include "support/judged_screen.h"
#include "support/screen_pixels.h"

using maskcheck::WlanStandard;
using maskcheck::testing::JudgedScreen;

using maskcheck::testing::CountPixels;

namespace {

const QSize kSize(800, 560);

QImage Draw(const gpibsim_screen& screen) {
  QImage image(kSize, QImage::Format_RGB32);
  QPainter painter(&image);
  maskcheck::DrawScreen(painter, screen, image.rect());
  return image;
}

// One graticule column: the topmost pixel of the limit line and of the
// trace (either colour), and how many trace pixels are red.
struct Column {
  int line_y = -1;
  int trace_top = -1;
  int trace_bottom = -1;
  int over = 0;
};

Column Scan(const QImage& image, const QRect& g, int x) {
  Column c;
  for (int y = g.top() + 1; y < g.bottom(); ++y) {
    const QRgb p = image.pixel(x, y);
    if (p == maskcheck::kScreenLine && c.line_y < 0) c.line_y = y;
    if (p == maskcheck::kScreenTrace || p == maskcheck::kScreenTraceOver) {
      if (c.trace_top < 0) c.trace_top = y;
      c.trace_bottom = y;
      c.over += p == maskcheck::kScreenTraceOver;
    }
  }
  return c;
}

int ColumnOf(const QRect& g, double offset_hz, double span_hz) {
  return g.left() + static_cast<int>((offset_hz / span_hz + 0.5) * (g.width() - 1) + 0.5);
}

// The badge corner inside the graticule's top right (PASS / FAIL).
QRect BadgeCorner(const QRect& g) {
  return QRect(g.right() - 120, g.top() + 1, 119, 50);
}

}  // namespace

class ScreenDrawingTest : public QObject {
  Q_OBJECT

 private slots:
  void shoulders_data() {
    QTest::addColumn<int>("standard");
    QTest::addColumn<QString>("dut");
    QTest::addColumn<double>("from_mhz");  // the shoulder looked at, both sides
    QTest::addColumn<double>("to_mhz");
    QTest::addColumn<bool>("over");
    QTest::addColumn<QString>("picture");

    QTest::newRow("802.11a failing") << int(WlanStandard::Ieee80211a) << "failing" << 11.5 << 16.0
                                     << true << "analyzer_screen_11a_failing.png";
    QTest::newRow("802.11a compliant") << int(WlanStandard::Ieee80211a) << "compliant" << 12.0
                                       << 18.0 << false << "analyzer_screen_11a_compliant.png";
    QTest::newRow("802.11b failing") << int(WlanStandard::Ieee80211b) << "failing" << 12.0 << 17.0
                                     << true << "analyzer_screen_11b_failing.png";
    QTest::newRow("802.11b compliant") << int(WlanStandard::Ieee80211b) << "compliant" << 13.0
                                       << 21.0 << false << "analyzer_screen_11b_compliant.png";
  }
  void shoulders() {
    QFETCH(int, standard);
    QFETCH(QString, dut);
    QFETCH(double, from_mhz);
    QFETCH(double, to_mhz);
    QFETCH(bool, over);
    QFETCH(QString, picture);

    const auto screen = JudgedScreen(static_cast<WlanStandard>(standard), qPrintable(dut), "30");
    QVERIFY(screen != nullptr);
    const QImage image = Draw(*screen);
    QVERIFY(image.save(QDir(QStringLiteral(SCREENSHOT_DIR)).filePath(picture)));
    const QRect g = maskcheck::GraticuleRect(*screen, image.rect());

    int looked = 0;
    int above = 0;
    int red = 0;
    for (const double sign : {-1.0, 1.0}) {
      const int a = ColumnOf(g, sign * from_mhz * 1e6, screen->span_hz);
      const int b = ColumnOf(g, sign * to_mhz * 1e6, screen->span_hz);
      for (int x = std::min(a, b); x <= std::max(a, b); ++x) {
        const Column c = Scan(image, g, x);
        if (c.line_y < 0 || c.trace_top < 0) continue;  // the trace covers the line here
        ++looked;
        above += c.trace_top < c.line_y;
        red += c.over > 0;
        if (!over) {
          QVERIFY2(c.trace_top > c.line_y && c.over == 0,
                   qPrintable(QStringLiteral("column %1: trace from %2, line at %3")
                                  .arg(x)
                                  .arg(c.trace_top)
                                  .arg(c.line_y)));
        }
      }
    }
    QVERIFY2(looked >= 20, qPrintable(QString::number(looked)));
    if (over) {
      // Noise dips below the line now and then; most of the shoulder is over.
      QVERIFY2(above * 10 >= looked * 7,
               qPrintable(QStringLiteral("%1 of %2").arg(above).arg(looked)));
      QVERIFY2(red * 10 >= looked * 7, qPrintable(QStringLiteral("%1 of %2").arg(red).arg(looked)));
      QVERIFY(CountPixels(image, maskcheck::kScreenTraceOver, BadgeCorner(g)) > 200);  // FAIL
      QCOMPARE(CountPixels(image, maskcheck::kScreenPass, image.rect()), 0);
    } else {
      QCOMPARE(CountPixels(image, maskcheck::kScreenTraceOver, image.rect()), 0);
      QVERIFY(CountPixels(image, maskcheck::kScreenPass, BadgeCorner(g)) > 200);  // PASS
    }
    QCOMPARE(CountPixels(image, maskcheck::kScreenOverload, image.rect()), 0);
  }

  void overloadNote_data() {
    QTest::addColumn<QString>("att");
    QTest::addColumn<bool>("note");
    QTest::newRow("0 dB") << "0" << true;
    QTest::newRow("30 dB") << "30" << false;
  }
  void overloadNote() {
    QFETCH(QString, att);
    QFETCH(bool, note);
    const auto screen = JudgedScreen(WlanStandard::Ieee80211a, "compliant", qPrintable(att));
    QVERIFY(screen != nullptr);
    QCOMPARE(bool(screen->overloaded), note);
    const QImage image = Draw(*screen);
    const QRect g = maskcheck::GraticuleRect(*screen, image.rect());
    const int lit =
        CountPixels(image, maskcheck::kScreenOverload, QRect(g.left(), g.top(), 160, 50));
    QCOMPARE(lit > 200, note);
    // An overloaded trace gives no valid judgement: neither PASS nor FAIL.
    if (note) {
      QCOMPARE(CountPixels(image, maskcheck::kScreenPass, image.rect()), 0);
      QCOMPARE(CountPixels(image, maskcheck::kScreenTraceOver, BadgeCorner(g)), 0);
      QVERIFY(image.save(
          QDir(QStringLiteral(SCREENSHOT_DIR)).filePath("analyzer_screen_overload.png")));
    }
  }

  // A change drawn over the last picture gives the very pixels of a whole
  // new picture: between runs of both standards and transmitters, with the
  // marker, the overload and the verdict coming and going, the channel-power
  // width moving, at several sizes and at scales of 2 and 3.
  void changeOverTheLastPicture_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("ratio");
    QTest::newRow("800x560") << QSize(800, 560) << 1.0;
    QTest::newRow("320x240") << QSize(320, 240) << 1.0;
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 1.0;
    QTest::newRow("800x560 at 2") << QSize(800, 560) << 2.0;
    QTest::newRow("1920x1080 at 2") << QSize(1920, 1080) << 2.0;
    QTest::newRow("640x360 at 3") << QSize(640, 360) << 3.0;
  }
  void changeOverTheLastPicture() {
    QFETCH(QSize, size);
    QFETCH(double, ratio);
    const auto a_fail = JudgedScreen(WlanStandard::Ieee80211a, "failing", "30");
    const auto a_pass = JudgedScreen(WlanStandard::Ieee80211a, "compliant", "30");
    const auto b_fail = JudgedScreen(WlanStandard::Ieee80211b, "failing", "30");
    QVERIFY(a_fail && a_pass && b_fail);
    auto a_moved = std::make_unique<gpibsim_screen>(*a_fail);
    a_moved->marker_point = 40;
    a_moved->marker_dbm = a_moved->trace_dbm[40];
    a_moved->overloaded = !a_moved->overloaded;
    a_moved->check_on = 0;
    a_moved->trace_dbm[200] = a_moved->ref_level_dbm + 3;  // over range
    // The channel-power mode, its width's edges moving with the trace.
    auto channel = [](const gpibsim_screen& from, double width_hz) {
      auto s = std::make_unique<gpibsim_screen>(from);
      s->channel_power_on = 1;
      s->channel_power_valid = 1;
      s->channel_power_dbm = 18.99;
      s->channel_width_hz = width_hz;
      return s;
    };
    const auto a_fail_channel = channel(*a_fail, 16.6e6);
    const auto a_pass_channel = channel(*a_pass, 18.0e6);
    QVERIFY(a_fail_channel->version >= 2);
    struct Step {
      const gpibsim_screen* before;
      const gpibsim_screen* now;
      bool same_layout;
    };
    const Step steps[] = {{a_fail.get(), a_pass.get(), true},
                          {a_pass.get(), a_fail.get(), true},
                          {a_fail.get(), a_moved.get(), true},
                          {a_moved.get(), a_fail.get(), true},
                          {a_fail_channel.get(), a_pass_channel.get(), true},
                          {a_pass_channel.get(), a_fail_channel.get(), true},
                          {a_fail.get(), b_fail.get(), false}};
    const QRect area(QPoint(0, 0), size);
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    for (const Step& step : steps) {
      QImage changed(pixels, QImage::Format_RGB32);
      changed.setDevicePixelRatio(ratio);
      QImage whole = changed;
      QPainter painter(&changed);
      maskcheck::DrawScreen(painter, *step.before, area);
      QCOMPARE(maskcheck::DrawScreenChange(painter, *step.before, *step.now, area),
               step.same_layout);
      painter.end();
      QPainter fresh(&whole);
      maskcheck::DrawScreen(fresh, *step.now, area);
      fresh.end();
      QVERIFY(changed == whole);
    }
  }

  // Any size draws; the graticule keeps inside the area.
  void sizes() {
    const auto screen = JudgedScreen(WlanStandard::Ieee80211a, "failing", "30");
    QVERIFY(screen != nullptr);
    for (const QSize size : {QSize(320, 240), QSize(1600, 1000), QSize(50, 30)}) {
      QImage image(size, QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      maskcheck::DrawScreen(painter, *screen, image.rect());
      painter.end();
      QCOMPARE(image.pixel(0, 0), maskcheck::kScreenBackground);
      QCOMPARE(image.pixel(size.width() - 1, size.height() - 1), maskcheck::kScreenBackground);
      if (size.width() >= 320) {
        QVERIFY(image.rect().contains(maskcheck::GraticuleRect(*screen, image.rect())));
        QVERIFY(CountPixels(image, maskcheck::kScreenTrace, image.rect()) > size.width() / 2);
      }
    }
  }
};

QTEST_MAIN(ScreenDrawingTest)
#include "screen_drawing_test.moc"
