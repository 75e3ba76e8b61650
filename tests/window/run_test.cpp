// Start Measurement against the simulated analyzer library: the log, edits
// made from inside the averaging wait, a refused second Start and a close
// during a run.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bus/driver_library.h"
#include "bus/gpib_device.h"
#include "bus_trace.h"
#include "form1.h"
#include "measurement/clock.h"

using maskcheck::testing::ParseTrace;
using maskcheck::testing::TraceLine;
using maskcheck::testing::Writes;
using Lines = std::vector<std::string>;

namespace {

// The window over the simulated analyzer, with the bus trace kept in memory.
struct Bench {
  explicit Bench(std::unique_ptr<maskcheck::DriverLibrary> loaded) : driver(std::move(loaded)) {}

  std::unique_ptr<maskcheck::DriverLibrary> driver;
  std::ostringstream trace;
  maskcheck::GpibDevice device{*driver, &trace};
  maskcheck::SystemClock clock;
  maskcheck::Form1 form{device, clock};

  template <class Widget = QWidget>
  Widget* Find(const char* name) {
    return form.findChild<Widget*>(QString::fromLatin1(name));
  }
  QString Log() { return Find<QPlainTextEdit>("Text4")->toPlainText(); }
  void Set(const char* name, const QString& text) {
    QWidget* widget = Find(name);
    auto* box = qobject_cast<QLineEdit*>(widget);
    if (box == nullptr) box = qobject_cast<QComboBox*>(widget)->lineEdit();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  void ClickStart() { QTest::mouseClick(Find("Command1"), Qt::LeftButton); }
  // True while the run waits for the averaging end: the wait has been armed
  // and the judgement not yet asked for.
  bool InsideWait(int pass) {
    const Lines writes = Writes(trace.str());
    return std::count(writes.begin(), writes.end(), "OPR 256") == pass &&
           std::count(writes.begin(), writes.end(), "PFJ?") == pass - 1;
  }
};

// Calls `action` once, from the first event processing that happens while
// `when` holds. Timers fire only when events are processed, and during a
// run that is inside the averaging wait and after each pass line.
class DuringRun : public QObject {
 public:
  DuringRun(std::function<bool()> when, std::function<void()> action)
      : when_(std::move(when)), action_(std::move(action)) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      if (done_ || !when_()) return;
      done_ = true;
      timer_.stop();
      action_();
    });
    timer_.start(0);
  }
  bool Done() const { return done_; }

 private:
  QTimer timer_;
  std::function<bool()> when_;
  std::function<void()> action_;
  bool done_ = false;
};

// The writes from the first `from` to the next `to`, both excluded.
Lines Between(const Lines& writes, const std::string& from, const std::string& to, int nth) {
  auto it = writes.begin();
  for (int i = 0; i < nth; ++i) {
    it = std::find(it, writes.end(), from);
    if (it == writes.end()) return {"<no " + from + ">"};
    ++it;
  }
  return Lines(it, std::find(it, writes.end(), to));
}

const Lines kClosing = {"PFC OFF", "LMTA OFF", "PWCHOFF", "CONTS"};

// The run's last calls: the closing commands, then the device and the board
// taken offline.
bool EndsCleanly(const std::string& trace) {
  const std::vector<TraceLine> lines = ParseTrace(trace);
  if (lines.size() < 6) return false;
  const auto tail = lines.end() - 6;
  for (std::size_t i = 0; i < kClosing.size(); ++i) {
    if (tail[static_cast<long>(i)].call != "ibwrt" ||
        tail[static_cast<long>(i)].args != kClosing[i])
      return false;
  }
  const TraceLine& device_offline = tail[4];
  const TraceLine& board_offline = tail[5];
  return device_offline.call == "ibonl" && device_offline.args != "0 0" &&
         board_offline.call == "ibonl" && board_offline.args == "0 0";
}

const QRegularExpression kHeader(
    QStringLiteral("^\\nTransmit Spectrum Mask check  \\S[^\\n]*  \\S[^\\n]*\\n"));

}  // namespace

class RunTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    try {
      bench_ = std::make_unique<Bench>(maskcheck::DriverLibrary::Load(GPIBSIM_LIBRARY));
    } catch (const maskcheck::DriverLoadError& e) {
      QFAIL(e.what());
    }
    QVERIFY(bench_->device.RegisterThread(
        [](const std::string& text) { qWarning("%s", text.c_str()); }));
    bench_->form.show();
    QVERIFY(QTest::qWaitForWindowActive(&bench_->form));
  }
  void cleanup() { bench_.reset(); }

  void startLogsHeaderAndPass() {
    Bench& b = *bench_;
    b.ClickStart();
    const QString log = b.Log();
    QVERIFY2(kHeader.match(log).hasMatch(), qPrintable(log));
    QVERIFY2(log.endsWith(QStringLiteral("\n 1 times        Pass\n")), qPrintable(log));
    QCOMPARE(log.count(QLatin1Char('\n')), 3);
    QVERIFY(EndsCleanly(b.trace.str()));
    QVERIFY(b.Find("Command1")->isEnabled());
    QCOMPARE(b.form.focusWidget(), b.Find("Command1"));
    QVERIFY(!b.form.RunInProgress());
  }

  // Enter or Space on the focused Start button starts a run as a click does.
  void keysOnFocusedStart_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Space") << int(Qt::Key_Space);
  }
  void keysOnFocusedStart() {
    QFETCH(int, key);
    Bench& b = *bench_;
    QCOMPARE(QApplication::focusWidget(), b.Find("Command1"));
    QTest::keyClick(b.Find("Command1"), static_cast<Qt::Key>(key));
    QVERIFY2(b.Log().endsWith(QStringLiteral("\n 1 times        Pass\n")), qPrintable(b.Log()));
  }

  // A second run adds its header and lines behind the first run's.
  void runsFollowEachOther() {
    Bench& b = *bench_;
    b.ClickStart();
    b.ClickStart();
    const QString log = b.Log();
    QCOMPARE(log.count(QStringLiteral("Transmit Spectrum Mask check")), 2);
    QCOMPARE(log.count(QStringLiteral(" 1 times        Pass\n")), 2);
  }

  // The run takes what the window shows, typed texts as typed: a centre
  // frequency without Enter, and a detector name that is not in the list
  // (no detector command for it).
  void runUsesShownTexts() {
    Bench& b = *bench_;
    b.Set("TxtCF", "5012");
    b.Set("CmbDET", "posi");
    b.ClickStart();
    const Lines writes = Writes(b.trace.str());
    QVERIFY(std::count(writes.begin(), writes.end(), "CF 5012MZ") == 1);
    QVERIFY(std::none_of(writes.begin(), writes.end(),
                         [](const std::string& w) { return w.rfind("DET", 0) == 0; }));
    b.Set("CmbDET", "Posi");
    b.ClickStart();
    const Lines again = Writes(b.trace.str());
    QVERIFY(std::count(again.begin(), again.end(), "DET POS") == 1);
  }

  // Edits of the trace calculation and the sweep count made inside the
  // first pass's wait apply from the second pass.
  void editsInsideWaitApplyFromNextPass() {
    Bench& b = *bench_;
    b.Set("CmbTRC", "Average");
    b.Set("Text5", "2");
    bool start_disabled_meanwhile = false;
    DuringRun edit([&] { return b.InsideWait(1); },
                   [&] {
                     start_disabled_meanwhile = !b.Find("Command1")->isEnabled();
                     b.Set("CmbTRC", "Max Hold");
                     b.Set("TxtAVT", "2");
                   });
    b.ClickStart();
    QVERIFY(edit.Done());
    QVERIFY(start_disabled_meanwhile);

    const Lines writes = Writes(b.trace.str());
    const Lines first = Between(writes, "PFC ON", "PFJ?", 1);
    QVERIFY(first.size() >= 10);
    QCOMPARE(Lines(first.begin(), first.begin() + 8),
             (Lines{"CALCA AVG", "AG 3", "AGC", "AGSGL", "AAVG ON", "CONTS", "*CLS", "OPR 256"}));
    QCOMPARE(Between(writes, "CALCA WRITE", "PFJ?", 1), (Lines{"CALCA MAX", "TS", "TS"}));
    const QString log = b.Log();
    QVERIFY2(log.endsWith(QStringLiteral("\n 1 times        Pass\n 2 times        Pass\n")),
             qPrintable(log));
    QVERIFY(EndsCleanly(b.trace.str()));
  }

  // Start is disabled for the length of a run: a click from inside the
  // wait starts nothing, and Start works again after the run.
  void secondStartDuringWaitRefused() {
    Bench& b = *bench_;
    b.Set("CmbTRC", "Average");
    DuringRun second([&] { return b.InsideWait(1); }, [&] { b.ClickStart(); });
    b.ClickStart();
    QVERIFY(second.Done());
    const std::vector<TraceLine> lines = ParseTrace(b.trace.str());
    QCOMPARE(std::count_if(lines.begin(), lines.end(),
                           [](const TraceLine& l) { return l.call == "ibdev"; }),
             1);
    QCOMPARE(b.Log().count(QStringLiteral("Transmit Spectrum Mask check")), 1);
    QCOMPARE(b.Log().count(QStringLiteral(" times        ")), 1);
    QVERIFY(b.Find("Command1")->isEnabled());

    b.ClickStart();
    QCOMPARE(b.Log().count(QStringLiteral("Transmit Spectrum Mask check")), 2);
  }

  // A close from inside the wait is carried out after the run, which makes
  // no further pass but still sends its closing commands and goes offline.
  void closeDuringWaitEndsRunCleanly() {
    Bench& b = *bench_;
    b.Set("CmbTRC", "Average");
    b.Set("Text5", "3");
    bool closed_at_once = true;
    DuringRun close([&] { return b.InsideWait(1); }, [&] { closed_at_once = b.form.close(); });
    b.ClickStart();
    QVERIFY(close.Done());
    QVERIFY(!closed_at_once);
    QVERIFY(!b.form.isVisible());
    QVERIFY(!b.form.RunInProgress());
    const QString log = b.Log();
    QVERIFY2(log.endsWith(QStringLiteral("\n 1 times        Pass\n")), qPrintable(log));
    QCOMPARE(log.count(QStringLiteral(" times        ")), 1);
    const Lines writes = Writes(b.trace.str());
    QCOMPARE(std::count(writes.begin(), writes.end(), "CALCA AVG"), 1);
    QVERIFY2(EndsCleanly(b.trace.str()), b.trace.str().c_str());
  }

  // Events are also handled after each pass line, so a close during a
  // Write run (which has no wait) ends it after the current pass.
  void closeDuringMultiPassWriteRun() {
    Bench& b = *bench_;
    b.Set("Text5", "5");
    DuringRun close([&] { return b.Log().contains(QStringLiteral(" 1 times")); },
                    [&] { b.form.close(); });
    b.ClickStart();
    QVERIFY(close.Done());
    QVERIFY(!b.form.isVisible());
    QCOMPARE(b.Log().count(QStringLiteral(" times        ")), 1);
    const Lines writes = Writes(b.trace.str());
    QCOMPARE(std::count(writes.begin(), writes.end(), "PFJ?"), 1);
    QVERIFY2(EndsCleanly(b.trace.str()), b.trace.str().c_str());
  }

  // Closing an idle window closes it at once and touches no bus.
  void closeWhenIdle() {
    Bench& b = *bench_;
    const std::size_t before = ParseTrace(b.trace.str()).size();
    QVERIFY(b.form.close());
    QVERIFY(!b.form.isVisible());
    QCOMPARE(ParseTrace(b.trace.str()).size(), before);
  }

  // The window after two passes, for a person to look at.
  void screenshotAfterRun() {
    Bench& b = *bench_;
    b.Set("Text5", "2");
    b.ClickStart();
    const QString path = QDir(QStringLiteral(SCREENSHOT_DIR)).filePath("maskcheck-after-run.png");
    QVERIFY(b.form.grab().save(path));
    qInfo("screenshot: %s", qPrintable(path));
  }

 private:
  std::unique_ptr<Bench> bench_;
};

QTEST_MAIN(RunTest)
#include "run_test.moc"
