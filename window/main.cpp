// maskcheck: loads the GPIB driver or opens the GPIB adapter, registers the
// thread with it and shows the main window until it is closed (with the
// simulated analyzer's screen beside it when the driver has one); with
// --batch, one run without it.
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QString>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>

#include "batch_main.h"
#include "batch_options.h"
#include "batch_signals.h"
#include "bus/driver_library.h"
#include "bus/gpib_device.h"
#include "bus/prologix_driver.h"
#include "form1.h"
#include "measurement/clock.h"
#include "program_options.h"
#include "results_option.h"
#include "screen_attach.h"

namespace {

using maskcheck::ProgramOptions;

void PrintError(const QString& text) {
  std::fprintf(stderr, "maskcheck: %s\n", text.toLocal8Bit().constData());
}

void ShowCritical(const QString& text) {
  PrintError(text);
  QMessageBox::critical(nullptr, QCoreApplication::applicationName(), text);
}

// Qt's own -platform option, or an environment that names a display.
bool DisplayAvailable(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0 ||
        std::strncmp(argv[i], "-platform=", 10) == 0) {
      return true;
    }
  }
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
         !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The adapter of --adapter, checked to answer; none, after a critical
// message naming the port, when it does not.
std::unique_ptr<maskcheck::GpibDriver> ConnectAdapter(const QString& port) {
  try {
    return maskcheck::PrologixDriver::Connect(QFile::encodeName(port).toStdString());
  } catch (const maskcheck::AdapterError& e) {
    ShowCritical(QString::fromLocal8Bit(e.what()));
    return nullptr;
  }
}

// --help, --version and unknown options end the program inside process().
std::optional<ProgramOptions> ProcessCommandLine(const QCoreApplication& app,
                                                 QString& results_file) {
  QCommandLineParser parser;
  maskcheck::AddProgramOptions(parser);
  maskcheck::AddResultsOption(parser);
  maskcheck::AddBatchSwitch(parser);
  parser.process(app);
  QString error;
  auto options =
      maskcheck::ReadProgramOptions(parser, QCoreApplication::applicationDirPath(), error);
  const std::optional<QString> results =
      options ? maskcheck::ResultsPathOf(parser, error) : std::nullopt;
  if (!results) {
    PrintError(error);
    return std::nullopt;
  }
  results_file = *results;
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName(QStringLiteral("maskcheck"));
  QCoreApplication::setApplicationVersion(QStringLiteral(MASKCHECK_VERSION));
  if (maskcheck::WantsBatch(argc, argv)) return maskcheck::BatchMain(argc, argv);

  // Without a display Qt would abort; answer --help and --version anyway
  // and say plainly what is missing.
  if (!DisplayAvailable(argc, argv)) {
    QCoreApplication app(argc, argv);
    QString results_file;
    if (!ProcessCommandLine(app, results_file)) return 1;
    PrintError(QStringLiteral(
        "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)."));
    return 1;
  }

  QApplication app(argc, argv);
  QString results_file;
  const std::optional<ProgramOptions> options = ProcessCommandLine(app, results_file);
  if (!options) return 1;

  std::unique_ptr<maskcheck::GpibDriver> driver;
  const maskcheck::DriverLibrary* library = nullptr;  // when the driver is a library
  if (!options->adapter_port.isEmpty()) {
    driver = ConnectAdapter(options->adapter_port);
    if (!driver) return 1;
  }
  try {
    if (!driver) {
      auto loaded =
          maskcheck::DriverLibrary::Load(QFile::encodeName(options->driver_library).toStdString());
      library = loaded.get();
      driver = std::move(loaded);
    }
  } catch (const maskcheck::DriverLoadError& e) {
    QString reason = QString::fromLocal8Bit(e.what());
    if (!reason.isEmpty()) reason[0] = reason[0].toUpper();
    if (!reason.contains(options->driver_library)) {
      reason = QStringLiteral("The GPIB driver library \"%1\" could not be loaded: %2")
                   .arg(options->driver_library, reason);
    }
    ShowCritical(
        reason +
        QStringLiteral("\n\nTo try maskcheck without an analyzer, start it with --simulate."));
    return 1;
  }

  // Only the simulated analyzer's library has a screen; an adapter has none.
  const maskcheck::ScreenSnapshotFn snapshot =
      library != nullptr ? maskcheck::FindScreenSnapshot(*library) : nullptr;
  if (snapshot == nullptr && !options->screenshot_file.isEmpty()) {
    ShowCritical(QStringLiteral("The GPIB driver \"%1\" has no analyzer screen to take a "
                                "screenshot of (--screenshot needs --simulate).")
                     .arg(library != nullptr ? options->driver_library : options->adapter_port));
    return 1;
  }
  const QString screenshot_clash = maskcheck::ScreenshotFileClash(
      options->screenshot_file,
      {library != nullptr ? QFile::decodeName(library->LoadedFile().c_str()) : QString(),
       options->trace_file, results_file, options->adapter_port});
  if (!screenshot_clash.isEmpty()) {
    ShowCritical(screenshot_clash);
    return 1;
  }

  std::ofstream trace;
  // Opening the trace truncates its file: never the library just loaded.
  if (library != nullptr && !options->trace_file.isEmpty() &&
      maskcheck::NamesTheSameFile(options->trace_file,
                                  QFile::decodeName(library->LoadedFile().c_str()))) {
    ShowCritical(QStringLiteral("The bus trace file \"%1\" is the GPIB driver library in use; "
                                "choose another file for the trace.")
                     .arg(options->trace_file));
    return 1;
  }
  // Nor the adapter's serial port, which would get the trace as commands.
  if (!options->adapter_port.isEmpty() && !options->trace_file.isEmpty() &&
      maskcheck::NamesTheSameFile(options->trace_file, options->adapter_port)) {
    ShowCritical(QStringLiteral("The bus trace file \"%1\" is the GPIB adapter's port; "
                                "choose another file for the trace.")
                     .arg(options->trace_file));
    return 1;
  }
  if (!options->trace_file.isEmpty()) {
    trace.open(QFile::encodeName(options->trace_file).toStdString(),
               std::ios::out | std::ios::trunc);
    if (!trace) {
      ShowCritical(
          QStringLiteral("The bus trace file \"%1\" cannot be written.").arg(options->trace_file));
      return 1;
    }
  }

  std::unique_ptr<maskcheck::ResultsFile> results;
  if (!results_file.isEmpty()) {
    const QString clash = maskcheck::ResultsFileClash(
        results_file,
        {options->trace_file, options->adapter_port,
         library != nullptr ? QFile::decodeName(library->LoadedFile().c_str()) : QString()});
    if (!clash.isEmpty()) {
      ShowCritical(clash);
      return 1;
    }
    maskcheck::IgnoreWriteSignals();  // a results pipe whose reader went away
    results = maskcheck::OpenResultsFile(results_file, ShowCritical);
    if (!results) return 1;
  }

  // The program's one device, alive until the program ends.
  maskcheck::GpibDevice device(*driver, trace.is_open() ? &trace : nullptr);
  if (!device.RegisterThread(
          [](const std::string& text) { ShowCritical(QString::fromStdString(text)); })) {
    return 1;
  }

  maskcheck::SystemClock clock;
  maskcheck::Form1 window(device, clock);
  window.SetResultsFile(results.get());
  window.show();
  const auto screen = maskcheck::AttachScreen(snapshot, *options, window);
  return app.exec();
}
