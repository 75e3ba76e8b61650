// The command-line reader: the option groups of each mode, the mode, and
// the reading of the window's and the batch run's options.
#include "command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <array>
#include <cstdio>
#include <optional>

#include "batch_options.h"
#include "cli/batch_exit.h"
#include "paths/path_bytes.h"
#include "results_option.h"

namespace maskcheck {

namespace {

constexpr int kWindowUsageExit = 1;

// The options of each mode, group by group in the order --help lists them.
// A new option goes into a group (or a new row here) and is read where its
// group is read: ReadProgramOptions, ResultsPathOf or ReadBatchOptions.
struct OptionGroup {
  void (*add)(QCommandLineParser&);
  bool window;  // the window and --list-adapters
  bool batch;
};

const std::array<OptionGroup, 5> kOptionGroups{{
    {AddProgramOptions, true, true},
    {AddResultsOption, true, true},
    {AddBatchSwitch, true, false},
    {AddBatchOptions, false, true},  // --batch and the settings options
    {AddMaskOptions, false, true},   // --mask, --band, --channels, --list-masks
}};

void AddOptions(QCommandLineParser& parser, bool batch) {
  for (const OptionGroup& group : kOptionGroups) {
    if (batch ? group.batch : group.window) group.add(parser);
  }
}

bool SpellsBatch(const QString& value) {
  return value == QLatin1String("--batch") || value.startsWith(QLatin1String("--batch="));
}

// An option that the parser took as the value of the option before it
// ("--trace --batch"): no value of ours starts with "--" or is a short
// option.
bool LooksLikeAnOption(const QString& value) {
  return value.startsWith(QLatin1String("--")) || value == QLatin1String("-h") ||
         value == QLatin1String("-?") || value == QLatin1String("-v");
}

// Why the parsed options hold an option as a value; empty when none does.
QString OptionTakenAsValue(const QCommandLineParser& parser) {
  for (const QString& name : parser.optionNames()) {
    for (const QString& value : parser.values(name)) {
      if (LooksLikeAnOption(value)) {
        return QStringLiteral("Missing value after '--%1': \"%2\" is an option, not its value.")
            .arg(name, value);
      }
    }
  }
  return {};
}

Mode ModeOf(const QCommandLineParser& parser) {
  if (parser.isSet(QStringLiteral("list-adapters"))) return Mode::kListAdapters;
  // The listing of the masks needs no window: it is the batch run's.
  if (parser.isSet(QStringLiteral("batch")) || parser.isSet(QStringLiteral("list-masks"))) {
    return Mode::kBatch;
  }
  // "--trace --batch": the switch taken as a value still asks for a batch
  // run (and is refused as a value there).
  for (const QString& name : parser.optionNames()) {
    for (const QString& value : parser.values(name)) {
      if (SpellsBatch(value)) return Mode::kBatch;
    }
  }
  return Mode::kWindow;
}

void Refuse(CommandLine& line, std::string message, int exit_status) {
  line.ending = Ending::kUsageError;
  line.message = std::move(message);
  line.exit_status = exit_status;
}

// One line: what is wrong, and where the options are listed.
void RefuseBatch(CommandLine& line, QString text) {
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  Refuse(
      line,
      "maskcheck: " + LocalBytes(text + QStringLiteral(" (see maskcheck --batch --help)")) + "\n",
      kExitUsage);
}

void RefuseWindow(CommandLine& line, const QString& text) {
  Refuse(line, "maskcheck: " + LocalBytes(text) + "\n", kWindowUsageExit);
}

// The batch run: a usage error first, then help before version.
void ReadBatch(QCommandLineParser& parser, bool parsed, const QString& application_dir,
               CommandLine& line) {
  if (!parsed) return RefuseBatch(line, parser.errorText());
  if (const QString taken = OptionTakenAsValue(parser); !taken.isEmpty()) {
    return RefuseBatch(line, taken);
  }
  if (parser.isSet(QStringLiteral("help"))) {
    line.ending = Ending::kHelp;
    line.help_text = parser.helpText();
    return;
  }
  if (parser.isSet(QStringLiteral("help-all"))) {
    line.ending = Ending::kHelpAll;
    return;
  }
  if (parser.isSet(QStringLiteral("version"))) {
    line.ending = Ending::kVersion;
    return;
  }
  if (!parser.positionalArguments().isEmpty()) {
    return RefuseBatch(
        line,
        QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().front()));
  }
  QString error;
  const std::optional<ProgramOptions> program = ReadProgramOptions(parser, application_dir, error);
  const std::optional<SettingsEdits> edits =
      program ? ReadBatchOptions(parser, error) : std::nullopt;
  const std::optional<QString> results = edits ? ResultsPathOf(parser, error) : std::nullopt;
  const std::optional<MaskOptions> masks = results ? ReadMaskOptions(parser, error) : std::nullopt;
  if (!masks) return RefuseBatch(line, error);
  if (!masks->list_masks) {
    std::optional<std::vector<MaskSettings>> runs = ChannelRunSettings(*edits, *masks, error);
    if (!runs) return RefuseBatch(line, error);
    line.runs = std::move(*runs);
  }
  line.program = *program;
  line.edits = *edits;
  line.results_file = *results;
  line.masks = *masks;
}

// The window (and --list-adapters): Qt's own order, a usage error, then
// version before help; other arguments are left alone.
void ReadWindow(QCommandLineParser& parser, bool parsed, const QString& application_dir,
                CommandLine& line) {
  if (!parsed) {
    // As Qt's parser prints it.
    return Refuse(line,
                  (QCoreApplication::applicationName() + QStringLiteral(": ") + parser.errorText() +
                   QLatin1Char('\n'))
                      .toLocal8Bit()
                      .toStdString(),
                  kWindowUsageExit);
  }
  if (const QString taken = OptionTakenAsValue(parser); !taken.isEmpty()) {
    return RefuseWindow(line, taken);
  }
  if (parser.isSet(QStringLiteral("version"))) {
    line.ending = Ending::kVersion;
    return;
  }
  if (parser.isSet(QStringLiteral("help"))) {
    line.ending = Ending::kHelp;
    line.help_text = parser.helpText();
    return;
  }
  if (parser.isSet(QStringLiteral("help-all"))) {
    line.ending = Ending::kHelpAll;
    return;
  }
  QString error;
  const std::optional<ProgramOptions> program = ReadProgramOptions(parser, application_dir, error);
  const std::optional<QString> results = program ? ResultsPathOf(parser, error) : std::nullopt;
  if (!results) return RefuseWindow(line, error);
  line.program = *program;
  line.results_file = *results;
}

}  // namespace

ModeRequest RequestedMode(const QStringList& arguments) {
  QCommandLineParser parser;
  AddOptions(parser, true);
  parser.parse(arguments);
  return {ModeOf(parser), parser.isSet(QStringLiteral("screenshot"))};
}

CommandLine ReadCommandLine(const QStringList& arguments, const QString& application_dir) {
  CommandLine line;
  QCommandLineParser every;
  AddOptions(every, true);
  const bool parsed = every.parse(arguments);
  line.mode = ModeOf(every);
  if (line.mode == Mode::kBatch) {
    ReadBatch(every, parsed, application_dir, line);
  } else {
    QCommandLineParser window;
    AddOptions(window, false);
    ReadWindow(window, window.parse(arguments), application_dir, line);
  }
  return line;
}

int ShowEnding(const CommandLine& line, const QStringList& arguments) {
  switch (line.ending) {
    case Ending::kNone:
      return 0;
    case Ending::kUsageError:
      std::fputs(line.message.c_str(), stderr);
      return line.exit_status;
    case Ending::kHelp:
      std::fputs(line.help_text.toLocal8Bit().constData(), stdout);
      return 0;
    case Ending::kVersion:
      std::fputs((QCoreApplication::applicationName() + QLatin1Char(' ') +
                  QCoreApplication::applicationVersion() + QLatin1Char('\n'))
                     .toLocal8Bit()
                     .constData(),
                 stdout);
      return 0;
    case Ending::kHelpAll: {
      // Only Qt's parser lists Qt's own options too; it exits.
      QCommandLineParser parser;
      AddOptions(parser, line.mode == Mode::kBatch);
      parser.process(QStringList{arguments.value(0), QStringLiteral("--help-all")});
      return 0;
    }
  }
  return 0;
}

}  // namespace maskcheck
