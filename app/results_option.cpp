// --results: the option and the opening of its file.
#include "results_option.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>

#include <string>

#include "paths/path_bytes.h"
#include "program_options.h"

namespace maskcheck {

namespace {

const char* const kResults = "results";

}  // namespace

void AddResultsOption(QCommandLineParser& parser) {
  parser.addOption(QCommandLineOption(
      QString::fromLatin1(kResults),
      QStringLiteral("Append one CSV row a measurement pass to <file> (a header row when it is "
                     "new or empty)."),
      QStringLiteral("file")));
}

std::optional<QString> ResultsPathOf(const QCommandLineParser& parser, QString& error) {
  const QString path = parser.value(QString::fromLatin1(kResults));
  if (parser.isSet(QString::fromLatin1(kResults)) && path.isEmpty()) {
    error = QStringLiteral("--results needs the name of a file.");
    return std::nullopt;
  }
  return path;
}

QString ResultsFileClash(const QString& results, const QStringList& others) {
  return OutputFileClash(QStringLiteral("results"), results, others);
}

std::unique_ptr<ResultsFile> OpenResultsFile(const QString& path,
                                             const std::function<void(const QString&)>& show,
                                             ResultsFileOptions options) {
  std::string error;
  std::unique_ptr<ResultsFile> file =
      ResultsFile::Open(LocalBytes(path), error, std::move(options));
  if (!file) {
    QString text = DecodeLocal(QByteArray::fromStdString(error));
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    show(text + QLatin1Char('.'));
  }
  return file;
}

}  // namespace maskcheck
