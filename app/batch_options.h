// The command line of a batch run: --batch itself and every field of the
// settings, each as the text the window's box would hold.
#pragma once

#include <optional>

#include <QString>

#include "measurement/settings_edits.h"

class QCommandLineParser;

namespace maskcheck {

// --batch alone: the window's help names it too.
void AddBatchSwitch(QCommandLineParser& parser);

// --batch and the settings options --standard, --channel, --cf, --span,
// --ref-level, --att, --rbw, --vbw, --detector, --trace-calc, --sweeps,
// --reference and --times.
void AddBatchOptions(QCommandLineParser& parser);

// The settings options that were given, each checked for what it can mean:
// numbers, counts in range, the names of the detector and trace lists
// (as the window spells them). No value, and `error` says why and what the
// option takes, for anything else.
std::optional<SettingsEdits> ReadBatchOptions(const QCommandLineParser& parser, QString& error);

}  // namespace maskcheck
