// BatchMain: the command line (read by command_line.h), output files, driver, registration, then
// the batch run (cli/) of the run session Start makes too.
#include "batch_main.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analyzer/mask_listing.h"
#include "cli/batch_exit.h"
#include "cli/batch_run.h"
#include "cli/batch_signals.h"
#include "command_line.h"
#include "measurement/clock.h"
#include "measurement/settings_edits.h"
#include "paths/path_bytes.h"
#include "quiet_qt.h"
#include "session/run_session.h"
#include "sim_transmitter.h"
#include "station_start.h"

namespace maskcheck {

namespace {

void PrintError(const std::string& text) {
  PrintBatchError(text);
}

void PrintError(const QString& text) {
  PrintError(LocalBytes(text));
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

}  // namespace

int BatchMain(int argc, char** argv, bool screenshot) {
  // A screenshot needs fonts, so a GUI application, on the offscreen
  // platform: still no display and no window.
  if (screenshot) qputenv("QT_QPA_PLATFORM", "offscreen");
  QuietRuntimeDirWarning();
  const std::unique_ptr<QCoreApplication> app =
      screenshot ? std::make_unique<QGuiApplication>(argc, argv)
                 : std::make_unique<QCoreApplication>(argc, argv);
  const QStringList arguments = ArgumentsAsGiven(argc, argv);
  const CommandLine line = ReadCommandLine(arguments, QCoreApplication::applicationDirPath());
  if (line.ending != Ending::kNone) return ShowEnding(line, arguments);
  if (line.masks.list_masks) {
    std::fputs(MaskListing().c_str(), stdout);
    return std::fflush(stdout) == 0 ? kExitAllPass : kExitError;
  }

  InstallInterruptHandlers();
  IgnoreWriteSignals();

  // The results file first, before any driver or bus call.
  auto started = StartStation(line.program, line.results_file, StartOrder::kResultsFirst);
  if (const auto* failure = std::get_if<StartFailure>(&started)) {
    PrintError(failure->batch_text);
    return ExitStatusOf(failure->kind);
  }
  Station& station = std::get<Station>(started);
  if (!station.adapter_notice.isEmpty()) PrintError(station.adapter_notice);
  if (!station.adapter_version.isEmpty()) {
    PrintError(QStringLiteral("GPIB adapter: %1").arg(station.adapter_version));
  }

  SystemClock clock;
  RunSession session(*station.driver, station.trace.is_open() ? &station.trace : nullptr,
                     station.results.get(), clock);
  if (const std::optional<std::string> message = session.RegisterThread()) {
    PrintError(*message);
    return kExitNoDriver;
  }

  if (station.library != nullptr) {
    if (const TransmitterCallFn call = FindTransmitterCall(*station.library)) {
      session.SetBeforeRun([call](const MaskSettings& s) { ConfigureTransmitter(call, s); });
    }
  }
  // One run per channel, in order; the exit status over them all.
  int status = kExitAllPass;
  for (const MaskSettings& settings : line.runs) {
    const int run_status =
        RunBatch(session, settings, station.snapshot, line.program.screenshot_file);
    status = CombinedExitStatus(status, run_status);
    if (status > kExitError) break;  // interrupted
  }
  return status;
}

}  // namespace maskcheck
