// Command-line texts as the bytes given: a file name that is not valid in
// the locale's encoding keeps its bytes. Each byte that cannot be decoded is
// held as a lone surrogate U+DC80..U+DCFF in the QString (as Python's
// "surrogateescape" does) and turned back into that byte for the system.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>

namespace maskcheck {

// `bytes` decoded with the locale's file-name codec (QFile::decodeName);
// when that would lose bytes, every byte above 0x7F is held escaped.
QString DecodeLocal(const QByteArray& bytes);

// The bytes of `text` for a system call or a message: escaped bytes as
// themselves, the rest encoded with QFile::encodeName.
std::string LocalBytes(const QString& text);

// The program's arguments (argv[0] included), each through DecodeLocal.
QStringList ArgumentsAsGiven(int argc, char** argv);

// True when `text` holds bytes that were not valid in the locale's encoding.
bool HasUndecodableBytes(const QString& text);

}  // namespace maskcheck
