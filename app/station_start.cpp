// The shared start-up of the window and the batch run, step by step; each
// step either fills in the station or says why the program cannot go on.
#include "station_start.h"

#include <QFile>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bus/adapter_port.h"
#include "bus/prologix_driver.h"
#include "cli/batch_signals.h"
#include "paths/path_bytes.h"
#include "results/output_fd.h"
#include "results_option.h"

namespace maskcheck {

namespace {

using Failure = std::optional<StartFailure>;

std::string FileName(const QString& path) {
  return LocalBytes(path);
}

bool Interrupted() {
  return InterruptSignal() != 0;
}

QString Capitalized(QString text) {
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

// One of our own sentences, worded for each mode by BatchWording.
StartFailure Refusal(StartFailureKind kind, const QString& sentence) {
  return {kind, sentence, BatchWording(sentence)};
}

QString LibraryFile(const Station& station) {
  return station.library != nullptr
             ? DecodeLocal(QByteArray::fromStdString(station.library->LoadedFile()))
             : QString();
}

// The adapter of --adapter, checked to answer, or the driver library.
Failure OpenDriver(const ProgramOptions& options, Station& station) {
  if (!options.adapter_port.isEmpty()) {
    try {
      const std::string port = FileName(options.adapter_port);
      auto adapter = PrologixDriver::Connect(port);
      station.adapter_version = QString::fromLocal8Bit(adapter->Version().c_str());
      const AdapterPort where = ParseAdapterPort(port);
      if (where.default_tcp_port) {
        station.adapter_notice =
            QStringLiteral(
                "no TCP port given for the GPIB adapter \"%1\": using %2 "
                "(GPIB-ETHERNET)")
                .arg(options.adapter_port, QString::fromLatin1(kDefaultAdapterTcpPort));
      }
      station.driver = std::move(adapter);
      return std::nullopt;
    } catch (const AdapterError& e) {
      // The adapter's own sentence, worded for each mode.
      return Refusal(StartFailureKind::kNoDriver, QString::fromLocal8Bit(e.what()));
    }
  }
  const std::string name = FileName(options.driver_library);
  try {
    std::unique_ptr<DriverLibrary> loaded = DriverLibrary::Load(name);
    station.library = loaded.get();
    station.driver = std::move(loaded);
    return std::nullopt;
  } catch (const DriverLoadError& e) {
    const std::string reason = e.what();
    QString window = Capitalized(QString::fromLocal8Bit(reason));
    QString batch = QString::fromLocal8Bit(reason);
    if (reason.find(name) == std::string::npos) {
      window = QStringLiteral("The GPIB driver library \"%1\" could not be loaded: %2")
                   .arg(options.driver_library, window);
      batch = QStringLiteral("the GPIB driver library \"%1\" could not be loaded: %2")
                  .arg(options.driver_library, batch);
    }
    return StartFailure{
        StartFailureKind::kNoDriver,
        window +
            QStringLiteral("\n\nTo try maskcheck without an analyzer, start it with --simulate."),
        batch + QStringLiteral(" (to try maskcheck without an analyzer, add --simulate)")};
  }
}

// Only the simulated analyzer's library has a screen; an adapter has none.
// The screenshot must not go into any other file of the run.
Failure FindScreen(const ProgramOptions& options, const QString& results_file, Station& station) {
  station.snapshot = station.library != nullptr ? FindScreenSnapshot(*station.library) : nullptr;
  if (options.screenshot_file.isEmpty()) return std::nullopt;
  if (station.snapshot == nullptr) {
    // The window names the driver, the batch line does not.
    const QString sentence = QStringLiteral(
        "The GPIB driver%1 has no analyzer screen to take a screenshot of (--screenshot needs "
        "--simulate).");
    const QString& driver =
        station.library != nullptr ? options.driver_library : options.adapter_port;
    return StartFailure{StartFailureKind::kUsage,
                        sentence.arg(QStringLiteral(" \"%1\"").arg(driver)),
                        BatchWording(sentence.arg(QString()))};
  }
  const QString clash = ScreenshotFileClash(
      options.screenshot_file,
      {LibraryFile(station), options.trace_file, results_file, options.adapter_port});
  if (!clash.isEmpty()) return Refusal(StartFailureKind::kCannotWrite, clash);
  if (IsPipeWithoutReader(FileName(options.screenshot_file))) {
    return Refusal(StartFailureKind::kCannotWrite,
                   QStringLiteral("The screenshot file \"%1\" cannot be written: %2.")
                       .arg(options.screenshot_file, QString::fromLatin1(kNoReader)));
  }
  return std::nullopt;
}

// Opening the trace truncates its file: never the library just loaded, nor
// the adapter's serial port, which would get the trace as commands.
Failure CheckTraceFile(const ProgramOptions& options, const Station& station) {
  const QString& trace = options.trace_file;
  auto clash = [&trace](const QString& other) {
    return !trace.isEmpty() && !other.isEmpty() && NamesTheSameFile(trace, other);
  };
  if (clash(LibraryFile(station))) {
    return Refusal(StartFailureKind::kCannotWrite,
                   QStringLiteral("The bus trace file \"%1\" is the GPIB driver library in use; "
                                  "choose another file for the trace.")
                       .arg(trace));
  }
  if (clash(options.adapter_port)) {
    return Refusal(StartFailureKind::kCannotWrite,
                   QStringLiteral("The bus trace file \"%1\" is the GPIB adapter's port; "
                                  "choose another file for the trace.")
                       .arg(trace));
  }
  return std::nullopt;
}

Failure CheckResultsFile(const ProgramOptions& options, const QString& results_file,
                         const Station& station) {
  // A library given as a path is known before it is loaded: the clash is
  // found before the results file is opened and its first line looked at.
  const QString library_path =
      options.driver_library.contains(QLatin1Char('/')) ? options.driver_library : QString();
  const QString clash = ResultsFileClash(
      results_file, {options.trace_file, options.adapter_port, LibraryFile(station), library_path});
  if (!clash.isEmpty()) return Refusal(StartFailureKind::kCannotWrite, clash);
  return std::nullopt;
}

Failure OpenTrace(const ProgramOptions& options, Station& station) {
  if (options.trace_file.isEmpty()) return std::nullopt;
  std::string why;
  if (!station.trace.Open(FileName(options.trace_file), Interrupted, why)) {
    return Refusal(StartFailureKind::kCannotWrite,
                   QStringLiteral("The bus trace file \"%1\" cannot be written: %2.")
                       .arg(options.trace_file, QString::fromLocal8Bit(why)));
  }
  return std::nullopt;
}

Failure OpenResults(const ProgramOptions& options, const QString& results_file, Station& station) {
  if (results_file.isEmpty()) return std::nullopt;
  IgnoreWriteSignals();  // a results pipe whose reader went away
  QString shown;
  station.results = OpenResultsFile(
      results_file, [&shown](const QString& text) { shown = text; },
      ResultsFileOptions{options.dut.toStdString(), Interrupted});
  if (!station.results) return Refusal(StartFailureKind::kCannotWrite, shown);
  return std::nullopt;
}

}  // namespace

QString BatchWording(QString sentence) {
  if (!sentence.isEmpty()) sentence[0] = sentence[0].toLower();
  if (sentence.endsWith(QLatin1Char('.'))) sentence.chop(1);
  return sentence;
}

std::variant<Station, StartFailure> StartStation(const ProgramOptions& options,
                                                 const QString& results_file, StartOrder order) {
  Station station;
  using Step = std::function<Failure()>;
  const Step driver = [&] { return OpenDriver(options, station); };
  const Step screen = [&] { return FindScreen(options, results_file, station); };
  const Step trace_clash = [&] { return CheckTraceFile(options, station); };
  const Step results_clash = [&] { return CheckResultsFile(options, results_file, station); };
  const Step trace = [&] { return OpenTrace(options, station); };
  const Step results = [&] { return OpenResults(options, results_file, station); };
  // Every clash is ruled out before the file it concerns is opened, so
  // neither the trace nor the results ever land in the other's file, the
  // library or the adapter's port. The batch run opens the results before
  // the driver is loaded: its first clash check sees the trace and the port,
  // the second, once the driver is there, the library too (opening a file
  // for appending writes nothing into one that already holds data).
  const std::vector<Step> steps =
      order == StartOrder::kResultsFirst
          ? std::vector<Step>{results_clash, results, driver, trace_clash,
                              results_clash, screen,  trace}
          : std::vector<Step>{driver, screen, trace_clash, results_clash, trace, results};
  for (const Step& step : steps) {
    if (Failure failure = step()) return std::move(*failure);
  }
  return station;
}

}  // namespace maskcheck
