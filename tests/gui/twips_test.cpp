// Twips to pixels at common logical resolutions.
#include <QTest>

#include "gui/twips.h"

class TwipsTest : public QObject {
  Q_OBJECT

 private slots:
  void toPixels_data() {
    QTest::addColumn<int>("twips");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("pixels");
    QTest::newRow("one pixel at 96") << 15 << 96.0 << 1;
    QTest::newRow("client width at 96") << 10485 << 96.0 << 699;
    QTest::newRow("client height at 96") << 7905 << 96.0 << 527;
    QTest::newRow("inch at 120") << 1440 << 120.0 << 120;
    QTest::newRow("box at 120 rounds down") << 1095 << 120.0 << 91;      // 91.25
    QTest::newRow("box at 144 rounds half up") << 1095 << 144.0 << 110;  // 109.5
    QTest::newRow("7 twips at 96") << 7 << 96.0 << 0;
    QTest::newRow("8 twips at 96") << 8 << 96.0 << 1;
  }
  void toPixels() {
    QFETCH(int, twips);
    QFETCH(double, dpi);
    QFETCH(int, pixels);
    QCOMPARE(maskcheck::TwipsToPixels(twips, dpi), pixels);
  }

  void rectUsesEachAxis() {
    QCOMPARE(maskcheck::TwipsToPixels(maskcheck::TwipsRect{1440, 720, 2880, 1440}, 96.0, 120.0),
             QRect(96, 60, 192, 120));
  }
};

QTEST_MAIN(TwipsTest)
#include "twips_test.moc"
