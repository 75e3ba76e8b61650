// Start Measurement in the window through the adapter backend, against the
// gpib-adapter-sim program on a pseudo-terminal and on 127.0.0.1: two runs
// one after the other each log "Pass" and end with the device and the board
// taken offline.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bus/prologix_driver.h"
#include "gui/main_window.h"
#include "measurement/clock.h"
#include "session/run_session.h"
#include "support/adapter_fixture.h"
#include "support/bus_trace.h"

using gpibsim::testing::AdapterSimProcess;

class AdapterRunTest : public QObject {
  Q_OBJECT

 private slots:
  void twoRunsPass_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("pty") << QStringList{"--pty"};
    QTest::newRow("tcp") << QStringList{"--tcp", "0"};
  }
  void twoRunsPass() {
    QFETCH(QStringList, args);
    std::vector<std::string> sim_args;
    for (const QString& a : args) sim_args.push_back(a.toStdString());
    AdapterSimProcess sim(sim_args);
    maskcheck::AdapterTiming timing;
    // The emulated analyzer sweeps a hundred times faster than real time;
    // the program's waits are only ten times shorter, so a loaded machine
    // (a sanitizer build among others) cannot outwait a serial poll.
    timing.speed = 10;
    std::unique_ptr<maskcheck::PrologixDriver> driver;
    try {
      driver = maskcheck::PrologixDriver::Connect(sim.Port(), timing);
    } catch (const maskcheck::AdapterError& e) {
      QFAIL(e.what());
    }
    std::ostringstream trace;
    maskcheck::SystemClock clock;
    maskcheck::RunSession session(*driver, &trace, nullptr, clock);
    const std::optional<std::string> message = session.RegisterThread();
    if (message) qWarning("%s", message->c_str());
    QVERIFY(!message);
    maskcheck::MainWindow form(session);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    auto* start = form.findChild<QPushButton*>(QStringLiteral("startButton"));
    QVERIFY(start != nullptr);
    QTest::mouseClick(start, Qt::LeftButton);
    QTest::mouseClick(start, Qt::LeftButton);
    const QString log = form.findChild<QPlainTextEdit*>(QStringLiteral("logView"))->toPlainText();
    QVERIFY2(log.count(QStringLiteral(" 1 times        Pass\n")) == 2,
             qPrintable(log + QString::fromStdString(trace.str())));

    const auto lines = maskcheck::testing::ParseTrace(trace.str());
    int offline = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      if (lines[i].call == "ibonl" && lines[i].args == "16 0" && lines[i + 1].args == "0 0") {
        ++offline;
      }
    }
    QCOMPARE(offline, 2);
    QCOMPARE(lines.back().args, std::string("0 0"));
  }
};

QTEST_MAIN(AdapterRunTest)
#include "adapter_run_test.moc"
