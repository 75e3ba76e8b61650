// The text sink of a run (the window's log box).
#pragma once

#include <string_view>

namespace maskcheck {

class ResultLog {
 public:
  virtual ~ResultLog() = default;
  // Puts the UTF-8 `text` at the insertion point and leaves the insertion
  // point behind it; never deletes text (a selection stays, the text goes in
  // behind it). Lines end with CR LF.
  virtual void Insert(std::string_view text) = 0;
};

}  // namespace maskcheck
