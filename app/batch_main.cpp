// BatchMain: command line, output files, driver, registration, then the
// batch run (cli/) of the run session Start makes too.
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
#include <vector>

#include "analyzer/mask_listing.h"
#include "batch_options.h"
#include "bench_start.h"
#include "cli/batch_exit.h"
#include "cli/batch_run.h"
#include "cli/batch_signals.h"
#include "mask_options.h"
#include "measurement/clock.h"
#include "measurement/settings_edits.h"
#include "paths/path_bytes.h"
#include "program_options.h"
#include "quiet_qt.h"
#include "results_option.h"
#include "session/run_session.h"
#include "sim_transmitter.h"

namespace maskcheck {

namespace {

void PrintError(const std::string& text) {
  PrintBatchError(text);
}

void PrintError(const QString& text) {
  PrintError(LocalBytes(text));
}

// One line: what is wrong, and where the options are listed.
void PrintUsageError(QString text) {
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  PrintError(text + QStringLiteral(" (see maskcheck --batch --help)"));
}

// Everything the command line asks for.
struct BatchRequest {
  ProgramOptions program;
  SettingsEdits edits;
  QString results_file;
  MaskOptions masks;
};

// The request, or no value when the program ends here: help and version
// exit at once, a usage error is printed.
std::optional<BatchRequest> ReadCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  AddProgramOptions(parser);
  AddResultsOption(parser);
  AddBatchOptions(parser);
  AddMaskOptions(parser);
  if (!parser.parse(arguments)) {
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
  const std::optional<MaskOptions> masks = results ? ReadMaskOptions(parser, error) : std::nullopt;
  if (!masks) {
    PrintUsageError(error);
    return std::nullopt;
  }
  return BatchRequest{*program, *edits, *results, *masks};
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
  QuietRuntimeDirWarning();
  const std::unique_ptr<QCoreApplication> app =
      screenshot ? std::make_unique<QGuiApplication>(argc, argv)
                 : std::make_unique<QCoreApplication>(argc, argv);
  const std::optional<BatchRequest> request = ReadCommandLine(ArgumentsAsGiven(argc, argv));
  if (!request) return kExitUsage;
  if (request->masks.list_masks) {
    std::fputs(MaskListing().c_str(), stdout);
    return std::fflush(stdout) == 0 ? kExitAllPass : kExitError;
  }
  QString channel_error;
  const std::optional<std::vector<MaskSettings>> runs =
      ChannelRunSettings(request->edits, request->masks, channel_error);
  if (!runs) {
    PrintUsageError(channel_error);
    return kExitUsage;
  }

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

  SystemClock clock;
  RunSession session(*bench.driver, bench.trace.is_open() ? &bench.trace : nullptr,
                     bench.results.get(), clock);
  if (const std::optional<std::string> message = session.RegisterThread()) {
    PrintError(*message);
    return kExitNoDriver;
  }

  if (bench.library != nullptr) {
    if (const TransmitterCallFn call = FindTransmitterCall(*bench.library)) {
      session.SetBeforeRun([call](const MaskSettings& s) { ConfigureTransmitter(call, s); });
    }
  }
  // One run per channel, in order; the exit status over them all.
  int status = kExitAllPass;
  for (const MaskSettings& settings : *runs) {
    const int run_status =
        RunBatch(session, settings, bench.snapshot, request->program.screenshot_file);
    status = CombinedExitStatus(status, run_status);
    if (status > kExitError) break;  // interrupted
  }
  return status;
}

}  // namespace maskcheck
