// The results file on disk: opened for appending, a header row when it is
// new or empty, and each record written out at once, so that a crash or a
// kill loses at most the pass in progress.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace maskcheck {

class ResultsFile {
 public:
  // Opens `path` for appending, creating it when missing, and writes the
  // header row when it is empty. No file, and `error` says why, when it
  // cannot be opened or its header cannot be written.
  static std::unique_ptr<ResultsFile> Open(const std::string& path, std::string& error);
  ~ResultsFile();

  ResultsFile(const ResultsFile&) = delete;
  ResultsFile& operator=(const ResultsFile&) = delete;

  // Writes `record` straight to the file (no buffer of our own). False, and
  // `error` says why, when not all of it was written; a part that did get
  // into a regular file is cut off again, so the file keeps whole records.
  bool Append(std::string_view record, std::string& error);

  const std::string& Path() const { return path_; }

 private:
  ResultsFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

  int fd_;
  std::string path_;
};

}  // namespace maskcheck
