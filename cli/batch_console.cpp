// StreamLog, ProgressBar and BatchProgress.
#include "batch_console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace maskcheck {

namespace {

constexpr int kBarWidth = 30;
constexpr const char* kClearLine = "\r\033[K";

// All of `bytes`, on after a signal or a short write; the errno, or 0.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace

StreamLog::StreamLog(int fd, bool terminal, std::function<void()> before_write)
    : fd_(fd), terminal_(terminal), before_write_(std::move(before_write)) {}

void StreamLog::Insert(std::string_view text) {
  std::string bytes(text);
  if (terminal_) {
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
         at = bytes.find("\r\n", at)) {
      bytes.erase(at, 1);
    }
  }
  if (before_write_) before_write_();
  const int error = WriteAll(fd_, bytes);
  if (error != 0 && failure_.empty()) failure_ = std::strerror(error);
}

std::string ProgressBar(int pass, int passes, int width) {
  const int done = passes > 0 ? (pass - 1) * width / passes : 0;
  return "[" + std::string(static_cast<std::size_t>(done), '#') +
         std::string(static_cast<std::size_t>(width - done), '-') + "] pass " +
         std::to_string(pass) + " of " + std::to_string(passes);
}

bool ProgressBarWanted(int fd) {
  const char* term = std::getenv("TERM");
  return ::isatty(fd) == 1 && !(term != nullptr && std::strcmp(term, "dumb") == 0);
}

void BatchProgress::PassStarted(int pass, int passes) {
  if (!terminal_) {
    Put("pass " + std::to_string(pass) + " of " + std::to_string(passes) + "\n");
    return;
  }
  Put(kClearLine + ProgressBar(pass, passes, kBarWidth));
  shown_ = true;
}

void BatchProgress::Hide() {
  if (!shown_) return;
  Put(kClearLine);
  shown_ = false;
}

void BatchProgress::Put(const std::string& text) {
  WriteAll(fd_, text);
}

}  // namespace maskcheck
