// The result log of a run, written into the window's log box.
#pragma once

#include <QTextCursor>

#include <string_view>

#include "measurement/result_log.h"

class QPlainTextEdit;

namespace maskcheck {

class TextBoxLog final : public ResultLog {
 public:
  explicit TextBoxLog(QPlainTextEdit& box) : box_(box) {}

  // Inserts the UTF-8 `text` at the caret and leaves the caret behind it;
  // CR LF becomes a line break. Inserting never deletes: while the operator
  // has text selected, the selection and its caret stay as they are and the
  // text goes in at the selection's end (the later of its two ends, however
  // it was made), behind what earlier inserts put there while that same
  // selection stood, so that lines keep their order. The box is repainted at
  // once so that each pass shows as it comes, without handling any other
  // event.
  void Insert(std::string_view text) override;

 private:
  QPlainTextEdit& box_;
  // Behind the text last inserted at a standing selection, and that
  // selection's two ends; null when the last insert met no selection.
  QTextCursor behind_selection_;
  int selection_anchor_ = -1;
  int selection_position_ = -1;
};

}  // namespace maskcheck
