// The start-up shared by the window and the batch run: each way it can fail,
// with its kind and its wording in both modes, in both orders of the steps;
// the failure each order shows first; and a start-up that succeeds.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <variant>

#include "app/screen_call.h"
#include "app/station_start.h"
#include "results/csv_text.h"
#include "results/results_row.h"
#include "support/held_port.h"

namespace {

using maskcheck::ProgramOptions;
using maskcheck::StartFailure;
using maskcheck::StartFailureKind;
using maskcheck::StartOrder;
using maskcheck::StartStation;
using maskcheck::Station;

const QString kDir =
    QDir::tempPath() +
    QStringLiteral("/maskcheck-station-start-%1/").arg(QString::number(::getpid()));
const QString kSim = QStringLiteral(GPIBSIM_LIBRARY);

QString Scratch(const char* name) {
  return kDir + QString::fromLatin1(name);
}

std::string ReadFile(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

Q_DECLARE_METATYPE(StartOrder)
Q_DECLARE_METATYPE(StartFailureKind)

class StationStartTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(QDir().mkpath(kDir));
    std::filesystem::copy_file(kSim.toStdString(), Scratch("libgpib-copy.so").toStdString(),
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(FAKE_GPIB, Scratch("libfake-copy.so").toStdString(),
                               std::filesystem::copy_options::overwrite_existing);
    // A serial port another program holds.
    held_pty_ = std::make_unique<maskcheck::testing::QuietPty>();
    holder_ = std::make_unique<maskcheck::testing::HeldPort>(held_pty_->Path());
  }
  void cleanupTestCase() {
    holder_.reset();
    held_pty_.reset();
    QDir(kDir).removeRecursively();
  }
  void init() {
    for (const char* name : {"trace.txt", "results.csv", "shared.txt", "x.png"}) {
      QFile::remove(Scratch(name));
    }
  }

  void failures_data() {
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("adapter");
    QTest::addColumn<QString>("trace");
    QTest::addColumn<QString>("results");
    QTest::addColumn<QString>("screenshot");
    QTest::addColumn<StartFailureKind>("kind");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("batch");

    const QString none = Scratch("libgpib-none.so");
    const QString load = QStringLiteral(
                             "annot load the GPIB driver library %1: cannot open shared object "
                             "file: No such file or directory")
                             .arg(none);
    const QString port = Scratch("no-such-tty");
    const QString adapter =
        QStringLiteral("The GPIB adapter port \"%1\" cannot be opened: No such file or directory.")
            .arg(port);
    const QString copy = Scratch("libgpib-copy.so");
    const QString shared = Scratch("shared.txt");
    const QString trace = Scratch("trace.txt");
    const QString lost = Scratch("no-such-folder/trace.txt");
    const QString folder = Scratch("");
    const auto both = [](const QString& sentence) {
      QString batch = sentence;
      batch[0] = batch[0].toLower();
      batch.chop(1);
      return std::make_pair(sentence, batch);
    };
    const auto row = [](const char* name, const QString& driver, const QString& adapter_port,
                        const QString& trace_file, const QString& results,
                        const QString& screenshot, StartFailureKind kind,
                        std::pair<QString, QString> texts) {
      QTest::newRow(name) << driver << adapter_port << trace_file << results << screenshot << kind
                          << texts.first << texts.second;
    };

    row("missing library", none, {}, trace, {}, {}, StartFailureKind::kNoDriver,
        {QLatin1Char('C') + load +
             QStringLiteral("\n\nTo try maskcheck without an analyzer, start it with --simulate."),
         QLatin1Char('c') + load +
             QStringLiteral(" (to try maskcheck without an analyzer, add --simulate)")});
    row("adapter port that does not exist", {}, port, trace, {}, {}, StartFailureKind::kNoDriver,
        both(adapter));
    // The window shows this in its message box and exits 1; a batch run
    // says it and exits 69.
    const QString held = QString::fromStdString(held_pty_->Path());
    row("adapter port that another program holds", {}, held, trace, {}, {},
        StartFailureKind::kNoDriver,
        both(
            QStringLiteral("The GPIB adapter port \"%1\" cannot be opened: port busy.").arg(held)));
    row("trace is the library", copy, {}, copy, {}, {}, StartFailureKind::kCannotWrite,
        both(QStringLiteral("The bus trace file \"%1\" is the GPIB driver library in use; choose "
                            "another file for the trace.")
                 .arg(copy)));
    row("results are the trace", kSim, {}, shared, shared, {}, StartFailureKind::kCannotWrite,
        both(QStringLiteral("The results file \"%1\" is the file \"%1\" that this run uses "
                            "otherwise; choose another file for the results.")
                 .arg(shared)));
    row("results are the library", copy, {}, {}, copy, {}, StartFailureKind::kCannotWrite,
        both(QStringLiteral("The results file \"%1\" is the file \"%1\" that this run uses "
                            "otherwise; choose another file for the results.")
                 .arg(copy)));
    row("screenshot is the trace", kSim, {}, trace, {}, trace, StartFailureKind::kCannotWrite,
        both(QStringLiteral("The screenshot file \"%1\" is the file \"%1\" that this run uses "
                            "otherwise; choose another file for the screenshot.")
                 .arg(trace)));
    row("driver without a screen", QStringLiteral(FAKE_GPIB), {}, trace, {}, Scratch("x.png"),
        StartFailureKind::kUsage,
        {QStringLiteral("The GPIB driver \"%1\" has no analyzer screen to take a screenshot of "
                        "(--screenshot needs --simulate).")
             .arg(QStringLiteral(FAKE_GPIB)),
         QStringLiteral("the GPIB driver has no analyzer screen to take a screenshot of "
                        "(--screenshot needs --simulate)")});
    row("unwritable trace", kSim, {}, lost, {}, {}, StartFailureKind::kCannotWrite,
        both(QStringLiteral("The bus trace file \"%1\" cannot be written: No such file or "
                            "directory.")
                 .arg(lost)));
    row("results file that cannot be opened", kSim, {}, trace, folder, {},
        StartFailureKind::kCannotWrite,
        both(QStringLiteral("The results file \"%1\" cannot be opened for appending: Is a "
                            "directory.")
                 .arg(folder)));
  }

  // Alike in both orders; the library is never written to, nothing is traced.
  void failures() {
    QFETCH(QString, driver);
    QFETCH(QString, adapter);
    QFETCH(QString, trace);
    QFETCH(QString, results);
    QFETCH(QString, screenshot);
    QFETCH(StartFailureKind, kind);
    QFETCH(QString, window);
    QFETCH(QString, batch);
    const std::string library_bytes = ReadFile(Scratch("libgpib-copy.so"));
    for (const StartOrder order : {StartOrder::kResultsFirst, StartOrder::kResultsLast}) {
      init();
      const ProgramOptions options{driver, trace, adapter, false, screenshot, {}};
      const auto started = StartStation(options, results, order);
      const auto* failure = std::get_if<StartFailure>(&started);
      QVERIFY(failure != nullptr);
      QCOMPARE(failure->kind, kind);
      QCOMPARE(failure->window_text, window);
      QCOMPARE(failure->batch_text, batch);
      QVERIFY(ReadFile(Scratch("libgpib-copy.so")) == library_bytes);
      // A clash is found before either file of it is made.
      QVERIFY(!QFile::exists(Scratch("shared.txt")));
    }
  }

  // Results of earlier runs named as the trace too: refused before the trace
  // could empty the file or a row could go into it, in both orders.
  void earlierResultsNamedAsTheTrace() {
    const QString shared = Scratch("shared.txt");
    const std::string earlier =
        maskcheck::CsvRecord(maskcheck::ResultsColumns()) + "earlier,row\r\n";
    for (const StartOrder order : {StartOrder::kResultsFirst, StartOrder::kResultsLast}) {
      init();
      {
        std::ofstream out(shared.toStdString(), std::ios::binary);
        out << earlier;
      }
      const ProgramOptions options{kSim, shared, {}, false, {}, {}};
      const auto started = StartStation(options, shared, order);
      const auto* failure = std::get_if<StartFailure>(&started);
      QVERIFY(failure != nullptr);
      QCOMPARE(failure->kind, StartFailureKind::kCannotWrite);
      QVERIFY(failure->window_text.startsWith(QStringLiteral("The results file")));
      QCOMPARE(ReadFile(shared), earlier);
    }
  }

  // Where two things are wrong, the batch run names the results file first
  // and never makes the trace; the window names the driver first.
  void firstFailureOfEachOrder() {
    const QString trace = Scratch("trace.txt");
    const ProgramOptions options{Scratch("libgpib-none.so"), trace, {}, false, {}, {}};
    const auto batch = StartStation(options, Scratch(""), StartOrder::kResultsFirst);
    QVERIFY(std::holds_alternative<StartFailure>(batch));
    QCOMPARE(std::get<StartFailure>(batch).kind, StartFailureKind::kCannotWrite);
    QVERIFY(std::get<StartFailure>(batch).batch_text.startsWith(QStringLiteral("the results")));
    QVERIFY(!QFile::exists(trace));
    const auto window = StartStation(options, Scratch(""), StartOrder::kResultsLast);
    QVERIFY(std::holds_alternative<StartFailure>(window));
    QCOMPARE(std::get<StartFailure>(window).kind, StartFailureKind::kNoDriver);

    // The screen before the trace in the window, after it in the batch run.
    const ProgramOptions two{
        QStringLiteral(FAKE_GPIB), QStringLiteral(FAKE_GPIB), {}, false, Scratch("x.png"), {}};
    QCOMPARE(std::get<StartFailure>(StartStation(two, {}, StartOrder::kResultsLast)).kind,
             StartFailureKind::kUsage);
    QCOMPARE(std::get<StartFailure>(StartStation(two, {}, StartOrder::kResultsFirst)).kind,
             StartFailureKind::kCannotWrite);
  }

  // Everything opened, and nothing sent: the trace stays empty.
  void success() {
    const QString trace = Scratch("trace.txt");
    const QString results = Scratch("results.csv");
    for (const StartOrder order : {StartOrder::kResultsFirst, StartOrder::kResultsLast}) {
      init();
      const ProgramOptions options{kSim, trace, {}, false, Scratch("x.png"), {}};
      auto started = StartStation(options, results, order);
      auto* station = std::get_if<Station>(&started);
      QVERIFY(station != nullptr);
      QVERIFY(station->driver != nullptr);
      QVERIFY(station->library == station->driver.get());
      QVERIFY(station->snapshot != nullptr);
      QVERIFY(station->trace.is_open());
      QVERIFY(station->results != nullptr);
      QVERIFY(QFile::exists(trace));
      QCOMPARE(ReadFile(trace), std::string());
    }
  }

  // The picture must not overwrite a file the run uses, even one that the
  // run is yet to make (the trace).
  void fileClashes() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString lib = dir.filePath(QStringLiteral("libgpib-sim.so"));
    QFile file(lib);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString link = dir.filePath(QStringLiteral("link.so"));
    QVERIFY(QFile::link(lib, link));
    const QString trace = dir.filePath(QStringLiteral("trace.txt"));  // not made yet
    const QString shot = dir.filePath(QStringLiteral("screen.png"));
    QVERIFY(maskcheck::ScreenshotFileClash(link, {lib, trace}).contains(lib));
    QVERIFY(maskcheck::ScreenshotFileClash(dir.path() + QStringLiteral("/./trace.txt"),
                                           {QString(), lib, trace})
                .contains(QStringLiteral("choose another file for the screenshot")));
    QCOMPARE(maskcheck::ScreenshotFileClash(shot, {lib, trace, QString()}), QString());
    QCOMPARE(maskcheck::ScreenshotFileClash(QString(), {lib}), QString());
  }

 private:
  std::unique_ptr<maskcheck::testing::QuietPty> held_pty_;
  std::unique_ptr<maskcheck::testing::HeldPort> holder_;
};

QTEST_MAIN(StationStartTest)
#include "station_start_test.moc"
