// The command line of a batch run: --batch itself and every field of the
// settings, each as the text the window's box would hold.
#pragma once

#include <optional>

#include <QString>

#include "measurement/settings_edits.h"

class QCommandLineParser;

namespace maskcheck {

// True when the arguments ask for a batch run (a "--batch" before any "--").
bool WantsBatch(int argc, char** argv);

// --batch alone: the window's help names it too.
void AddBatchSwitch(QCommandLineParser& parser);

// --batch and the settings options --standard, --channel, --cf, --span,
// --ref-level, --att, --rbw, --vbw, --detector, --trace-calc, --sweeps,
// --reference and --times.
void AddBatchOptions(QCommandLineParser& parser);

// The settings options that were given. No value, and `error` says why, for
// a --standard other than 11a or 11b or a --reference other than peak or
// chpower.
std::optional<SettingsEdits> ReadBatchOptions(const QCommandLineParser& parser, QString& error);

}  // namespace maskcheck
