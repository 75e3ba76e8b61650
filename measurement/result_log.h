// The text sink of a run (the window's log box).
#pragma once

#include <string_view>

namespace maskcheck {

class ResultLog {
 public:
  virtual ~ResultLog() = default;
  // Puts `text` at the insertion point, replacing any selection, and leaves
  // the insertion point behind it. Lines end with CR LF.
  virtual void Insert(std::string_view text) = 0;
};

}  // namespace maskcheck
