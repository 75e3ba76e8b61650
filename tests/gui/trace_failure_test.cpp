// A bus trace that cannot be written: the run goes on, and the operator is
// told once, after the run, in a message box.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <ostream>
#include <streambuf>

#include "gui/main_window.h"
#include "measurement/clock.h"
#include "session/run_session.h"
#include "support/recording_driver.h"

namespace {

// A stream whose every write fails, as on a full disk.
struct FullBuffer : std::streambuf {
  int overflow(int) override { return traits_type::eof(); }
};

}  // namespace

class TraceFailureTest : public QObject {
  Q_OBJECT

 private slots:
  void toldOnceAfterTheRun() {
    maskcheck::testing::RecordingDriver driver;
    FullBuffer full;
    std::ostream trace(&full);
    maskcheck::SystemClock clock;
    maskcheck::RunSession session(driver, &trace, nullptr, clock);
    maskcheck::MainWindow form(session);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    // Closes each message box as it opens, noting its text and whether the
    // run had ended by then.
    QStringList shown;
    bool run_over_when_shown = false;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      shown << box->text();
      run_over_when_shown = !form.RunInProgress();
      box->done(QMessageBox::Ok);
    });
    closer.start(10);

    auto* start = form.findChild<QPushButton*>(QStringLiteral("startButton"));
    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.front().contains(QStringLiteral("bus trace")));
    QVERIFY(run_over_when_shown);
    // The run was made in full: the offline calls were sent.
    QCOMPARE(QString::fromStdString(driver.calls.back()), QStringLiteral("ibonl 0"));

    QTest::mouseClick(start, Qt::LeftButton);
    QTest::qWait(50);
    QCOMPARE(shown.size(), 1);
  }
};

QTEST_MAIN(TraceFailureTest)
#include "trace_failure_test.moc"
