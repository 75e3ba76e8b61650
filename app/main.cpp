// maskcheck: loads the GPIB driver or opens the GPIB adapter, registers the
// thread with it and shows the main window until it is closed (with the
// simulated analyzer's screen beside it when the driver has one); with
// --batch, one run without it.
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMessageBox>
#include <QString>

#include <cstdio>
#include <cstring>
#include <optional>
#include <variant>

#include "adapter_list.h"
#include "batch_main.h"
#include "batch_options.h"
#include "cli/batch_signals.h"
#include "bench_start.h"
#include "gui/main_window.h"
#include "gui/screen_attach.h"
#include "measurement/clock.h"
#include "paths/path_bytes.h"
#include "program_options.h"
#include "results_option.h"
#include "session/run_session.h"
#include "sim_transmitter.h"
#include "std_fds.h"

namespace {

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

// --help, --version and unknown options end the program inside process().
std::optional<ProgramOptions> ProcessCommandLine(const QStringList& arguments,
                                                 QString& results_file) {
  QCommandLineParser parser;
  maskcheck::AddProgramOptions(parser);
  maskcheck::AddResultsOption(parser);
  maskcheck::AddBatchSwitch(parser);
  parser.process(arguments);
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
  maskcheck::OpenClosedStandardDescriptors();  // before any file takes 0, 1 or 2
  maskcheck::IgnoreWriteSignals();             // a dropped pipe or socket is a write error
  QCoreApplication::setApplicationName(QStringLiteral("maskcheck"));
  QCoreApplication::setApplicationVersion(QStringLiteral(MASKCHECK_VERSION));
  if (maskcheck::WantsAdapterList(argc, argv)) return maskcheck::ListAdaptersMain();
  if (maskcheck::WantsBatch(argc, argv)) return maskcheck::BatchMain(argc, argv);

  // Without a display Qt would abort; answer --help and --version anyway
  // and say plainly what is missing.
  if (!DisplayAvailable(argc, argv)) {
    QCoreApplication app(argc, argv);
    QString results_file;
    if (!ProcessCommandLine(maskcheck::ArgumentsAsGiven(argc, argv), results_file)) return 1;
    PrintError(QStringLiteral(
        "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)."));
    return 1;
  }

  QApplication app(argc, argv);
  QString results_file;
  const std::optional<ProgramOptions> options =
      ProcessCommandLine(maskcheck::ArgumentsAsGiven(argc, argv), results_file);
  if (!options) return 1;

  auto started = maskcheck::StartBench(*options, results_file, maskcheck::StartOrder::kResultsLast);
  if (const auto* failure = std::get_if<maskcheck::StartFailure>(&started)) {
    ShowCritical(failure->window_text);
    return 1;
  }
  maskcheck::Bench& bench = std::get<maskcheck::Bench>(started);
  if (!bench.adapter_notice.isEmpty()) PrintError(bench.adapter_notice);

  // The program's one session, alive until the program ends.
  maskcheck::SystemClock clock;
  maskcheck::RunSession session(*bench.driver, bench.trace.is_open() ? &bench.trace : nullptr,
                                bench.results.get(), clock);
  if (bench.library != nullptr) {
    if (const auto call = maskcheck::FindTransmitterCall(*bench.library)) {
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
  const auto screen = maskcheck::AttachScreen(
      bench.snapshot, {options->no_screen, options->screenshot_file}, window);
  return app.exec();
}
