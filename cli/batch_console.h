// The console of a batch run: the log text on standard output as it is
// built, and the progress on standard error, a bar on a terminal and one
// plain line a pass otherwise.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "measurement/result_log.h"

namespace maskcheck {

// The run's log written to a descriptor as each piece comes. Lines end with
// CR LF as in the window's box, or with LF on a terminal.
class StreamLog final : public ResultLog {
 public:
  // `before_write` runs before each piece goes out (the progress bar makes
  // room on a shared terminal).
  StreamLog(int fd, bool terminal, std::function<void()> before_write = {});

  void Insert(std::string_view text) override;

  // Empty while every piece was written; then why the first failed write did.
  const std::string& Failure() const { return failure_; }

 private:
  int fd_;
  bool terminal_;
  std::function<void()> before_write_;
  std::string failure_;
};

// "[#######-------------] pass 2 of 5": the bar shows the passes done
// before `pass`.
std::string ProgressBar(int pass, int passes, int width);

// True when the progress may be drawn as a bar on `fd`: a terminal whose
// TERM is not "dumb".
bool ProgressBarWanted(int fd);

class BatchProgress {
 public:
  BatchProgress(int fd, bool terminal) : fd_(fd), terminal_(terminal) {}

  // "pass 2 of 5" as a line, or the bar redrawn in place.
  void PassStarted(int pass, int passes);
  // Wipes the bar off its line, if it is drawn.
  void Hide();

 private:
  void Put(const std::string& text);

  int fd_;
  bool terminal_;
  bool shown_ = false;
};

}  // namespace maskcheck
