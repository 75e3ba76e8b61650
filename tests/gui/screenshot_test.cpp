// Grabs the window at 96 dots per inch into a PNG under the build tree for
// a person to look at, and checks what must show in it.
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "window_under_test.h"

using maskcheck::testing::FormUnderTest;

class ScreenshotTest : public QObject {
  Q_OBJECT

 private slots:
  void windowAtOpen() {
    FormUnderTest t;
    t.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.form));
    QCOMPARE(t.form.screen()->logicalDotsPerInchX(), 96.0);

    const QString path = QDir(QStringLiteral(SCREENSHOT_DIR)).filePath("maskcheck-window.png");
    QVERIFY(t.form.grab().save(path));
    qInfo("screenshot: %s", qPrintable(path));

    QImage image(path);
    QCOMPARE(image.size(), QSize(699, 569));  // with the mask picker below the log
    // The Start button is painted light green beside its caption.
    auto* start = t.Find<QPushButton>("startButton");
    const QPoint inside = start->geometry().topLeft() + QPoint(12, start->height() / 2);
    const QColor button = image.pixelColor(inside);
    QVERIFY2(button.green() > 235 && button.red() > 160 && button.red() < 225 &&
                 qAbs(button.red() - button.blue()) < 12,
             qPrintable(button.name()));
    // The window around it is not.
    const QColor window = image.pixelColor(start->geometry().topLeft() - QPoint(8, 8));
    QVERIFY2(qAbs(window.green() - window.red()) < 12, qPrintable(window.name()));
  }
};

QTEST_MAIN(ScreenshotTest)
#include "screenshot_test.moc"
