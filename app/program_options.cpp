// Command-line options of maskcheck.
#include "program_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#include "bus/driver_library.h"
#include "paths/path_bytes.h"

namespace maskcheck {

namespace {

const char* const kSimulate = "simulate";
const char* const kDriver = "driver";
const char* const kTrace = "trace";
const char* const kAdapter = "adapter";
const char* const kNoScreen = "no-screen";
const char* const kScreenshot = "screenshot";
const char* const kDut = "dut";

}  // namespace

void AddProgramOptions(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "Checks a WLAN transmitter's spectrum against the IEEE 802.11a/b transmit mask\n"
      "with a spectrum analyzer at GPIB address 8 on board 0."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption(QCommandLineOption(
      QString::fromLatin1(kSimulate),
      QStringLiteral("Use the simulated analyzer (%1 beside the program) instead of a GPIB bus.")
          .arg(QString::fromLatin1(kSimulatedDriverFile))));
  parser.addOption(QCommandLineOption(
      QString::fromLatin1(kDriver),
      QStringLiteral("Load the NI-488.2 compatible driver library <path> (default: %1).")
          .arg(QString::fromLatin1(kDefaultDriverLibrary)),
      QStringLiteral("path")));
  parser.addOption(QCommandLineOption(
      QString::fromLatin1(kAdapter),
      QStringLiteral("Use the Prologix-style GPIB adapter at <port>: a serial device such as "
                     "/dev/ttyUSB0 (/dev/ttyACM0@57600 for another speed), or HOST[:PORT] of an "
                     "Ethernet adapter (port 1234 by default)."),
      QStringLiteral("port")));
  parser.addOption(QCommandLineOption(
      QStringLiteral("list-adapters"),
      QStringLiteral("List the serial ports where a GPIB adapter answers, and exit.")));
  parser.addOption(QCommandLineOption(QString::fromLatin1(kTrace),
                                      QStringLiteral("Write a trace of every bus call to <file>."),
                                      QStringLiteral("file")));
  parser.addOption(
      QCommandLineOption(QString::fromLatin1(kNoScreen),
                         QStringLiteral("Keep the simulated analyzer's screen window closed.")));
  parser.addOption(QCommandLineOption(
      QString::fromLatin1(kScreenshot),
      QStringLiteral("After each run, write the simulated analyzer's screen to <file> (PNG)."),
      QStringLiteral("file")));
  parser.addOption(QCommandLineOption(
      QString::fromLatin1(kDut),
      QStringLiteral("Name the transmitter under test <text> in the results file's dut column."),
      QStringLiteral("text")));
}

std::optional<ProgramOptions> ReadProgramOptions(const QCommandLineParser& parser,
                                                 const QString& application_dir, QString& error) {
  const bool simulate = parser.isSet(QString::fromLatin1(kSimulate));
  const bool driver = parser.isSet(QString::fromLatin1(kDriver));
  if (simulate && driver) {
    error = QStringLiteral("--simulate and --driver cannot be used together.");
    return std::nullopt;
  }
  const bool adapter = parser.isSet(QString::fromLatin1(kAdapter));
  if (adapter && (simulate || driver)) {
    error = QStringLiteral("--adapter cannot be used with --simulate or --driver.");
    return std::nullopt;
  }
  ProgramOptions options;
  if (adapter) {
    options.adapter_port = parser.value(QString::fromLatin1(kAdapter));
    if (options.adapter_port.isEmpty()) {
      error = QStringLiteral("--adapter needs the serial device or HOST:PORT of the adapter.");
      return std::nullopt;
    }
  } else if (simulate) {
    options.driver_library =
        QDir(application_dir).filePath(QString::fromLatin1(kSimulatedDriverFile));
  } else if (driver) {
    options.driver_library = parser.value(QString::fromLatin1(kDriver));
    if (options.driver_library.isEmpty()) {
      error = QStringLiteral("--driver needs the path of a driver library.");
      return std::nullopt;
    }
    // The loader searches a bare name on the library path only; a file of
    // that name here is meant.
    if (!options.driver_library.contains(QLatin1Char('/')) &&
        QFileInfo(options.driver_library).isFile()) {
      options.driver_library.prepend(QStringLiteral("./"));
    }
  } else {
    options.driver_library = QString::fromLatin1(kDefaultDriverLibrary);
  }
  options.trace_file = parser.value(QString::fromLatin1(kTrace));
  if (parser.isSet(QString::fromLatin1(kTrace)) && options.trace_file.isEmpty()) {
    error = QStringLiteral("--trace needs the name of a file.");
    return std::nullopt;
  }
  options.no_screen = parser.isSet(QString::fromLatin1(kNoScreen));
  options.screenshot_file = parser.value(QString::fromLatin1(kScreenshot));
  if (parser.isSet(QString::fromLatin1(kScreenshot)) && options.screenshot_file.isEmpty()) {
    error = QStringLiteral("--screenshot needs the name of a file.");
    return std::nullopt;
  }
  options.dut = parser.value(QString::fromLatin1(kDut));
  return options;
}

bool NamesTheSameFile(const QString& a, const QString& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(LocalBytes(a), LocalBytes(b), ec) && !ec) {
    return true;
  }
  const auto path = [](const QString& f) {
    return QDir::cleanPath(QFileInfo(f).absoluteFilePath());
  };
  return path(a) == path(b);
}

QString OutputFileClash(const QString& what, const QString& file, const QStringList& others) {
  for (const QString& other : others) {
    if (!file.isEmpty() && !other.isEmpty() && NamesTheSameFile(file, other)) {
      return QStringLiteral(
                 "The %1 file \"%2\" is the file \"%3\" that this run uses otherwise; choose "
                 "another file for the %1.")
          .arg(what, file, other);
    }
  }
  return {};
}

}  // namespace maskcheck
