// --results in the window: a row a pass with the settings the pass ran with,
// a write that fails reported once after the run, and a file that cannot be
// opened reported before the window starts.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/results_option.h"
#include "results/csv_text.h"
#include "results/results_file.h"
#include "results/results_row.h"
#include "sim_station.h"
#include "support/bus_trace.h"

using maskcheck::testing::DuringRun;
using maskcheck::testing::SimStation;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

QStringList Rows(const std::string& text) {
  QStringList rows = QString::fromStdString(text).split(QStringLiteral("\r\n"));
  if (!rows.isEmpty() && rows.back().isEmpty()) rows.removeLast();
  return rows;
}

// The texts of the message boxes shown while it lives, each closed at once.
class MessageWatcher : public QObject {
 public:
  explicit MessageWatcher(std::function<void()> on_shown = {}) : on_shown_(std::move(on_shown)) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      if (on_shown_) on_shown_();
      texts.push_back(box->text());
      box->done(QMessageBox::Ok);
    });
    timer_.start(5);
  }
  QStringList texts;

 private:
  QTimer timer_;
  std::function<void()> on_shown_;
};

const QString kDir =
    QDir::tempPath() + QStringLiteral("/maskcheck-results-window-%1-").arg(::getpid());

}  // namespace

class ResultsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { std::signal(SIGPIPE, SIG_IGN); }
  void init() {
    try {
      station_ = std::make_unique<SimStation>(maskcheck::DriverLibrary::Load(GPIBSIM_LIBRARY));
    } catch (const maskcheck::DriverLoadError& e) {
      QFAIL(e.what());
    }
    QVERIFY(station_->session.RegisterThread() == std::nullopt);
    station_->form.show();
    QVERIFY(QTest::qWaitForWindowActive(&station_->form));
  }
  void cleanup() { station_.reset(); }

  // Edits made inside the first pass's wait: the trace calculation counts
  // from the next pass, the centre frequency was sent by the setup already.
  void rowOfEachPass() {
    SimStation& b = *station_;
    const std::string path = (kDir + QStringLiteral("rows.csv")).toStdString();
    ::unlink(path.c_str());
    std::string error;
    auto file = maskcheck::ResultsFile::Open(path, error);
    QVERIFY2(file, error.c_str());
    b.form.SetResultsFile(file.get());
    b.Type("traceCalcCombo", "Average");
    b.Type("passesEdit", "2");
    DuringRun edit(
        [&] {
          const auto writes = maskcheck::testing::Writes(b.trace.str());
          return std::count(writes.begin(), writes.end(), "OPR 256") == 1;
        },
        [&] {
          b.Type("traceCalcCombo", "Max Hold");
          b.Type("centerFrequencyEdit", "5100");
        });
    b.ClickStart();
    QVERIFY(edit.Done());
    QVERIFY(b.Log().endsWith(QStringLiteral(" 1 times        Pass\n 2 times        Pass\n")));

    const QStringList rows = Rows(ReadFile(path));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0] + QStringLiteral("\r\n"),
             QString::fromStdString(maskcheck::CsvRecord(maskcheck::ResultsColumns())));
    // Both rows of the run carry its id; no --dut, so an empty dut.
    // The run's id, then the mask and its channel, the last columns.
    const QString run = rows[1].section(QLatin1Char(','), -3, -3);
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(run).hasMatch(),
             qPrintable(rows[1]));
    const QString tail1 =
        QStringLiteral(",802.11a,1,5005,80,10,30,100,30,Posi,Average,3,Peak,1,2,Pass,,,") + run +
        QStringLiteral(",11a,5 GHz 1");
    const QString tail2 =
        QStringLiteral(",802.11a,1,5005,80,10,30,100,30,Posi,Max Hold,3,Peak,2,2,Pass,,,") + run +
        QStringLiteral(",11a,5 GHz 1");
    QVERIFY2(rows[1].endsWith(tail1), qPrintable(rows[1]));
    QVERIFY2(rows[2].endsWith(tail2), qPrintable(rows[2]));
    QCOMPARE(rows[1].size(), 29 + tail1.size());

    // A second run appends to the same file, without a second header.
    b.Type("passesEdit", "1");
    b.ClickStart();
    const QStringList after = Rows(ReadFile(path));
    QCOMPARE(after.size(), 4);
    QVERIFY(after[3].section(QLatin1Char(','), -1) != run);
  }

  // The file's reader went away (a pipe): both rows fail, one message says
  // so once the run has ended, and the run itself ended as always.
  void writeFailureReportedOnceAfterRun() {
    SimStation& b = *station_;
    int fds[2];
    QCOMPARE(::pipe(fds), 0);
    std::string error;
    auto file = maskcheck::ResultsFile::Open("/dev/fd/" + std::to_string(fds[1]), error);
    QVERIFY2(file, error.c_str());
    ::close(fds[0]);
    ::close(fds[1]);
    b.form.SetResultsFile(file.get());
    b.Type("passesEdit", "2");

    bool run_over_when_shown = false;
    MessageWatcher watcher([&] {
      const auto lines = maskcheck::testing::ParseTrace(b.trace.str());
      run_over_when_shown = !lines.empty() && lines.back().call == "ibonl" &&
                            lines.back().args == "0 0" && b.Find("startButton")->isEnabled();
    });
    b.ClickStart();
    QCOMPARE(watcher.texts.size(), 1);
    QVERIFY(run_over_when_shown);
    QVERIFY2(watcher.texts[0].startsWith(QStringLiteral("The row of pass 1 (and of any later pass "
                                                        "of this run) could not be written")),
             qPrintable(watcher.texts[0]));
    QVERIFY2(watcher.texts[0].endsWith(QStringLiteral(": Broken pipe.")),
             qPrintable(watcher.texts[0]));
    QVERIFY(b.Log().endsWith(QStringLiteral(" 1 times        Pass\n 2 times        Pass\n")));
  }

  // Without a results file a run shows no message.
  void noResultsFileNoMessage() {
    SimStation& b = *station_;
    MessageWatcher watcher;
    b.ClickStart();
    QVERIFY(b.Log().endsWith(QStringLiteral(" 1 times        Pass\n")));
    QCOMPARE(watcher.texts.size(), 0);
  }

  void openFailureIsShown_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder")
        << kDir + QStringLiteral("none/results.csv") << QStringLiteral("No such file or directory");
    QTest::newRow("a folder") << QDir::tempPath() << QStringLiteral("Is a directory");
  }
  void openFailureIsShown() {
    QFETCH(QString, path);
    QFETCH(QString, reason);
    QStringList shown;
    const auto file =
        maskcheck::OpenResultsFile(path, [&shown](const QString& text) { shown << text; });
    QVERIFY(!file);
    QCOMPARE(shown, QStringList{QStringLiteral("The results file \"%1\" cannot be opened for "
                                               "appending: %2.")
                                    .arg(path, reason)});
  }

  void clashWithAnotherFile() {
    const QString results = kDir + QStringLiteral("clash.csv");
    const QString other = kDir + QStringLiteral("other.txt");
    for (const QString& path : {results, other}) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(maskcheck::ResultsFileClash(results, {other, QString()}), QString());
    QCOMPARE(maskcheck::ResultsFileClash(results, {}), QString());
    QCOMPARE(maskcheck::ResultsFileClash(QString(), {other}), QString());
    const QString same = QDir::tempPath() + QStringLiteral("/./") + QFileInfo(results).fileName();
    QCOMPARE(maskcheck::ResultsFileClash(results, {other, QString(), same}),
             QStringLiteral("The results file \"%1\" is the file \"%2\" that this run uses "
                            "otherwise; choose another file for the results.")
                 .arg(results, same));
    QFile::remove(results);
    QFile::remove(other);
  }

  void openSuccessShowsNothing() {
    const QString path = kDir + QStringLiteral("ok.csv");
    QFile::remove(path);
    QStringList shown;
    const auto file =
        maskcheck::OpenResultsFile(path, [&shown](const QString& text) { shown << text; });
    QVERIFY(file);
    QVERIFY(shown.isEmpty());
    QCOMPARE(ReadFile(path.toStdString()), maskcheck::CsvRecord(maskcheck::ResultsColumns()));
  }

 private:
  std::unique_ptr<SimStation> station_;
};

QTEST_MAIN(ResultsWindowTest)
#include "results_window_test.moc"
