// The result log of a run, written into the window's log box.
#pragma once

#include <string_view>

#include "measurement/result_log.h"

class QPlainTextEdit;

namespace maskcheck {

class TextBoxLog final : public ResultLog {
 public:
  explicit TextBoxLog(QPlainTextEdit& box) : box_(box) {}

  // Inserts at the caret, replacing a selection, and leaves the caret behind
  // the text; CR LF becomes a line break. The box is repainted at once so
  // that each pass shows as it comes, without handling any other event.
  void Insert(std::string_view text) override;

 private:
  QPlainTextEdit& box_;
};

}  // namespace maskcheck
