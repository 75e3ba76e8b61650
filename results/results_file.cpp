// ResultsFile over a POSIX descriptor opened with O_APPEND.
#include "results_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "csv_text.h"
#include "results_row.h"

namespace maskcheck {

namespace {

std::string Quoted(const std::string& path) {
  return "\"" + path + "\"";
}

// Writes all of `bytes`, going on after a signal or a short write. The errno
// of the failing call, or 0; `written` counts the bytes that went out.
int WriteAll(int fd, std::string_view bytes, std::size_t& written) {
  written = 0;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

std::unique_ptr<ResultsFile> ResultsFile::Open(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "the results file " + Quoted(path) +
            " cannot be opened for appending: " + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<ResultsFile> file(new ResultsFile(fd, path));
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size == 0) {
    std::string why;
    if (!file->Append(CsvRecord(ResultsColumns()), why)) {
      error = "the header row of the results file " + Quoted(path) + " cannot be written: " + why;
      return nullptr;
    }
  }
  return file;
}

ResultsFile::~ResultsFile() {
  ::close(fd_);
}

bool ResultsFile::Append(std::string_view record, std::string& error) {
  struct stat before {};
  const bool regular = ::fstat(fd_, &before) == 0 && S_ISREG(before.st_mode);
  std::size_t written = 0;
  const int failure = WriteAll(fd_, record, written);
  if (failure == 0) return true;
  struct stat after {};
  // Only when nothing but our part came in since, so another writer's
  // records stay.
  if (regular && written > 0 && ::fstat(fd_, &after) == 0 &&
      after.st_size == before.st_size + static_cast<off_t>(written)) {
    [[maybe_unused]] const int ignored = ::ftruncate(fd_, before.st_size);
  }
  error = std::strerror(failure);
  return false;
}

}  // namespace maskcheck
