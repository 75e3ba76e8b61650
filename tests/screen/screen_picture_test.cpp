// The run's picture without any window, under a bare QGuiApplication on the
// offscreen platform, as a run without windows takes it: the last judged
// pass of a failing run, the screen now when no pass was judged, and no
// screen call at all.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "app/screen_call.h"
#include "screen/screen_drawing.h"
#include "screen/screen_picture.h"
#include "support/e2e_harness.h"
#include "support/screen_pixels.h"

using gpibsim::e2e::MeasureRunDlopen;
using gpibsim::e2e::SimDriver;
using gpibsim::e2e::SimEnv;
using maskcheck::ScreenPicture;

using maskcheck::testing::CountPixels;

class ScreenPictureTest : public QObject {
  Q_OBJECT

 private slots:
  void lastJudgementOfAFailingRun() {
    ScreenPicture picture(maskcheck::FindScreenSnapshot(SimDriver()));
    picture.RunStarted();
    const auto r =
        MeasureRunDlopen(maskcheck::MaskSettings{}, SimEnv{"failing", "", ""}, SimDriver(),
                         [&picture](const maskcheck::PassOutcome&) { picture.PassEnded(); });
    QVERIFY(r.registered);
    QVERIFY(picture.HasJudged());
    QCOMPARE(picture.Judged().judgement, GPIBSIM_JUDGE_FAIL);

    const QString file = QDir(QStringLiteral(SCREENSHOT_DIR))
                             .filePath(QStringLiteral("screen_picture_headless.png"));
    QFile::remove(file);
    QVERIFY(picture.Save(file));
    QImage image;
    QVERIFY(image.load(file));
    QCOMPARE(image.size(), maskcheck::kScreenSize);
    const QRect g = maskcheck::GraticuleRect(picture.Judged(), image.rect());
    QVERIFY(CountPixels(image, maskcheck::kScreenLine, g) > g.width() / 2);
    QVERIFY(CountPixels(image, maskcheck::kScreenTraceOver, g) > 100);
    QVERIFY(CountPixels(image, maskcheck::kScreenTraceOver,
                        QRect(g.right() - 120, g.top() + 1, 119, 50)) > 200);  // FAIL

    // A new run without a judged pass pictures the analyzer as it is: the
    // last run switched its line off.
    picture.RunStarted();
    QVERIFY(!picture.HasJudged());
    const QImage now = picture.RunImage(QSize(400, 300));
    QCOMPARE(now.size(), QSize(400, 300));
    QCOMPARE(CountPixels(now, maskcheck::kScreenLine, now.rect()), 0);
    QVERIFY(CountPixels(now, maskcheck::kScreenTrace, now.rect()) > 200);
  }

  // At a scale of 2 the picture has twice the pixels each way, and every
  // line stays a logical pixel wide: the trace lights twice the pixels it
  // lights at twice the size at a scale of 1.
  void devicePixels() {
    ScreenPicture picture(maskcheck::FindScreenSnapshot(SimDriver()));
    // Both pictures of one snapshot: the analyzer sweeps on between two.
    picture.PassEnded();
    QVERIFY(picture.HasJudged());
    const QImage scaled = picture.RunImage(QSize(400, 300), 2.0);
    QCOMPARE(scaled.size(), QSize(800, 600));
    QCOMPARE(scaled.devicePixelRatio(), 2.0);
    const QImage plain = picture.RunImage(QSize(800, 600), 1.0);
    const int scaled_trace = CountPixels(scaled, maskcheck::kScreenTrace, scaled.rect());
    const int plain_trace = CountPixels(plain, maskcheck::kScreenTrace, plain.rect());
    QVERIFY2(scaled_trace * 10 >= plain_trace * 17,
             qPrintable(QStringLiteral("%1 against %2").arg(scaled_trace).arg(plain_trace)));
    const int scaled_grid = CountPixels(scaled, maskcheck::kScreenGraticule, scaled.rect());
    const int plain_grid = CountPixels(plain, maskcheck::kScreenGraticule, plain.rect());
    QVERIFY(scaled_grid * 10 >= plain_grid * 17);
  }

  void withoutTheScreenCall() {
    ScreenPicture picture(nullptr);
    gpibsim_screen screen{};
    QVERIFY(!picture.Take(screen));
    picture.PassEnded();
    QVERIFY(!picture.HasJudged());
    const QImage image = picture.RunImage();
    QCOMPARE(image.pixel(5, 5), maskcheck::kScreenBackground);
  }
};

// A GUI application but no widgets.
int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ScreenPictureTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "screen_picture_test.moc"
