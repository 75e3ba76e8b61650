// The program's one command-line reader: which mode the arguments ask for
// (the window, a batch run, the adapter list), what ends the program before
// any start-up (help, version, a usage error, each in the mode's wording and
// exit status), and the options of the mode.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "mask_options.h"
#include "measurement/settings_edits.h"
#include "program_options.h"

namespace maskcheck {

enum class Mode { kWindow, kBatch, kListAdapters };

// What the arguments ask for before the application object is made: it
// depends on the mode (and a batch run's picture needs Qt Gui).
struct ModeRequest {
  Mode mode = Mode::kWindow;
  bool screenshot = false;  // --screenshot given
};

// What ends the program at once, before any start-up.
enum class Ending { kNone, kUsageError, kHelp, kHelpAll, kVersion };

struct CommandLine {
  Mode mode = Mode::kWindow;
  Ending ending = Ending::kNone;
  std::string message;  // kUsageError: the bytes for standard error, line end included
  int exit_status = 0;  // kUsageError: 1 for the window, 64 for a batch run
  QString help_text;    // kHelp: the mode's option list

  ProgramOptions program;
  SettingsEdits edits;   // a batch run's settings options
  QString results_file;  // empty: no results file
  MaskOptions masks;     // a batch run's mask, band, channels, --list-masks
  // A batch run's settings, one a channel of --channels (else one).
  std::vector<MaskSettings> runs;
};

// The mode by the option parser of every option, on the arguments as given
// (argv[0] first).
ModeRequest RequestedMode(const QStringList& arguments);

// Reads the arguments (argv[0] first, without what the application object
// took) once, with the options of the mode; `application_dir` is where the
// simulated analyzer lies.
CommandLine ReadCommandLine(const QStringList& arguments, const QString& application_dir);

// Prints the help, the version or the usage error of `line` and returns the
// exit status (--help-all ends the program inside).
int ShowEnding(const CommandLine& line, const QStringList& arguments);

}  // namespace maskcheck
