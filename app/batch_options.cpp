// The batch options and their reading into settings edits.
#include "batch_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QRegularExpression>

#include <array>
#include <string>

#include "analyzer/num_text.h"
#include "paths/path_bytes.h"

namespace maskcheck {

namespace {

const char* const kBatch = "batch";

// What a settings option takes: a number, a count, or a name of a list.
enum class Form { kNumber, kPasses, kSweeps, kDetector, kTraceCalc };

// The options that hold a settings text, with their field and the form the
// text must have.
struct TextOption {
  const char* name;
  const char* value_name;
  const char* description;
  std::optional<std::string> SettingsEdits::*field;
  Form form;
};

const std::array<TextOption, 11> kTextOptions{{
    {"channel", "number", "Channel; the centre frequency follows it.", &SettingsEdits::Channel,
     Form::kNumber},
    {"cf", "MHz", "Centre frequency, over what the channel gave.", &SettingsEdits::CF,
     Form::kNumber},
    {"span", "MHz", "Span.", &SettingsEdits::SP, Form::kNumber},
    {"ref-level", "dBm", "Reference level.", &SettingsEdits::RL, Form::kNumber},
    {"att", "dB", "Input attenuator.", &SettingsEdits::ATT, Form::kNumber},
    {"rbw", "kHz", "Resolution bandwidth, over the standard's preset.", &SettingsEdits::RBW,
     Form::kNumber},
    {"vbw", "kHz", "Video bandwidth, over the standard's preset.", &SettingsEdits::VBW,
     Form::kNumber},
    {"detector", "name", "Detector: Normal, Posi, Sample or Average.", &SettingsEdits::DET,
     Form::kDetector},
    {"trace-calc", "name", "Trace calculation: Write, Max Hold or Average.", &SettingsEdits::TRC,
     Form::kTraceCalc},
    {"sweeps", "count", "Sweep count for max hold and averaging.", &SettingsEdits::AVT,
     Form::kSweeps},
    {"times", "count", "Number of measurement passes.", &SettingsEdits::MeasTimes, Form::kPasses},
}};

// The highest counts: passes and Max Hold sweeps are 16-bit counts, the
// analyzer averages at most 999 sweeps.
constexpr long kMaxPasses = 32767;
constexpr long kMaxHoldSweeps = 32767;
constexpr long kMaxAverageSweeps = 999;

// A spelling of a list entry, and the window's text that it stands for.
struct Spelling {
  const char* key;  // lower case, without blanks, "-" and "_"
  const char* text;
};

constexpr std::array<Spelling, 10> kDetectorSpellings{{
    {"normal", "Normal"},
    {"norm", "Normal"},
    {"posi", "Posi"},
    {"pos", "Posi"},
    {"positive", "Posi"},
    {"positivepeak", "Posi"},
    {"sample", "Sample"},
    {"samp", "Sample"},
    {"average", "Average"},
    {"avg", "Average"},
}};

constexpr std::array<Spelling, 6> kTraceCalcSpellings{{
    {"write", "Write"},
    {"clearwrite", "Write"},
    {"maxhold", "Max Hold"},
    {"max", "Max Hold"},
    {"average", "Average"},
    {"avg", "Average"},
}};

// The window's text of a list entry, or none: case, blanks, "-" and "_" do
// not count ("max-hold", "MAX HOLD" and "maxhold" are "Max Hold").
template <std::size_t N>
std::optional<std::string> ListText(const QString& value, const std::array<Spelling, N>& list) {
  QString key = value.toLower();
  key.remove(QRegularExpression(QStringLiteral("[\\s_-]")));
  for (const Spelling& spelling : list) {
    if (key == QLatin1String(spelling.key)) return std::string(spelling.text);
  }
  return std::nullopt;
}

// A decimal number the analyzer reads: sign, digits with one point, an
// exponent with E; blanks around it.
bool IsNumber(const QString& value) {
  static const QRegularExpression number(
      QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
  return number.match(value).hasMatch() && ParseNum(value.toStdString()).has_value();
}

// A count written as digits only, from 1 to `max` (leading zeros allowed).
bool IsCount(const QString& value, long max) {
  static const QRegularExpression digits(QStringLiteral("^0*([0-9]{1,9})$"));
  const QRegularExpressionMatch match = digits.match(value);
  if (!match.hasMatch()) return false;
  const long count = match.captured(1).toLong();
  return count >= 1 && count <= max;
}

QString CountForms(long max) {
  return QStringLiteral("a whole number from 1 to %1").arg(max);
}

// The text the field takes for `value`, or none, and `forms` says what the
// option takes.
std::optional<std::string> Accepted(Form form, const QString& value, QString& forms) {
  switch (form) {
    case Form::kNumber:
      forms = QStringLiteral("a number (such as 2412, -10.5 or 1.5E3)");
      return IsNumber(value) ? std::optional(value.toStdString()) : std::nullopt;
    case Form::kPasses:
      forms = CountForms(kMaxPasses);
      return IsCount(value, kMaxPasses) ? std::optional(value.toStdString()) : std::nullopt;
    case Form::kSweeps:
      forms = CountForms(kMaxHoldSweeps);
      return IsCount(value, kMaxHoldSweeps) ? std::optional(value.toStdString()) : std::nullopt;
    case Form::kDetector:
      forms = QStringLiteral(
          "Normal, Posi, Sample or Average (also norm, pos, positive, samp, "
          "avg; any case)");
      return ListText(value, kDetectorSpellings);
    case Form::kTraceCalc:
      forms = QStringLiteral(
          "Write, \"Max Hold\" or Average (also maxhold, max-hold, max_hold, "
          "max, avg; any case)");
      return ListText(value, kTraceCalcSpellings);
  }
  return std::nullopt;
}

QString Name(const char* name) {
  return QString::fromLatin1(name);
}

}  // namespace

void AddBatchSwitch(QCommandLineParser& parser) {
  parser.setApplicationDescription(
      parser.applicationDescription() +
      QStringLiteral("\n\nExit status of --batch: 0 every pass \"Pass\", 1 a \"Fail\" and no "
                     "\"Error\", 2 an \"Error\", no pass made or an output lost, 64 usage error, "
                     "69 driver or adapter unusable, 73 an output file refused; ended by SIGINT, "
                     "SIGTERM or SIGHUP after the closing commands: by that signal (a shell shows "
                     "130, 143, 129)."));
  parser.addOption(QCommandLineOption(
      Name(kBatch),
      QStringLiteral("Make one measurement run without the window: the log goes to standard "
                     "output, the progress to standard error (--batch --help lists its "
                     "settings options).")));
}

void AddBatchOptions(QCommandLineParser& parser) {
  AddBatchSwitch(parser);
  parser.addOption(QCommandLineOption(Name("standard"),
                                      QStringLiteral("Standard, with its presets: 11a or 11b."),
                                      QStringLiteral("11a|11b")));
  for (const TextOption& option : kTextOptions) {
    parser.addOption(
        QCommandLineOption(Name(option.name), Name(option.description), Name(option.value_name)));
  }
  parser.addOption(QCommandLineOption(
      Name("reference"), QStringLiteral("Mask reference: peak or chpower (channel power)."),
      QStringLiteral("peak|chpower")));
}

std::optional<SettingsEdits> ReadBatchOptions(const QCommandLineParser& parser, QString& error) {
  SettingsEdits edits;
  if (parser.isSet(Name("standard"))) {
    const QString standard = parser.value(Name("standard"));
    if (standard == QLatin1String("11a")) {
      edits.Standard = WlanStandard::Ieee80211a;
    } else if (standard == QLatin1String("11b")) {
      edits.Standard = WlanStandard::Ieee80211b;
    } else {
      error = QStringLiteral("--standard takes 11a or 11b, not \"%1\".").arg(standard);
      return std::nullopt;
    }
  }
  for (const TextOption& option : kTextOptions) {
    if (!parser.isSet(Name(option.name))) continue;
    const QString value = parser.value(Name(option.name));
    if (HasUndecodableBytes(value)) {
      error = QStringLiteral("--%1 takes UTF-8 text; the bytes given are not valid UTF-8.")
                  .arg(Name(option.name));
      return std::nullopt;
    }
    QString forms;
    const std::optional<std::string> text = Accepted(option.form, value, forms);
    if (!text) {
      error = QStringLiteral("--%1 takes %2, not \"%3\".").arg(Name(option.name), forms, value);
      return std::nullopt;
    }
    edits.*option.field = *text;
  }
  // Averaging counts to 999 at most.
  if (edits.AVT && edits.TRC == "Average" &&
      !IsCount(QString::fromStdString(*edits.AVT), kMaxAverageSweeps)) {
    error = QStringLiteral("--sweeps takes %1 with --trace-calc Average, not \"%2\".")
                .arg(CountForms(kMaxAverageSweeps), QString::fromStdString(*edits.AVT));
    return std::nullopt;
  }
  if (HasUndecodableBytes(parser.value(Name("dut")))) {
    error = QStringLiteral("--dut takes UTF-8 text; the bytes given are not valid UTF-8.");
    return std::nullopt;
  }
  if (parser.isSet(Name("reference"))) {
    const QString reference = parser.value(Name("reference"));
    if (reference == QLatin1String("peak")) {
      edits.RefMode = RefMode::Peak;
    } else if (reference == QLatin1String("chpower")) {
      edits.RefMode = RefMode::ChannelPower;
    } else {
      error = QStringLiteral("--reference takes peak or chpower, not \"%1\".").arg(reference);
      return std::nullopt;
    }
  }
  return edits;
}

}  // namespace maskcheck
