// The mask and channel options of a batch run.
#include "mask_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <algorithm>

#include "analyzer/mask_catalog.h"
#include "measurement/mask_choice.h"

namespace maskcheck {

namespace {

QString MaskNames() {
  QStringList names;
  for (const WifiMask& mask : MaskCatalog())
    names << QString::fromLatin1(mask.Name.data(), static_cast<qsizetype>(mask.Name.size()));
  return names.join(QStringLiteral(", "));
}

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void AddMaskOptions(QCommandLineParser& parser) {
  parser.addOption(QCommandLineOption(
      QStringLiteral("mask"),
      QStringLiteral("Mask of the catalogue, with its presets and channel rule: %1 "
                     "(--list-masks shows them).")
          .arg(MaskNames()),
      QStringLiteral("name")));
  parser.addOption(QCommandLineOption(
      QStringLiteral("band"),
      QStringLiteral("Band of a mask that spans several: 2.4, 5 or 6 (GHz); the mask's first "
                     "by default."),
      QStringLiteral("GHz")));
  parser.addOption(QCommandLineOption(
      QStringLiteral("channels"),
      QStringLiteral("One run per channel, in order, with the same settings: 36,100,165."),
      QStringLiteral("list")));
  parser.addOption(QCommandLineOption(
      QStringLiteral("list-masks"),
      QStringLiteral("List the masks (name, clause, bandwidth, bands, points), and exit.")));
}

std::optional<MaskOptions> ReadMaskOptions(const QCommandLineParser& parser, QString& error) {
  MaskOptions options;
  options.list_masks = parser.isSet(QStringLiteral("list-masks"));
  const WifiMask* mask = nullptr;
  if (parser.isSet(QStringLiteral("mask"))) {
    const QString name = parser.value(QStringLiteral("mask"));
    mask = FindMask(name.toStdString());
    if (mask == nullptr) {
      error = QStringLiteral("--mask takes one of %1, not \"%2\".").arg(MaskNames(), name);
      return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("standard"))) {
      error = QStringLiteral("--mask and --standard both choose the mask: give one.");
      return std::nullopt;
    }
    options.mask = std::string(mask->Name);
  }
  if (parser.isSet(QStringLiteral("band"))) {
    const QString band = parser.value(QStringLiteral("band"));
    options.band = ParseBand(band.toStdString());
    if (!options.band) {
      error = QStringLiteral("--band takes 2.4, 5 or 6, not \"%1\".").arg(band);
      return std::nullopt;
    }
    if (mask == nullptr) {
      error = QStringLiteral("--band needs --mask.");
      return std::nullopt;
    }
    if (LineFor(*mask, *options.band) == nullptr) {
      error =
          QStringLiteral("%1 has no %2 band.").arg(Text(mask->Name), Text(BandName(*options.band)));
      return std::nullopt;
    }
  }
  if (parser.isSet(QStringLiteral("channels"))) {
    if (parser.isSet(QStringLiteral("channel"))) {
      error = QStringLiteral("--channels and --channel both give the channel: give one.");
      return std::nullopt;
    }
    for (const QString& item : parser.value(QStringLiteral("channels")).split(QLatin1Char(','))) {
      const QString channel = item.trimmed();
      if (channel.isEmpty()) {
        error =
            QStringLiteral("--channels takes a comma-separated list of channels, as 36,100,165.");
        return std::nullopt;
      }
      options.channels.push_back(channel.toStdString());
    }
  }
  return options;
}

std::optional<std::vector<MaskSettings>> ChannelRunSettings(const SettingsEdits& edits,
                                                            const MaskOptions& options,
                                                            QString& error) {
  SettingsEdits base = edits;
  if (options.mask) base.Mask = options.mask;
  if (options.band) base.Band = options.band;
  std::vector<std::optional<std::string>> channels;
  if (options.channels.empty()) {
    channels.push_back(base.Channel);
  } else {
    for (const std::string& channel : options.channels) channels.emplace_back(channel);
  }
  std::vector<MaskSettings> runs;
  for (const std::optional<std::string>& channel : channels) {
    SettingsEdits run_edits = base;
    run_edits.Channel = channel;
    MaskSettings settings;
    ApplyEdits(settings, run_edits);
    if (!ChannelCentreText(settings.Channel, settings)) {
      error = QStringLiteral("channel %1 does not exist for %2 in the %3 band.")
                  .arg(QString::fromStdString(settings.Channel), Text(ChosenMaskName(settings)),
                       Text(BandName(ChosenBand(settings))));
      return std::nullopt;
    }
    runs.push_back(std::move(settings));
  }
  return runs;
}

int CombinedExitStatus(int so_far, int run_status) {
  if (so_far > 2) return so_far;
  if (run_status > 2) return run_status;
  return std::max(so_far, run_status);
}

}  // namespace maskcheck
