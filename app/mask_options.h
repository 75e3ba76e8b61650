// The batch options that choose a mask of the catalogue and the channels to
// run it on: --mask NAME, --band GHZ, --channels LIST and --list-masks, and
// the settings of each channel's run with the checks that refuse a channel
// the mask's band does not have.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "analyzer/wifi_channels.h"
#include "measurement/mask_settings.h"
#include "measurement/settings_edits.h"

class QCommandLineParser;

namespace maskcheck {

struct MaskOptions {
  std::optional<std::string> mask;    // the catalogue's name, any case
  std::optional<WifiBand> band;       // --band
  std::vector<std::string> channels;  // --channels, in order; empty: not given
  bool list_masks = false;            // --list-masks
};

void AddMaskOptions(QCommandLineParser& parser);

// No value, and `error` says why, for an unknown mask or band, a band the
// mask lacks, --band without --mask, --mask with --standard, --channels with
// --channel, or a channel list with an empty item.
std::optional<MaskOptions> ReadMaskOptions(const QCommandLineParser& parser, QString& error);

// The settings of each run: `edits` with the mask, band and each channel of
// --channels in turn (one run with the edits alone without --channels). No
// value, and `error` says why, when a channel does not exist for the chosen
// mask in its band.
std::optional<std::vector<MaskSettings>> ChannelRunSettings(const SettingsEdits& edits,
                                                            const MaskOptions& options,
                                                            QString& error);

// The exit status of runs one after another: an interrupt's (above 2) ends
// the series; else the worse of the two (2 over 1 over 0).
int CombinedExitStatus(int so_far, int run_status);

}  // namespace maskcheck
