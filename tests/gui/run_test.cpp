// Start Measurement against the simulated analyzer library: the log, edits
// made from inside the averaging wait, keys and selections made there, a
// refused second Start and a close during a run. Also run under a locale
// with a decimal comma (see initTestCase).
#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bus/driver_library.h"
#include "gui/main_window.h"
#include "measurement/clock.h"
#include "sim_station.h"
#include "support/bus_trace.h"

using maskcheck::testing::DuringRun;
using maskcheck::testing::ParseTrace;
using maskcheck::testing::TraceLine;
using maskcheck::testing::Writes;
using Lines = std::vector<std::string>;

namespace {

// The window over the simulated analyzer, with the bus trace kept in memory.
struct Station : maskcheck::testing::SimStation {
  using SimStation::SimStation;

  void Set(const char* name, const QString& text) { Type(name, text.toStdString()); }
  // True while the run waits for the averaging end: the wait has been armed
  // and the judgement not yet asked for.
  bool InsideWait(int pass) {
    const Lines writes = Writes(trace.str());
    return std::count(writes.begin(), writes.end(), "OPR 256") == pass &&
           std::count(writes.begin(), writes.end(), "PFJ?") == pass - 1;
  }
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

// Everything the operator can set, as the window shows it and as the
// settings record holds it.
QStringList Shown(Station& b) {
  QStringList shown;
  for (QLineEdit* box : b.form.findChildren<QLineEdit*>()) {
    shown << box->objectName() + QLatin1Char('=') + box->text();
  }
  for (QComboBox* combo : b.form.findChildren<QComboBox*>()) {
    shown << combo->objectName() + QLatin1Char('=') + combo->currentText();
  }
  for (QAbstractButton* choice : b.form.findChildren<QAbstractButton*>()) {
    if (choice->isCheckable())
      shown << choice->objectName() + (choice->isChecked() ? "=on" : "=off");
  }
  const maskcheck::MaskSettings& s = b.form.Settings();
  shown << QString::fromStdString(s.Channel + "|" + s.CF + "|" + s.SP + "|" + s.RL + "|" + s.ATT +
                                  "|" + s.RBW + "|" + s.VBW + "|" + s.DET + "|" + s.TRC + "|" +
                                  s.AVT + "|" + s.MeasTimes)
        << QString::number(static_cast<int>(s.Standard))
        << QString::number(static_cast<int>(s.RefMode)) << QString::number(s.SweepTime);
  return shown;
}

int CountCalls(const std::string& trace, const std::string& call) {
  const std::vector<TraceLine> lines = ParseTrace(trace);
  return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                        [&](const TraceLine& l) { return l.call == call; }));
}

// A key pressed as the operator presses it: to whatever has the focus.
void PressKey(int key) {
  const Qt::KeyboardModifiers modifiers =
      key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
  QTest::keyClick(static_cast<QWidget*>(nullptr), static_cast<Qt::Key>(key), modifiers);
}

const QRegularExpression kHeader(
    QStringLiteral("^\\nTransmit Spectrum Mask check  \\S[^\\n]*  \\S[^\\n]*\\n"));

}  // namespace

class RunTest : public QObject {
  Q_OBJECT

 private slots:
  // Run a second time with the C library under a locale whose decimal
  // separator is a comma (as QApplication sets it from the environment):
  // fail, never skip, when that locale is not in effect.
  void initTestCase() {
    const QByteArray point = qgetenv("MASKCHECK_TEST_DECIMAL_POINT");
    qInfo("LC_NUMERIC: %s", std::setlocale(LC_NUMERIC, nullptr));
    if (point.isEmpty()) return;
    QCOMPARE(QByteArray(std::localeconv()->decimal_point), point);
    char half[16];
    std::snprintf(half, sizeof half, "%g", 0.5);
    QCOMPARE(QByteArray(half), "0" + point + "5");
  }

  void init() {
    try {
      station_ = std::make_unique<Station>(maskcheck::DriverLibrary::Load(GPIBSIM_LIBRARY));
    } catch (const maskcheck::DriverLoadError& e) {
      QFAIL(e.what());
    }
    const std::optional<std::string> message = station_->session.RegisterThread();
    if (message) qWarning("%s", message->c_str());
    QVERIFY(!message);
    station_->form.show();
    QVERIFY(QTest::qWaitForWindowActive(&station_->form));
  }
  void cleanup() { station_.reset(); }

  void startLogsHeaderAndPass() {
    Station& b = *station_;
    b.ClickStart();
    const QString log = b.Log();
    QVERIFY2(kHeader.match(log).hasMatch(), qPrintable(log));
    QVERIFY2(log.endsWith(QStringLiteral("\n 1 times        Pass\n")), qPrintable(log));
    QCOMPARE(log.count(QLatin1Char('\n')), 3);
    QVERIFY(EndsCleanly(b.trace.str()));
    QVERIFY(b.Find("startButton")->isEnabled());
    QCOMPARE(b.form.focusWidget(), b.Find("startButton"));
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
    Station& b = *station_;
    QCOMPARE(QApplication::focusWidget(), b.Find("startButton"));
    QTest::keyClick(b.Find("startButton"), static_cast<Qt::Key>(key));
    QVERIFY2(b.Log().endsWith(QStringLiteral("\n 1 times        Pass\n")), qPrintable(b.Log()));
  }

  // A second run adds its header and lines behind the first run's.
  void runsFollowEachOther() {
    Station& b = *station_;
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
    Station& b = *station_;
    b.Set("centerFrequencyEdit", "5012");
    b.Set("detectorCombo", "posi");
    b.ClickStart();
    const Lines writes = Writes(b.trace.str());
    QVERIFY(std::count(writes.begin(), writes.end(), "CF 5012MZ") == 1);
    QVERIFY(std::none_of(writes.begin(), writes.end(),
                         [](const std::string& w) { return w.rfind("DET", 0) == 0; }));
    b.Set("detectorCombo", "Posi");
    b.ClickStart();
    const Lines again = Writes(b.trace.str());
    QVERIFY(std::count(again.begin(), again.end(), "DET POS") == 1);
  }

  // Edits of the trace calculation and the sweep count made inside the
  // first pass's wait apply from the second pass.
  void editsInsideWaitApplyFromNextPass() {
    Station& b = *station_;
    b.Set("traceCalcCombo", "Average");
    b.Set("passesEdit", "2");
    bool start_disabled_meanwhile = false;
    DuringRun edit([&] { return b.InsideWait(1); },
                   [&] {
                     start_disabled_meanwhile = !b.Find("startButton")->isEnabled();
                     b.Set("traceCalcCombo", "Max Hold");
                     b.Set("sweepCountEdit", "2");
                   });
    b.ClickStart();
    QVERIFY(edit.Done());
    QVERIFY(start_disabled_meanwhile);

    const Lines writes = Writes(b.trace.str());
    const Lines first = Between(writes, "PFC ON", "PFJ?", 1);
    QVERIFY(first.size() >= 10);
    QCOMPARE(Lines(first.begin(), first.begin() + 10),
             (Lines{"CALCA AVG", "AG 3", "AGC", "AGSGL", "AAVG ON", "*ESR?", "*CLS", "OPR 256",
                    "*SRE 160", "CONTS"}));
    QCOMPARE(Between(writes, "CALCA WRITE", "PFJ?", 1), (Lines{"CALCA MAX", "TS", "TS"}));
    const QString log = b.Log();
    QVERIFY2(log.endsWith(QStringLiteral("\n 1 times        Pass\n 2 times        Pass\n")),
             qPrintable(log));
    QVERIFY(EndsCleanly(b.trace.str()));
  }

  // Start is disabled for the length of a run: a click from inside the
  // wait starts nothing, and Start works again after the run.
  void secondStartDuringWaitRefused() {
    Station& b = *station_;
    b.Set("traceCalcCombo", "Average");
    DuringRun second([&] { return b.InsideWait(1); }, [&] { b.ClickStart(); });
    b.ClickStart();
    QVERIFY(second.Done());
    const std::vector<TraceLine> lines = ParseTrace(b.trace.str());
    QCOMPARE(std::count_if(lines.begin(), lines.end(),
                           [](const TraceLine& l) { return l.call == "ibdev"; }),
             1);
    QCOMPARE(b.Log().count(QStringLiteral("Transmit Spectrum Mask check")), 1);
    QCOMPARE(b.Log().count(QStringLiteral(" times        ")), 1);
    QVERIFY(b.Find("startButton")->isEnabled());

    b.ClickStart();
    QCOMPARE(b.Log().count(QStringLiteral("Transmit Spectrum Mask check")), 2);
  }

  // Space and Enter pressed from inside the wait, as a second press of the
  // key that started the run: no control takes the focus from the disabled
  // Start, so no setting changes and no second run starts; Start has the
  // focus again after the run.
  void keysDuringWaitChangeNothing_data() {
    QTest::addColumn<int>("start");  // 0: a click
    QTest::addColumn<QList<int>>("keys");
    QTest::newRow("Space, Space twice")
        << int(Qt::Key_Space) << QList<int>{Qt::Key_Space, Qt::Key_Space};
    QTest::newRow("Return, Return") << int(Qt::Key_Return) << QList<int>{Qt::Key_Return};
    QTest::newRow("click, keypad Enter and Space")
        << 0 << QList<int>{Qt::Key_Enter, Qt::Key_Space, Qt::Key_Return};
  }
  void keysDuringWaitChangeNothing() {
    QFETCH(int, start);
    QFETCH(QList<int>, keys);
    Station& b = *station_;
    b.Set("traceCalcCombo", "Average");
    QWidget* const start_button = b.Find("startButton");
    start_button->setFocus();
    const QStringList before = Shown(b);

    bool control_had_focus = true;
    DuringRun press([&] { return b.InsideWait(1); },
                    [&] {
                      QWidget* const focus = QApplication::focusWidget();
                      control_had_focus = focus != &b.form && b.form.isAncestorOf(focus);
                      for (int key : keys) PressKey(key);
                    });
    if (start == 0) {
      b.ClickStart();
    } else {
      QTest::keyClick(start_button, static_cast<Qt::Key>(start));
    }
    QVERIFY(press.Done());
    QVERIFY(!control_had_focus);

    QCOMPARE(Shown(b), before);
    QCOMPARE(CountCalls(b.trace.str(), "ibdev"), 1);
    QCOMPARE(b.Log().count(QStringLiteral("Transmit Spectrum Mask check")), 1);
    QVERIFY2(b.Log().endsWith(QStringLiteral("\n 1 times        Pass\n")), qPrintable(b.Log()));
    const Lines writes = Writes(b.trace.str());
    QCOMPARE(std::count(writes.begin(), writes.end(), "CF 5005MZ"), 1);
    QCOMPARE(QApplication::focusWidget(), start_button);
    QVERIFY(EndsCleanly(b.trace.str()));
  }

  // A selection made in the log from inside the second pass's wait (after
  // an earlier run) stays: the remaining pass lines go in behind it, in
  // order, and nothing is deleted. The focus stays in the log.
  void logSelectionDuringRunSurvives_data() {
    QTest::addColumn<QList<int>>("keys");  // pressed in the log; Shift held for arrows
    QTest::newRow("Ctrl+A") << QList<int>{Qt::Key_A};
    QTest::newRow("Shift+Up twice from the end") << QList<int>{Qt::Key_Up, Qt::Key_Up};
    QTest::newRow("Ctrl+Home, Shift+Down") << QList<int>{Qt::Key_Home, Qt::Key_Down};
  }
  void logSelectionDuringRunSurvives() {
    QFETCH(QList<int>, keys);
    Station& b = *station_;
    b.ClickStart();   // an earlier run in the log
    b.trace.str({});  // the second run's calls only
    b.Set("traceCalcCombo", "Average");
    b.Set("passesEdit", "3");
    auto* log = b.Find<QPlainTextEdit>("logView");

    QString text_then;
    QString selected_then;
    int end_then = -1;
    DuringRun select([&] { return b.InsideWait(2); },
                     [&] {
                       log->setFocus();
                       for (int key : keys) {
                         const Qt::KeyboardModifiers held = key == Qt::Key_A ? Qt::ControlModifier
                                                            : key == Qt::Key_Home
                                                                ? Qt::ControlModifier
                                                                : Qt::ShiftModifier;
                         QTest::keyClick(log, static_cast<Qt::Key>(key), held);
                       }
                       text_then = log->toPlainText();
                       selected_then = log->textCursor().selectedText();
                       end_then = log->textCursor().selectionEnd();
                     });
    b.ClickStart();
    QVERIFY(select.Done());
    QVERIFY(!selected_then.isEmpty());
    QVERIFY2(text_then.contains(QStringLiteral("\n 1 times        Pass\n")), qPrintable(text_then));

    QString expected = text_then;
    expected.insert(end_then, QStringLiteral(" 2 times        Pass\n 3 times        Pass\n"));
    QCOMPARE(log->toPlainText(), expected);
    QCOMPARE(log->textCursor().selectedText(), selected_then);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(log));
    QVERIFY(EndsCleanly(b.trace.str()));
  }

  // A close from inside the wait is carried out after the run, which makes
  // no further pass but still sends its closing commands and goes offline.
  void closeDuringWaitEndsRunCleanly() {
    Station& b = *station_;
    b.Set("traceCalcCombo", "Average");
    b.Set("passesEdit", "3");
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
    Station& b = *station_;
    b.Set("passesEdit", "5");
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
    Station& b = *station_;
    const std::size_t before = ParseTrace(b.trace.str()).size();
    QVERIFY(b.form.close());
    QVERIFY(!b.form.isVisible());
    QCOMPARE(ParseTrace(b.trace.str()).size(), before);
  }

  // The window after two passes, for a person to look at.
  void screenshotAfterRun() {
    Station& b = *station_;
    b.Set("passesEdit", "2");
    b.ClickStart();
    const QString path = QDir(QStringLiteral(SCREENSHOT_DIR)).filePath("maskcheck-after-run.png");
    QVERIFY(b.form.grab().save(path));
    qInfo("screenshot: %s", qPrintable(path));
  }

 private:
  std::unique_ptr<Station> station_;
};

QTEST_MAIN(RunTest)
#include "run_test.moc"
