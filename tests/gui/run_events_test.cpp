// The window during a run takes its events after every bus call: between
// the sweeps of a Max Hold pass, as soon as a blocked read returns (a close
// hides the window then, and the closing commands follow), with the run's
// rules still in force; and the averaging wait is armed before the average
// starts, so an average that ends at once is still seen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bus/gpib_driver.h"
#include "gui/main_window.h"
#include "measurement/clock.h"
#include "session/run_session.h"
#include "support/in_process_driver.h"

namespace {

using maskcheck::GpibStatus;

constexpr int kIbstaEnd = 0x2000;
constexpr int kIbstaCmpl = 0x0100;

// An analyzer that takes every write and answers every query at once
// ("*ESR?", "*STB?" and "PFJ?" as a healthy run's; "ML?" as set), and
// tells the test of every call as it is made, by its text ("TS", "ibrd
// PFJ?"). A read the test holds is one that blocks: the test's function
// runs inside it, where the window can take no event.
class AnsweringDriver final : public maskcheck::GpibDriver {
 public:
  std::function<void(const std::string& call)> on_call;
  std::string ml_reply = "-20.00\n";
  std::vector<std::string> calls;

  int Ibdev(int, int, int, int, int, int) override {
    Done("ibdev", 0);
    return 16;
  }
  int Ibwrt(int, const void* data, long count) override {
    last_ = std::string(static_cast<const char*>(data), static_cast<std::size_t>(count));
    Done(last_, count);
    return status_.ibsta;
  }
  int Ibrd(int, void* data, long count) override {
    const std::string reply = Reply();
    const std::size_t n = std::min(reply.size(), static_cast<std::size_t>(count));
    std::memcpy(data, reply.data(), n);
    Done("ibrd " + last_, static_cast<long>(n), kIbstaEnd);
    return status_.ibsta;
  }
  int Ibonl(int ud, int) override {
    Done("ibonl " + std::to_string(ud), 0);
    return status_.ibsta;
  }
  GpibStatus ThreadStatus() override { return status_; }
  int RegisterThread() override { return 0; }
  int UnregisterThread() override { return 0; }

 private:
  std::string Reply() const {
    if (last_ == "ML?") return ml_reply;
    if (last_ == "*STB?") return "128\n";
    return "0\n";  // "*ESR?", "PFJ?"
  }
  void Done(const std::string& call, long count, int end = 0) {
    status_ = GpibStatus{kIbstaCmpl | end, 0, count};
    calls.push_back(call);
    if (on_call) on_call(call);
  }
  std::string last_;
  GpibStatus status_;
};

struct Window {
  AnsweringDriver driver;
  maskcheck::SystemClock clock;
  maskcheck::RunSession session{driver, nullptr, nullptr, clock};
  maskcheck::MainWindow form{session};

  Window() {
    form.show();
    (void)QTest::qWaitForWindowExposed(&form);
  }
  template <class W = QWidget>
  W* Find(const char* name) {
    return form.findChild<W*>(QString::fromLatin1(name));
  }
  void Type(const char* name, const QString& text) {
    QWidget* widget = Find(name);
    auto* box = qobject_cast<QLineEdit*>(widget);
    if (box == nullptr) box = qobject_cast<QComboBox*>(widget)->lineEdit();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  QString Log() { return Find<QPlainTextEdit>("logView")->toPlainText(); }
  void ClickStart() { QTest::mouseClick(Find("startButton"), Qt::LeftButton); }
  long Count(const std::string& call) const {
    return std::count(driver.calls.begin(), driver.calls.end(), call);
  }
};

// The calls from the `nth` `from` (1-based) to the next `to`, both excluded.
std::vector<std::string> Between(const std::vector<std::string>& calls, const std::string& from,
                                 const std::string& to, int nth) {
  auto it = calls.begin();
  for (int i = 0; i < nth; ++i) {
    it = std::find(it, calls.end(), from);
    if (it == calls.end()) return {"<no " + from + ">"};
    ++it;
  }
  return {it, std::find(it, calls.end(), to)};
}

const std::vector<std::string> kClosingCalls = {"PFC OFF", "LMTA OFF", "PWCHOFF",
                                                "CONTS",   "ibonl 16", "ibonl 0"};

bool EndsCleanly(const std::vector<std::string>& calls) {
  return calls.size() >= kClosingCalls.size() &&
         std::equal(kClosingCalls.begin(), kClosingCalls.end(), calls.end() - 6);
}

// A manual-clock analyzer (the simulator in process) whose average ends
// within the write that starts it: the manual clock moves on by the time
// of the whole average during "CONTS", as a fast analyzer ends it before
// the next command arrives.
class InstantAverage final : public maskcheck::GpibDriver {
 public:
  gpibsim::testing::InProcessDriver sim;
  int Ibdev(int b, int p, int s, int t, int e, int o) override {
    return sim.Ibdev(b, p, s, t, e, o);
  }
  int Ibwrt(int ud, const void* data, long count) override {
    const int result = sim.Ibwrt(ud, data, count);
    const std::string text(static_cast<const char*>(data), static_cast<std::size_t>(count));
    // The "CONTS" of the pass, not the closing one after "PWCHOFF".
    if (text == "CONTS" && last_write_ != "PWCHOFF") {
      sim.SimTime().Advance(5.0);  // three sweeps of 0.5 s and more
    }
    last_write_ = text;
    return result;
  }
  int Ibrd(int ud, void* data, long count) override { return sim.Ibrd(ud, data, count); }
  int Ibonl(int ud, int v) override { return sim.Ibonl(ud, v); }
  GpibStatus ThreadStatus() override { return sim.ThreadStatus(); }
  int RegisterThread() override { return sim.RegisterThread(); }
  int UnregisterThread() override { return sim.UnregisterThread(); }

 private:
  std::string last_write_;
};

}  // namespace

class RunEventsTest : public QObject {
  Q_OBJECT

 private slots:
  // A Max Hold pass takes events between its sweeps (a timer ticks between
  // every two "TS"), yet an edit of the trace calculation and sweep count
  // made there, a second Start and keys pressed meanwhile change nothing
  // of this pass; the edit applies from the next one.
  void eventsBetweenTheSweepsOfAMaxHoldPass() {
    Window w;
    w.Type("traceCalcCombo", QStringLiteral("Max Hold"));
    w.Type("sweepCountEdit", QStringLiteral("5"));
    w.Type("passesEdit", QStringLiteral("2"));
    w.Find("startButton")->setFocus();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(0);
    std::vector<int> ticks_at_sweep;
    bool in_pass = false;
    bool edited = false;
    w.driver.on_call = [&](const std::string& call) {
      if (call == "CALCA MAX") in_pass = true;
      if (call == "PFJ?") in_pass = false;
      if (in_pass && call == "TS") ticks_at_sweep.push_back(ticks);
      if (in_pass && ticks_at_sweep.size() == 2 && !edited) {
        edited = true;
        // From inside the pass, as the operator would.
        QTimer::singleShot(0, [&w] {
          w.Type("traceCalcCombo", QStringLiteral("Write"));
          w.Type("sweepCountEdit", QStringLiteral("1"));
          w.form.setFocus();
          QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Space);
          w.ClickStart();  // refused: the run goes on
        });
      }
    };
    w.ClickStart();
    QVERIFY(edited);
    QCOMPARE(ticks_at_sweep.size(), std::size_t{5});
    for (std::size_t i = 1; i < ticks_at_sweep.size(); ++i) {
      QVERIFY2(ticks_at_sweep[i] > ticks_at_sweep[i - 1], "no events between two sweeps");
    }
    // The pass that was going on kept its five sweeps; the next one writes.
    QCOMPARE(Between(w.driver.calls, "CALCA MAX", "PFJ?", 1),
             (std::vector<std::string>{"TS", "TS", "TS", "TS", "TS"}));
    QCOMPARE(Between(w.driver.calls, "CALCA WRITE", "PFJ?", 1), (std::vector<std::string>{"TS"}));
    QCOMPARE(w.Count("PWCHON"), 1L);  // one run: the second Start was refused
    QVERIFY2(w.Log().endsWith(QStringLiteral("\n 1 times        Pass\n 2 times        Pass\n")),
             qPrintable(w.Log()));
    QVERIFY(EndsCleanly(w.driver.calls));
  }

  // Tab and Space pressed while a run has parked the focus on the window
  // move it nowhere and toggle nothing: the standard stays as it was.
  void tabDuringARunReachesNoControl() {
    Window w;
    w.Type("passesEdit", QStringLiteral("2"));
    w.Find("startButton")->setFocus();
    QWidget* focus_after_keys = nullptr;
    bool pressed = false;
    w.driver.on_call = [&](const std::string& call) {
      if (call == "PFJ?" && !pressed) {
        pressed = true;
        QTimer::singleShot(0, [&] {
          for (int i = 0; i < 3; ++i) {
            QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Tab);
            QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Space);
          }
          QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Backtab);
          focus_after_keys = w.form.focusWidget();
        });
      }
    };
    w.ClickStart();
    QVERIFY(pressed);
    QCOMPARE(focus_after_keys, static_cast<QWidget*>(&w.form));
    QVERIFY(w.form.findChild<QCheckBox*>(QStringLiteral("standard11aBox"))->isChecked());
    QCOMPARE(w.Count("PWCHON"), 1L);
    QVERIFY2(w.Log().endsWith(QStringLiteral("\n 1 times        Pass\n 2 times        Pass\n")),
             qPrintable(w.Log()));
    QCOMPARE(w.form.focusWidget(), static_cast<QWidget*>(w.Find("startButton")));
  }

  // A close that comes while a read blocks (the window cannot see it then)
  // hides the window as soon as the read returns; the pass ends, the
  // closing commands and both offline calls follow, and the close is
  // carried out after the run.
  void closeDuringABlockedRead() {
    Window w;
    w.Type("passesEdit", QStringLiteral("3"));
    std::vector<std::pair<std::string, bool>> visible_at;
    bool held = false;
    w.driver.on_call = [&](const std::string& call) {
      if (held) visible_at.emplace_back(call, w.form.isVisible());
      if (call == "ibrd PFJ?" && !held) {
        held = true;
        // The operator closes the window while the read holds the thread:
        // the close waits in the queue until the read returns.
        QTimer::singleShot(0, &w.form, [&w] { w.form.close(); });
        QVERIFY(w.form.isVisible());
      }
    };
    // Started from the program's event loop, as the operator starts it: the
    // loop ends (the program would) once the run has ended.
    QTimer::singleShot(0, &w.form, [&w] { w.ClickStart(); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(10000);
    QCOMPARE(QApplication::exec(), 0);  // 7: the program would have gone on
    QVERIFY(held);
    QVERIFY(!visible_at.empty());
    // Hidden from the first call after the read on.
    QCOMPARE(visible_at.front(), std::make_pair(std::string("CALCA WRITE"), false));
    for (const auto& [call, visible] : visible_at) QVERIFY2(!visible, call.c_str());
    QCOMPARE(w.Log().count(QStringLiteral(" times        ")), 1);
    QCOMPARE(w.Count("PFJ?"), 1L);
    QVERIFY(EndsCleanly(w.driver.calls));
    QVERIFY(!w.form.RunInProgress());
    QVERIFY(!w.form.isVisible());
  }

  // "Peak": a marker level at or above the reference level set for the run
  // (the window's text) makes every pass "Error".
  void peakOverTheReferenceLevel() {
    Window w;
    w.Type("refLevelEdit", QStringLiteral("-25"));
    w.Type("passesEdit", QStringLiteral("2"));
    w.driver.ml_reply = "-20.00\n";
    w.ClickStart();
    QVERIFY2(w.Log().endsWith(QStringLiteral("\n 1 times        Error\n 2 times        Error\n")),
             qPrintable(w.Log()));
    w.Type("refLevelEdit", QStringLiteral("-15"));
    w.ClickStart();
    QVERIFY2(w.Log().endsWith(QStringLiteral("\n 1 times        Pass\n 2 times        Pass\n")),
             qPrintable(w.Log()));
  }

  // The averaging wait is armed before "CONTS" starts the average, so an
  // average that has ended before the next command arrives (here: within
  // "CONTS" itself, on the simulator's manual clock) is seen: "Pass", not
  // an "Error" after 10 s.
  void averageEndingAtOnceIsSeen() {
    InstantAverage driver;
    gpibsim::testing::TiedClock clock(driver.sim.SimTime());
    maskcheck::RunSession session(driver, nullptr, nullptr, clock);
    maskcheck::MainWindow form(session);
    form.show();
    auto* trc = form.findChild<QComboBox*>(QStringLiteral("traceCalcCombo"));
    trc->setEditText(QStringLiteral("Average"));
    const double start = driver.sim.SimTime().Now();
    QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("startButton")), Qt::LeftButton);
    const QString log = form.findChild<QPlainTextEdit*>(QStringLiteral("logView"))->toPlainText();
    QVERIFY2(log.endsWith(QStringLiteral("\n 1 times        Pass\n")), qPrintable(log));
    QVERIFY2(driver.sim.SimTime().Now() - start < 9.0, "the wait ran into its 10 s deadline");
  }
};

QTEST_MAIN(RunEventsTest)
#include "run_events_test.moc"
