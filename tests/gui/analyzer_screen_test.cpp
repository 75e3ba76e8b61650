// The window "Simulated analyzer screen" over the simulated analyzer: its
// title and size, at most 25 frames a second while events are processed,
// the same bus stream with it as without it, the picture written after a
// run and held in the window, and when it is opened at all.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/screen_call.h"
#include "bus/driver_library.h"
#include "gui/analyzer_screen.h"
#include "gui/main_window.h"
#include "gui/screen_attach.h"
#include "measurement/clock.h"
#include "screen/screen_drawing.h"
#include "session/run_session.h"
#include "support/bus_trace.h"
#include "support/screen_pixels.h"

using maskcheck::AnalyzerScreen;
using maskcheck::ScreenOptions;

using maskcheck::testing::CountPixels;

namespace {

// The main window over the simulated analyzer, its bus trace in memory.
struct Station {
  std::unique_ptr<maskcheck::DriverLibrary> driver =
      maskcheck::DriverLibrary::Load(GPIBSIM_LIBRARY);
  std::ostringstream trace;
  maskcheck::SystemClock clock;
  maskcheck::RunSession session{*driver, &trace, nullptr, clock};
  maskcheck::MainWindow form{session};

  maskcheck::ScreenSnapshotFn Snapshot() const { return maskcheck::FindScreenSnapshot(*driver); }
  void Start() {
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("startButton")), Qt::LeftButton);
  }
};

// Every call with its arguments (written and read bytes), without the times.
std::vector<std::string> Calls(const std::string& trace) {
  std::vector<std::string> out;
  for (const auto& line : maskcheck::testing::ParseTrace(trace)) {
    out.push_back(line.call + " " + line.args);
  }
  return out;
}

}  // namespace

class AnalyzerScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { setenv("GPIBSIM_DUT", "compliant", 1); }

  void titleSizeAndFrameRate() {
    Station b;
    QVERIFY(b.Snapshot() != nullptr);
    AnalyzerScreen screen(b.Snapshot());
    QCOMPARE(screen.windowTitle(), QStringLiteral("Simulated analyzer screen"));
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    screen.resize(1000, 700);
    QCOMPARE(screen.size(), QSize(1000, 700));
    QVERIFY(screen.minimumSize().width() <= 320);

    // Frames come only while events are processed, 40 ms apart at least.
    const int before = screen.FramesShown();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(1000);
    const int frames = screen.FramesShown() - before;
    QVERIFY2(frames >= 3, qPrintable(QString::number(frames)));
    QVERIFY2(frames <= clock.elapsed() / maskcheck::kScreenFrameMs + 1,
             qPrintable(QString::number(frames)));
    // The idle analyzer sweeps on: the screen follows it.
    QVERIFY(screen.Shown().sweeps_done > 0);
    QCOMPARE(screen.Shown().span_hz, 2.9e9);  // the analyzer's preset: no run yet
  }

  // Nothing changes on the analyzer (no sweep runs, no message comes): no
  // repaint, however often the timer looks; one message, and it repaints.
  void noRepaintWhileNothingChanges() {
    Station b;
    AnalyzerScreen screen(b.Snapshot());
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    b.session.Device().Open();
    b.session.Device().Write("SI");
    QTRY_VERIFY(!screen.Shown().sweeping && screen.Shown().sweeps_done > 0);
    QTest::qWait(2 * maskcheck::kScreenFrameMs);  // the frame after "SI"
    const int paints = screen.Paints();
    const int frames = screen.FramesShown();
    for (int i = 0; i < 10; ++i) {
      QTest::qWait(maskcheck::kScreenFrameMs);  // a timer tick
      screen.RefreshIfChanged();
    }
    QCOMPARE(screen.Paints(), paints);
    QCOMPARE(screen.FramesShown(), frames);

    b.session.Device().Write("RL 10DB");
    QTRY_COMPARE(screen.Shown().ref_level_dbm, 10.0);
    QCOMPARE(screen.FramesShown(), frames + 1);
    QVERIFY(screen.Paints() > paints);
  }

  // The screen only reads snapshots: a run's bus stream is the same call for
  // call with the screen open as without it.
  void sameBusStreamWithTheScreen() {
    std::vector<std::string> without;
    {
      Station b;
      b.form.show();
      b.Start();
      without = Calls(b.trace.str());
    }
    Station b;
    b.form.show();
    const auto screen = maskcheck::AttachScreen(b.Snapshot(), ScreenOptions{}, b.form);
    QVERIFY(screen != nullptr);
    QVERIFY(screen->isVisible());
    QTest::qWait(100);
    b.Start();
    QTest::qWait(100);
    QVERIFY(without.size() > 30);
    QCOMPARE(Calls(b.trace.str()), without);
  }

  // --screenshot: after the run, the screen as the failing pass was judged.
  void screenshotAfterRun_data() {
    QTest::addColumn<bool>("no_screen");
    QTest::newRow("window shown") << false;
    QTest::newRow("--no-screen") << true;
  }
  void screenshotAfterRun() {
    QFETCH(bool, no_screen);
    setenv("GPIBSIM_DUT", "failing", 1);
    const QString file = QDir(QStringLiteral(SCREENSHOT_DIR))
                             .filePath(QStringLiteral("run_screenshot%1%2.png")
                                           .arg(no_screen ? "_hidden" : "",
                                                // the run at a scale of 2 beside this one
                                                qApp->devicePixelRatio() > 1 ? "_scaled" : ""));
    QFile::remove(file);
    Station b;
    b.form.show();
    ScreenOptions options;
    options.no_screen = no_screen;
    options.screenshot_file = file;
    const auto screen = maskcheck::AttachScreen(b.Snapshot(), options, b.form);
    QVERIFY(screen != nullptr);
    QCOMPARE(screen->isVisible(), !no_screen);
    b.Start();
    QImage image;
    QVERIFY(image.load(file));
    // At the window's device pixels (this suite also runs at a scale of 2).
    QCOMPARE(image.size(), (QSizeF(screen->size()) * screen->devicePixelRatioF()).toSize());
    const qreal ratio = screen->devicePixelRatioF();
    const QRect logical = maskcheck::GraticuleRect(screen->Judged(), screen->rect());
    const QRect g(logical.topLeft() * ratio, logical.size() * ratio);
    const QRect badge(g.right() - 120, g.top() + 1, 119, 50);
    QVERIFY(CountPixels(image, maskcheck::kScreenTraceOver, badge) > 200);   // FAIL
    QVERIFY(CountPixels(image, maskcheck::kScreenLine, g) > g.width() / 2);  // the mask

    // The window holds the judged picture until a click, then follows the
    // analyzer again, which has its line off after the run.
    QCOMPARE(screen->Held(), !no_screen);
    if (!no_screen) {
      QCOMPARE(screen->Shown().judgement, GPIBSIM_JUDGE_FAIL);
      QVERIFY(screen->Shown().line_on);
      const int frames = screen->FramesShown();
      QTest::qWait(200);
      QCOMPARE(screen->FramesShown(), frames);
      QTest::mouseClick(screen.get(), Qt::LeftButton);
      QVERIFY(!screen->Held());
      QTRY_VERIFY(screen->FramesShown() > frames + 1);
      QVERIFY(!screen->Shown().line_on);
      QCOMPARE(screen->Shown().judgement, GPIBSIM_JUDGE_INVALID);
    }
  }

  // Closing the main window ends the program while the screen is open.
  void closingTheMainWindowQuits() {
    Station b;
    b.form.show();
    const auto screen = maskcheck::AttachScreen(b.Snapshot(), ScreenOptions{}, b.form);
    QVERIFY(screen != nullptr && screen->isVisible());
    bool timed_out = false;
    QTimer::singleShot(100, &b.form, [&b] { b.form.close(); });
    QTimer::singleShot(5000, qApp, [&timed_out] {
      timed_out = true;
      qApp->exit(1);
    });
    QCOMPARE(qApp->exec(), 0);
    QVERIFY(!timed_out);
  }

  void openedOnlyWithTheSnapshotCall() {
    Station b;
    ScreenOptions no_screen;
    no_screen.no_screen = true;
    QVERIFY(maskcheck::AttachScreen(nullptr, ScreenOptions{}, b.form) == nullptr);
    QVERIFY(maskcheck::AttachScreen(b.Snapshot(), no_screen, b.form) == nullptr);
  }
};

QTEST_MAIN(AnalyzerScreenTest)
#include "analyzer_screen_test.moc"
