// An advisory lock (flock) on the results file for as long as the object
// lives: runs that share the file check its header and write their rows one
// at a time, so that one header starts it and rows never interleave.
#pragma once

namespace maskcheck {

class ResultsLock {
 public:
  // Waits for the exclusive lock on `fd`. A file system without locks
  // (or a pipe) is written unlocked, as before.
  explicit ResultsLock(int fd);
  ~ResultsLock();

  ResultsLock(const ResultsLock&) = delete;
  ResultsLock& operator=(const ResultsLock&) = delete;

 private:
  int fd_;
  bool held_;
};

}  // namespace maskcheck
