// TextBoxLog: insertion at the caret of a QPlainTextEdit.
#include "text_box_log.h"

#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>

namespace maskcheck {

void TextBoxLog::Insert(std::string_view text) {
  QString lines = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

  QTextCursor caret = box_.textCursor();
  caret.insertText(lines);
  box_.setTextCursor(caret);
  box_.ensureCursorVisible();
  box_.repaint();
}

}  // namespace maskcheck
