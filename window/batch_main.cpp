// BatchMain: command line, output files, driver, then the run Start makes
// with the console as log and the interrupt flag as the stop request.
#include "batch_main.h"

#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "batch_console.h"
#include "batch_exit.h"
#include "batch_options.h"
#include "batch_signals.h"
#include "bench_start.h"
#include "bus/gpib_device.h"
#include "measurement/clock.h"
#include "measurement/meas_sm.h"
#include "measurement/run_hooks.h"
#include "measurement/settings_edits.h"
#include "program_options.h"
#include "results/results_recorder.h"
#include "results_option.h"
#include "screen_picture.h"

namespace maskcheck {

namespace {

void PrintError(const std::string& text) {
  std::fprintf(stderr, "maskcheck: %s\n", text.c_str());
}

void PrintError(const QString& text) {
  PrintError(text.toLocal8Bit().toStdString());
}

// One line: what is wrong, and where the options are listed.
void PrintUsageError(QString text) {
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  PrintError(text + QStringLiteral(" (see maskcheck --batch --help)"));
}

std::string FileName(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// Everything the command line asks for.
struct BatchRequest {
  ProgramOptions program;
  SettingsEdits edits;
  QString results_file;
};

// The request, or no value when the program ends here: help and version
// exit at once, a usage error is printed.
std::optional<BatchRequest> ReadCommandLine() {
  QCommandLineParser parser;
  AddProgramOptions(parser);
  AddResultsOption(parser);
  AddBatchOptions(parser);
  if (!parser.parse(QCoreApplication::arguments())) {
    PrintUsageError(parser.errorText());
    return std::nullopt;
  }
  if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
  if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
  if (!parser.positionalArguments().isEmpty()) {
    PrintUsageError(
        QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().front()));
    return std::nullopt;
  }
  QString error;
  const std::optional<ProgramOptions> program =
      ReadProgramOptions(parser, QCoreApplication::applicationDirPath(), error);
  const std::optional<SettingsEdits> edits =
      program ? ReadBatchOptions(parser, error) : std::nullopt;
  const std::optional<QString> results = edits ? ResultsPathOf(parser, error) : std::nullopt;
  if (!results) {
    PrintUsageError(error);
    return std::nullopt;
  }
  return BatchRequest{*program, *edits, *results};
}

// The exit status that a failed start-up ends the batch run with.
int ExitStatusOf(StartFailureKind kind) {
  switch (kind) {
    case StartFailureKind::kUsage:
      return kExitUsage;
    case StartFailureKind::kNoDriver:
      return kExitNoDriver;
    case StartFailureKind::kCannotWrite:
      return kExitCantWrite;
  }
  return kExitCantWrite;
}

// --screenshot among the arguments, before they are parsed.
bool AsksForScreenshot(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 ||
        std::strncmp(argv[i], "--screenshot=", 13) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

int BatchMain(int argc, char** argv) {
  // A screenshot needs fonts, so a GUI application, on the offscreen
  // platform: still no display and no window.
  const bool screenshot = AsksForScreenshot(argc, argv);
  if (screenshot) qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::unique_ptr<QCoreApplication> app =
      screenshot ? std::make_unique<QGuiApplication>(argc, argv)
                 : std::make_unique<QCoreApplication>(argc, argv);
  const std::optional<BatchRequest> request = ReadCommandLine();
  if (!request) return kExitUsage;

  InstallInterruptHandlers();
  IgnoreWriteSignals();

  // The results file first, before any driver or bus call.
  auto started = StartBench(request->program, request->results_file, StartOrder::kResultsFirst);
  if (const auto* failure = std::get_if<StartFailure>(&started)) {
    PrintError(failure->batch_text);
    return ExitStatusOf(failure->kind);
  }
  Bench& bench = std::get<Bench>(started);
  if (!bench.adapter_notice.isEmpty()) PrintError(bench.adapter_notice);
  if (!bench.adapter_version.isEmpty()) {
    PrintError(QStringLiteral("GPIB adapter: %1").arg(bench.adapter_version));
  }
  const QString& screenshot_file = request->program.screenshot_file;
  std::optional<ScreenPicture> picture;
  if (!screenshot_file.isEmpty()) picture.emplace(bench.snapshot);

  GpibDevice device(*bench.driver, bench.trace.is_open() ? &bench.trace : nullptr);
  if (!device.RegisterThread([](const std::string& text) { PrintError(text); })) {
    return kExitNoDriver;
  }

  MaskSettings settings;
  ApplyEdits(settings, request->edits);

  BatchProgress progress(STDERR_FILENO, ::isatty(STDERR_FILENO) == 1);
  const bool log_on_terminal = ::isatty(STDOUT_FILENO) == 1;
  StreamLog log(STDOUT_FILENO, log_on_terminal, [&progress, log_on_terminal] {
    if (log_on_terminal) progress.Hide();
  });
  BatchTally tally;
  SystemClock clock;
  RunHooks hooks{
      clock,
      [] {},
      [] { return InterruptSignal() != 0; },
      [&progress](int pass, int passes) { progress.PassStarted(pass, passes); },
      [&tally](const PassOutcome& outcome) { tally.Count(outcome); },
  };
  std::optional<ResultsRecorder> recorder;
  if (bench.results) {
    recorder.emplace(*bench.results, settings);
    recorder->Attach(hooks);
  }
  if (picture) {
    hooks.pass_ended = [&picture, before = std::move(hooks.pass_ended)](const PassOutcome& o) {
      picture->PassEnded();
      if (before) before(o);
    };
  }

  // A signal that came before the run sends nothing at all.
  if (InterruptSignal() == 0) SetupAndMeasure(settings, device, log, hooks);
  progress.Hide();

  bool output_lost = false;
  if (recorder && !recorder->Failure().empty()) {
    PrintError(recorder->Failure());
    output_lost = true;
  }
  if (!log.Failure().empty()) {
    PrintError("the log could not be written to standard output: " + log.Failure());
    output_lost = true;
  }
  if (picture && !picture->Save(screenshot_file)) {
    PrintError("the screenshot file \"" + FileName(screenshot_file) + "\" cannot be written");
    output_lost = true;
  }
  if (device.TraceFailed()) {
    PrintError(
        std::string("the bus trace could not be written completely: it stops at the "
                    "first line that could not be written"));
    output_lost = true;
  }
  return BatchExitStatus(tally, output_lost, InterruptSignal());
}

}  // namespace maskcheck
