// The screen's annotations never overlap: a failing 802.11b run's screen
// with the longest texts (Normal, Sample and Average detector, an average
// of 999, marker, shift, channel power, IF OVLD, OVER RANGE, FAIL, the
// margin table) laid out at a table of sizes from the 320 x 240 minimum up.
// Writes some of the pictures to the build folder.
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <memory>

#include "screen/screen_drawing.h"
#include "screen/screen_layout.h"
#include "support/judged_screen.h"

using maskcheck::PlacedText;
using maskcheck::WlanStandard;

class ScreenLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    failing_ = maskcheck::testing::JudgedScreen(WlanStandard::Ieee80211b, "failing", "30");
    QVERIFY(failing_ != nullptr);
    QCOMPARE(failing_->judgement, GPIBSIM_JUDGE_FAIL);
  }

  void noOverlap_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("detector");
    for (const QSize size :
         {QSize(320, 240), QSize(360, 270), QSize(400, 300), QSize(480, 360), QSize(640, 480),
          QSize(800, 560), QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080),
          QSize(3840, 2160), QSize(320, 1200), QSize(2400, 240)}) {
      for (const int detector : {GPIBSIM_DET_NRM, GPIBSIM_DET_SMP, GPIBSIM_DET_AVG}) {
        QTest::addRow("%dx%d det %d", size.width(), size.height(), detector) << size << detector;
      }
    }
  }
  void noOverlap() {
    QFETCH(QSize, size);
    QFETCH(int, detector);
    auto s = std::make_unique<gpibsim_screen>(*failing_);
    s->detector = detector;
    s->trace_calc = GPIBSIM_TRACE_AVERAGE;
    s->average_on = 1;
    s->average_sweeps = 999;
    s->average_count = 999;
    s->marker_on = 1;
    s->marker_dbm = -100.25;
    s->shift_on = 1;
    s->shift_db = -10.5;
    s->overloaded = 1;
    s->trace_dbm[3] = s->ref_level_dbm + 5;  // over range
    s->channel_power_on = 1;
    s->channel_power_valid = 1;
    s->channel_power_dbm = -100.25;
    s->sweep_time_s = 1.25;
    const maskcheck::ScreenTexts t = maskcheck::AnnotationTexts(*s);
    QCOMPARE(t.detector.size() >= 10, true);  // "DET NORMAL", "DET SAMPLE", "DET AVERAGE"
    QCOMPARE(t.trace_mode, QStringLiteral("A: AVERAGE 999/999"));
    QVERIFY(!t.over_range.isEmpty() && !t.overload.isEmpty() && !t.verdict.isEmpty());
    QVERIFY(!t.channel_power.isEmpty() && !t.shift.isEmpty() && !t.marker.isEmpty());

    const QRect area(QPoint(0, 0), size);
    if (detector == GPIBSIM_DET_NRM && size.width() <= 800) {
      QImage image(size, QImage::Format_RGB32);
      QPainter painter(&image);
      maskcheck::DrawScreen(painter, *s, area);
      painter.end();
      QVERIFY(image.save(
          QDir(QStringLiteral(SCREENSHOT_DIR))
              .filePath(
                  QStringLiteral("screen_layout_%1x%2.png").arg(size.width()).arg(size.height()))));
    }
    const maskcheck::ScreenLayout layout = maskcheck::LayOutScreen(*s, area);
    QVERIFY(area.contains(layout.graticule));
    QVERIFY(layout.graticule.height() * 4 >= size.height());
    if (size.width() >= 800 && size.height() >= 560) QVERIFY(layout.table);

    QFont font = QGuiApplication::font();
    font.setBold(true);
    font.setPixelSize(layout.font_pixels);
    const QFontMetrics fm(font);
    // Every text of the screen is there (the table's at least its header).
    int plain = 0;
    for (const PlacedText& p : layout.texts) plain += !p.badge;
    QVERIFY(plain >= 15 + (layout.table ? 3 : 0));
    for (std::size_t i = 0; i < layout.texts.size(); ++i) {
      const PlacedText& a = layout.texts[i];
      QVERIFY2(area.contains(a.box), qPrintable(a.text));
      QVERIFY2(!a.text.isEmpty(), qPrintable(a.text));
      QVERIFY2(fm.horizontalAdvance(a.text) <= a.box.width(), qPrintable(a.text));
      QVERIFY2(fm.height() <= a.box.height(), qPrintable(a.text));
      // Annotations around the graticule, badges inside it.
      QCOMPARE(layout.graticule.contains(a.box), a.badge);
      if (!a.badge) QVERIFY2(!layout.graticule.intersects(a.box), qPrintable(a.text));
      for (std::size_t j = i + 1; j < layout.texts.size(); ++j) {
        const PlacedText& b = layout.texts[j];
        QVERIFY2(!a.box.intersects(b.box), qPrintable(a.text + QStringLiteral(" / ") + b.text));
      }
    }
  }

 private:
  std::unique_ptr<gpibsim_screen> failing_;
};

QTEST_MAIN(ScreenLayoutTest)
#include "screen_layout_test.moc"
