// ResultsFile over a POSIX descriptor opened with O_APPEND.
#include "results_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "csv_text.h"
#include "results_lock.h"
#include "results_row.h"

namespace maskcheck {

namespace {

// The first line is looked for in this many bytes.
constexpr std::size_t kHeaderLookBytes = 64 * 1024;

std::string Quoted(const std::string& path) {
  return "\"" + path + "\"";
}

bool SameFile(const struct stat& a, int other_fd) {
  struct stat b {};
  return ::fstat(other_fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What this program's standard output or error `fd` is, or null.
const char* StandardStreamOf(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return nullptr;
  if (SameFile(info, STDOUT_FILENO)) return "standard output";
  if (SameFile(info, STDERR_FILENO)) return "standard error";
  return nullptr;
}

bool Readable(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) == O_RDWR;
}

// The bytes at `offset`, as many as could be read up to `count`.
std::string ReadAt(int fd, off_t offset, std::size_t count) {
  std::string bytes(count, '\0');
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n =
        ::pread(fd, bytes.data() + got, count - got, offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace

bool IsOurHeader(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::vector<std::string>& columns = ResultsColumns();
  std::vector<std::string> first;
  for (const std::string& column : columns) {
    first.push_back(column);
    std::string header = CsvRecord(first);
    header.resize(header.size() - 2);  // its CR LF
    if (header == line) return true;
  }
  return false;
}

std::unique_ptr<ResultsFile> ResultsFile::Open(const std::string& path, std::string& error,
                                               ResultsFileOptions options) {
  std::string why;
  const int fd = OpenOutput(path, O_RDWR | O_APPEND | O_CREAT, why);
  if (fd < 0) {
    error = "the results file " + Quoted(path) + " cannot be opened for appending: " + why;
    return nullptr;
  }
  std::unique_ptr<ResultsFile> file(new ResultsFile(fd, path, std::move(options)));
  if (const char* stream = StandardStreamOf(fd)) {
    error = "the results file " + Quoted(path) + " is this program's " + stream +
            "; choose another file for the results";
    return nullptr;
  }
  error = file->StartTable();
  if (!error.empty()) return nullptr;
  return file;
}

std::string ResultsFile::StartTable() {
  ResultsLock lock(fd_);
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || info.st_size == 0) {
    std::size_t written = 0;
    const std::string header = CsvRecord(ResultsColumns());
    const int failure = WriteAll(fd_, header, written, options_.interrupted);
    if (failure == 0) return {};
    if (written > 0 && S_ISREG(info.st_mode)) {
      [[maybe_unused]] const int ignored = ::ftruncate(fd_, 0);
    }
    return "the header row of the results file " + Quoted(path_) +
           " cannot be written: " + std::strerror(failure);
  }
  if (!S_ISREG(info.st_mode) || !Readable(fd_)) return {};
  const std::string start = ReadAt(fd_, 0, kHeaderLookBytes);
  // A header without a line end is ours too (the mend adds one).
  const std::size_t end = start.find('\n');
  const bool whole = end != std::string::npos || start.size() < kHeaderLookBytes;
  if (whole && IsOurHeader(std::string_view(start).substr(0, end))) return {};
  return "the results file " + Quoted(path_) +
         " does not start with the header row of maskcheck's results (it holds another "
         "table); choose another file for the results";
}

ResultsFile::~ResultsFile() {
  ::close(fd_);
}

bool ResultsFile::Append(std::string_view record, std::string& error) {
  ResultsLock lock(fd_);
  struct stat before {};
  const bool regular = ::fstat(fd_, &before) == 0 && S_ISREG(before.st_mode);
  std::string mended;
  if (regular && before.st_size > 0 && Readable(fd_) &&
      ReadAt(fd_, before.st_size - 1, 1) != "\n") {
    mended = "\r\n" + std::string(record);
    record = mended;
  }
  std::size_t written = 0;
  const int failure = WriteAll(fd_, record, written, options_.interrupted);
  if (failure == 0) return true;
  struct stat after {};
  // Only when nothing but our part came in since, so that the records of a
  // writer that does not lock stay.
  if (regular && written > 0 && ::fstat(fd_, &after) == 0 &&
      after.st_size == before.st_size + static_cast<off_t>(written)) {
    [[maybe_unused]] const int ignored = ::ftruncate(fd_, before.st_size);
  }
  error = failure == EINTR ? "interrupted" : std::strerror(failure);
  return false;
}

}  // namespace maskcheck
