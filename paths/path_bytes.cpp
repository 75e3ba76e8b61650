// DecodeLocal, LocalBytes, ArgumentsAsGiven and HasUndecodableBytes.
#include "path_bytes.h"

#include <QFile>

namespace maskcheck {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool IsEscapedByte(const QString& text, qsizetype i) {
  const char16_t unit = text[i].unicode();
  const bool lone = i == 0 || !text[i - 1].isHighSurrogate();
  return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF && lone;
}

}  // namespace

QString DecodeLocal(const QByteArray& bytes) {
  const QString decoded = QFile::decodeName(bytes);
  if (QFile::encodeName(decoded) == bytes) return decoded;
  QString escaped;
  escaped.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    escaped += value < 0x80 ? QChar(value) : QChar(static_cast<char16_t>(kEscapeBase + value));
  }
  return escaped;
}

std::string LocalBytes(const QString& text) {
  std::string bytes;
  qsizetype run_start = 0;
  const auto flush = [&](qsizetype end) {
    if (end > run_start)
      bytes += QFile::encodeName(text.mid(run_start, end - run_start)).toStdString();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!IsEscapedByte(text, i)) continue;
    flush(i);
    bytes += static_cast<char>(text[i].unicode() - kEscapeBase);
    run_start = i + 1;
  }
  flush(text.size());
  return bytes;
}

QStringList ArgumentsAsGiven(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << DecodeLocal(QByteArray(argv[i]));
  return arguments;
}

bool HasUndecodableBytes(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (IsEscapedByte(text, i)) return true;
  }
  return false;
}

}  // namespace maskcheck
