// The window's half of the shared runs: the operator's edits and a Start
// give the bus stream and the log that the batch program gives for the
// same settings as options.
#include <QStringList>
#include <QTest>

#include <memory>

#include "sim_station.h"
#include "support/bus_trace.h"
#include "support/shared_runs.h"

using maskcheck::testing::SharedRun;
using maskcheck::testing::SharedRuns;
using maskcheck::testing::SimStation;

class SharedRunTest : public QObject {
  Q_OBJECT

 private slots:
  void sameAsBatch_data() {
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < SharedRuns().size(); ++i) {
      QTest::newRow(SharedRuns()[i].name.c_str()) << static_cast<int>(i);
    }
  }
  void sameAsBatch() {
    QFETCH(int, index);
    const SharedRun& run = SharedRuns()[static_cast<std::size_t>(index)];
    std::unique_ptr<SimStation> station;
    try {
      station = std::make_unique<SimStation>(maskcheck::DriverLibrary::Load(GPIBSIM_LIBRARY));
    } catch (const maskcheck::DriverLoadError& e) {
      QFAIL(e.what());
    }
    QVERIFY(station->session.RegisterThread() == std::nullopt);
    station->form.show();
    QVERIFY(QTest::qWaitForWindowActive(&station->form));

    for (const auto& edit : run.window_edits) station->Apply(edit);
    // The library stays loaded from case to case, and with it the simulated
    // transmitter's frequency: the transmitter goes to this run's channel.
    qputenv("GPIBSIM_DUT_MHZ", QByteArray::fromStdString(station->form.Settings().CF));
    station->ClickStart();

    std::string why;
    QVERIFY2(maskcheck::testing::WritesMatch(run.writes,
                                             maskcheck::testing::Writes(station->trace.str()), why),
             why.c_str());
    QStringList lines = station->Log().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), static_cast<qsizetype>(run.log.size()) + 3);
    QCOMPARE(lines.front(), QString());
    QVERIFY2(lines[1].startsWith(QLatin1String(maskcheck::testing::kLogHeaderStart)),
             qPrintable(lines[1]));
    QCOMPARE(lines.back(), QString());
    for (std::size_t i = 0; i < run.log.size(); ++i) {
      QCOMPARE(lines[static_cast<qsizetype>(i) + 2], QString::fromStdString(run.log[i]));
    }
  }
};

QTEST_MAIN(SharedRunTest)
#include "shared_run_test.moc"
