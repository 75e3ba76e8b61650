// maskcheck: loads the GPIB driver or opens the GPIB adapter, registers the
// thread with it and shows the main window until it is closed (with the
// simulated analyzer's screen beside it when the driver has one); with
// --batch, one run without it.
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QString>

#include <cstdio>
#include <cstring>
#include <variant>

#include "adapter_list.h"
#include "batch_main.h"
#include "cli/batch_signals.h"
#include "command_line.h"
#include "gui/main_window.h"
#include "gui/screen_attach.h"
#include "measurement/clock.h"
#include "paths/path_bytes.h"
#include "session/run_session.h"
#include "sim_transmitter.h"
#include "station_start.h"
#include "std_fds.h"

namespace {

using maskcheck::CommandLine;
using maskcheck::Ending;
using maskcheck::ProgramOptions;

void PrintError(const QString& text) {
  std::fprintf(stderr, "maskcheck: %s\n", maskcheck::LocalBytes(text).c_str());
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

}  // namespace

int main(int argc, char** argv) {
  maskcheck::OpenClosedStandardDescriptors();  // before any file takes 0, 1 or 2
  maskcheck::IgnoreWriteSignals();             // a dropped pipe or socket is a write error
  QCoreApplication::setApplicationName(QStringLiteral("maskcheck"));
  QCoreApplication::setApplicationVersion(QStringLiteral(MASKCHECK_VERSION));
  // The mode chooses the application object, so it is read from the
  // arguments as given; the options once the application took its own.
  const maskcheck::ModeRequest request =
      maskcheck::RequestedMode(maskcheck::ArgumentsAsGiven(argc, argv));
  if (request.mode == maskcheck::Mode::kBatch) {
    return maskcheck::BatchMain(argc, argv, request.screenshot);
  }
  const auto read = [](const QStringList& arguments) {
    return maskcheck::ReadCommandLine(arguments, QCoreApplication::applicationDirPath());
  };
  if (request.mode == maskcheck::Mode::kListAdapters) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = maskcheck::ArgumentsAsGiven(argc, argv);
    const CommandLine line = read(arguments);
    if (line.ending != Ending::kNone) return maskcheck::ShowEnding(line, arguments);
    return maskcheck::ListAdaptersMain();
  }

  // Without a display Qt would abort; answer --help and --version anyway
  // and say plainly what is missing.
  if (!DisplayAvailable(argc, argv)) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = maskcheck::ArgumentsAsGiven(argc, argv);
    const CommandLine line = read(arguments);
    if (line.ending != Ending::kNone) return maskcheck::ShowEnding(line, arguments);
    PrintError(QStringLiteral(
        "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)."));
    return 1;
  }

  QApplication app(argc, argv);
  const QStringList arguments = maskcheck::ArgumentsAsGiven(argc, argv);
  const CommandLine line = read(arguments);
  if (line.ending != Ending::kNone) return maskcheck::ShowEnding(line, arguments);
  const ProgramOptions& options = line.program;
  const QString& results_file = line.results_file;

  auto started =
      maskcheck::StartStation(options, results_file, maskcheck::StartOrder::kResultsLast);
  if (const auto* failure = std::get_if<maskcheck::StartFailure>(&started)) {
    ShowCritical(failure->window_text);
    return 1;
  }
  maskcheck::Station& station = std::get<maskcheck::Station>(started);
  if (!station.adapter_notice.isEmpty()) PrintError(station.adapter_notice);

  // The program's one session, alive until the program ends.
  maskcheck::SystemClock clock;
  maskcheck::RunSession session(*station.driver, station.trace.is_open() ? &station.trace : nullptr,
                                station.results.get(), clock);
  if (station.library != nullptr) {
    if (const auto call = maskcheck::FindTransmitterCall(*station.library)) {
      session.SetBeforeRun(
          [call](const maskcheck::MaskSettings& s) { maskcheck::ConfigureTransmitter(call, s); });
    }
  }
  if (const auto message = session.RegisterThread()) {
    ShowCritical(QString::fromStdString(*message));
    return 1;
  }

  maskcheck::MainWindow window(session);
  window.show();
  const auto screen = maskcheck::AttachScreen(station.snapshot,
                                              {options.no_screen, options.screenshot_file}, window);
  return app.exec();
}
