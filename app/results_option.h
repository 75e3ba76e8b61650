// The --results FILE option, which the window and the batch run share, and
// the window's way of opening the file it names.
#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

#include "results/results_file.h"

class QCommandLineParser;

namespace maskcheck {

void AddResultsOption(QCommandLineParser& parser);

// The file named by --results, empty when it is not given. No value, and
// `error` says why, when it is given without a name.
std::optional<QString> ResultsPathOf(const QCommandLineParser& parser, QString& error);

// Why `results` must not be written: it names the same file as one of
// `others` (the bus trace, the driver library, the adapter's port). Empty
// when it names none of them.
QString ResultsFileClash(const QString& results, const QStringList& others);

// Opens the results file for the window. No file, after `show` has been
// given the reason, when it cannot be opened.
// `options` as ResultsFile::Open takes them.
std::unique_ptr<ResultsFile> OpenResultsFile(const QString& path,
                                             const std::function<void(const QString&)>& show,
                                             ResultsFileOptions options = {});

}  // namespace maskcheck
