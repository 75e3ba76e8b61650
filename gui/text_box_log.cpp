// TextBoxLog: insertion at the caret of a QPlainTextEdit, or behind the
// operator's selection.
#include "text_box_log.h"

#include <QPlainTextEdit>
#include <QString>

namespace maskcheck {

void TextBoxLog::Insert(std::string_view text) {
  QString lines = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

  QTextCursor caret = box_.textCursor();
  if (!caret.hasSelection()) {
    behind_selection_ = QTextCursor();
    caret.insertText(lines);
    box_.setTextCursor(caret);
  } else {
    const int anchor = caret.anchor();
    const int position = caret.position();
    const bool same_selection = !behind_selection_.isNull() && anchor == selection_anchor_ &&
                                position == selection_position_;
    if (!same_selection) {
      behind_selection_ = QTextCursor(box_.document());
      behind_selection_.setPosition(caret.selectionEnd());
    }
    behind_selection_.insertText(lines);
    // The box's own caret would grow over text inserted at its end; set the
    // selection back as it was (everything inserted lies behind it).
    QTextCursor selection(box_.document());
    selection.setPosition(anchor);
    selection.setPosition(position, QTextCursor::KeepAnchor);
    box_.setTextCursor(selection);
    selection_anchor_ = anchor;
    selection_position_ = position;
  }
  box_.ensureCursorVisible();
  box_.repaint();
}

}  // namespace maskcheck
