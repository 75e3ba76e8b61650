// The batch options and their reading into settings edits.
#include "batch_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <array>
#include <cstring>
#include <string>

#include "paths/path_bytes.h"

namespace maskcheck {

namespace {

const char* const kBatch = "batch";

// The options that hold a settings text as typed, with their field.
struct TextOption {
  const char* name;
  const char* value_name;
  const char* description;
  std::optional<std::string> SettingsEdits::*field;
};

const std::array<TextOption, 11> kTextOptions{{
    {"channel", "number", "Channel; the centre frequency follows it.", &SettingsEdits::Channel},
    {"cf", "MHz", "Centre frequency, over what the channel gave.", &SettingsEdits::CF},
    {"span", "MHz", "Span.", &SettingsEdits::SP},
    {"ref-level", "dBm", "Reference level.", &SettingsEdits::RL},
    {"att", "dB", "Input attenuator.", &SettingsEdits::ATT},
    {"rbw", "kHz", "Resolution bandwidth, over the standard's preset.", &SettingsEdits::RBW},
    {"vbw", "kHz", "Video bandwidth, over the standard's preset.", &SettingsEdits::VBW},
    {"detector", "name", "Detector: Normal, Posi, Sample or Average.", &SettingsEdits::DET},
    {"trace-calc", "name", "Trace calculation: Write, Max Hold or Average.", &SettingsEdits::TRC},
    {"sweeps", "count", "Sweep count for max hold and averaging.", &SettingsEdits::AVT},
    {"times", "count", "Number of measurement passes.", &SettingsEdits::MeasTimes},
}};

QString Name(const char* name) {
  return QString::fromLatin1(name);
}

}  // namespace

bool WantsBatch(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) return false;
    if (std::strcmp(argv[i], "--batch") == 0) return true;
  }
  return false;
}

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
    edits.*option.field = value.toStdString();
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
