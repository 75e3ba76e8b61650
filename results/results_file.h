// The results file on disk: opened for appending, a header row when it is
// new or empty, and each record written out at once, so that a crash or a
// kill loses at most the pass in progress. Runs that share the file take
// turns under an advisory lock.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "output_fd.h"

namespace maskcheck {

// What the rows of this program's runs carry besides their pass, and how a
// write that waits on a full pipe learns of an interrupt.
struct ResultsFileOptions {
  std::string dut;  // the `dut` column: the transmitter under test, as given
  StopAsked interrupted;
};

class ResultsFile {
 public:
  // Opens `path` for appending, creating it when missing, without blocking
  // (a pipe nobody reads is refused). Under the lock: writes the header row
  // when it is empty, else checks that its first line is our header or the
  // first columns of it. No file, and `error` says why, when it cannot be
  // opened, is this program's standard output or error, holds another
  // table, or its header cannot be written.
  static std::unique_ptr<ResultsFile> Open(const std::string& path, std::string& error,
                                           ResultsFileOptions options = {});
  ~ResultsFile();

  ResultsFile(const ResultsFile&) = delete;
  ResultsFile& operator=(const ResultsFile&) = delete;

  // Writes `record` straight to the file (no buffer of our own) in one
  // write under the lock, after a line end when the file's last line lacks
  // one. False, and `error` says why, when not all of it was written; a
  // part that did get into a regular file is cut off again under the same
  // lock, so the file keeps whole records.
  bool Append(std::string_view record, std::string& error);

  const std::string& Path() const { return path_; }
  const std::string& Dut() const { return options_.dut; }

 private:
  ResultsFile(int fd, std::string path, ResultsFileOptions options)
      : fd_(fd), path_(std::move(path)), options_(std::move(options)) {}

  // Under the lock: the header into an empty file, or the check of the
  // header that is there. Empty, or why the file cannot be used.
  std::string StartTable();

  int fd_;
  std::string path_;
  ResultsFileOptions options_;
};

// True when `line` (without its line end) is the header row of today's
// columns or of their first few, as an earlier version wrote it.
bool IsOurHeader(std::string_view line);

}  // namespace maskcheck
