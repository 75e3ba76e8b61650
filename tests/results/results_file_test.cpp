// The results file: the header only for a new or empty file, a file of
// another table refused, a missing last line end mended, records appended as
// they come, files that cannot be opened (a pipe nobody reads, standard
// output), and writes that fail halfway, also of writers at once, leaving
// whole records only.
#include "results/results_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <csignal>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "results/csv_text.h"
#include "results/results_row.h"
#include "support/python_csv.h"

namespace maskcheck {
namespace {

const std::string kHeader = CsvRecord(ResultsColumns());

std::string Path(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string path = ::testing::TempDir() + "maskcheck-results-" +
                           std::to_string(::getpid()) + "-" + info->name() + "-" + name;
  ::unlink(path.c_str());
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(ResultsFile, HeaderOnlyWhenNewOrEmpty) {
  struct Case {
    const char* name;
    bool exists;
    std::string before;
    std::string after_open;
  };
  const std::vector<Case> cases = {
      {"new", false, "", kHeader},
      {"empty", true, "", kHeader},
      {"with rows", true, kHeader + "a,b\r\n", kHeader + "a,b\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(c.name);
    if (c.exists) WriteFile(path, c.before);
    std::string error;
    {
      auto file = ResultsFile::Open(path, error);
      ASSERT_TRUE(file) << error;
      EXPECT_EQ(file->Path(), path);
      EXPECT_EQ(ReadFile(path), c.after_open);
      ASSERT_TRUE(file->Append("1,2\r\n", error)) << error;
      // On disk at once, with no buffer of ours between.
      EXPECT_EQ(ReadFile(path), c.after_open + "1,2\r\n");
    }
    auto again = ResultsFile::Open(path, error);
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->Append("3,4\r\n", error));
    EXPECT_EQ(ReadFile(path), c.after_open + "1,2\r\n3,4\r\n");
  }
}

TEST(ResultsFile, CannotBeOpened) {
  const std::string dir = ::testing::TempDir();
  struct Case {
    std::string path;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {dir + "maskcheck-no-such-folder/results.csv", "No such file or directory"},
      {dir, "Is a directory"},
      {"", "No such file or directory"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ResultsFile::Open(c.path, error)) << c.path;
    EXPECT_EQ(error,
              "the results file \"" + c.path + "\" cannot be opened for appending: " + c.reason);
  }
}

// In a child process under a file size limit: a record that crosses the
// limit fails and what did get into the file is cut off again.
TEST(ResultsFile, FailedWriteLeavesWholeRecords) {
  const std::string path = Path("limited");
  WriteFile(path, kHeader + "1,Pass\r\n");
  const long size = static_cast<long>(kHeader.size()) + 8;
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(size + 10), static_cast<rlim_t>(size + 10)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    auto file = ResultsFile::Open(path, error);
    const bool first = file && file->Append("2,Pass\r\n", error);
    const bool second = file && !file->Append("3,a longer record than fits\r\n", error) &&
                        error == "File too large";
    ::_exit(first && second ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(path), kHeader + "1,Pass\r\n2,Pass\r\n");
}

// The first line decides whether the file is ours: today's header, or the
// first columns of it (an earlier version's), with or without its CR.
TEST(ResultsFile, OnlyAFileOfOurTableIsAppendedTo) {
  std::vector<std::string> first_five(ResultsColumns().begin(), ResultsColumns().begin() + 5);
  std::string older = CsvRecord(first_five);
  struct Case {
    const char* name;
    std::string before;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"today's header", kHeader + "1,2\r\n", true},
      {"an older header of the first columns", older + "1,2\r\n", true},
      {"the header with LF only", kHeader.substr(0, kHeader.size() - 2) + "\n", true},
      {"the header alone without line end", kHeader.substr(0, kHeader.size() - 2), true},
      {"another tool's table", "a,b\r\n1,2\r\n", false},
      {"our header with a column too many", kHeader.substr(0, kHeader.size() - 2) + ",x\r\n",
       false},
      {"a blank first line", "\r\n" + kHeader, false},
      {"a part of a column name", "time,stand\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("table");
    WriteFile(path, c.before);
    std::string error;
    auto file = ResultsFile::Open(path, error);
    EXPECT_EQ(file != nullptr, c.accepted) << error;
    if (!c.accepted) {
      EXPECT_EQ(error, "the results file \"" + path +
                           "\" does not start with the header row of maskcheck's results (it "
                           "holds another table); choose another file for the results");
    }
    if (file == nullptr) {
      EXPECT_EQ(ReadFile(path), c.before);
    }
  }
}

// A last line without its line end (another program appended it) gets one
// before the first new record, in the same write; the rest goes on as usual.
TEST(ResultsFile, MissingLastLineEndMended) {
  const std::string path = Path("mended");
  WriteFile(path, kHeader + "1,Pass");
  std::string error;
  auto file = ResultsFile::Open(path, error);
  ASSERT_TRUE(file) << error;
  ASSERT_TRUE(file->Append("2,Pass\r\n", error)) << error;
  ASSERT_TRUE(file->Append("3,Pass\r\n", error)) << error;
  EXPECT_EQ(ReadFile(path), kHeader + "1,Pass\r\n2,Pass\r\n3,Pass\r\n");
}

// A pipe nobody reads is refused at once instead of blocking the open; one
// that is read gets the header and the records.
TEST(ResultsFile, PipeOpenedWithoutBlocking) {
  const std::string path = Path("fifo");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  std::string error;
  EXPECT_FALSE(ResultsFile::Open(path, error));
  EXPECT_EQ(error, "the results file \"" + path +
                       "\" cannot be opened for appending: it is a pipe that nobody reads");

  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    auto file = ResultsFile::Open(path, error);
    ASSERT_TRUE(file) << error;
    ASSERT_TRUE(file->Append("1,2\r\n", error)) << error;
  }
  char buffer[4096];
  const ssize_t n = ::read(reader, buffer, sizeof buffer);
  ::close(reader);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), kHeader + "1,2\r\n");
  ::unlink(path.c_str());
}

// A pipe that is full because its reader stopped reading: the write waits,
// and an interrupt ends the wait.
TEST(ResultsFile, InterruptEndsABlockedWrite) {
  const std::string path = Path("full-fifo");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  int looks = 0;
  std::string error;
  auto file = ResultsFile::Open(path, error, {"", [&looks] { return ++looks >= 3; }});
  ASSERT_TRUE(file) << error;
  const std::string big(1 << 20, 'x');  // more than a pipe holds
  EXPECT_FALSE(file->Append(big, error));
  EXPECT_EQ(error, "interrupted");
  EXPECT_GE(looks, 3);
  ::close(reader);
  ::unlink(path.c_str());
}

// In a child whose standard output or error is the file: refused.
TEST(ResultsFile, NotStandardOutputOrError) {
  for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
    const std::string path = Path("stream" + std::to_string(stream));
    const pid_t child = ::fork();
    if (child == 0) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
      ::dup2(fd, stream);
      std::string error;
      const bool refused = !ResultsFile::Open(path, error);
      const std::string expected =
          "the results file \"" + path + "\" is this program's " +
          (stream == STDOUT_FILENO ? "standard output" : "standard error") +
          "; choose another file for the results";
      ::_exit(refused && error == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << stream;
    EXPECT_EQ(ReadFile(path), "") << "nothing written";
  }
}

// Six writers start together on one new file that fills up at 16 KiB (the
// file size limit stands in for a full disk), each appending rows until a
// write fails: one header, every row whole, as Python's csv module reads it.
// Eight tries, since a fault of timing shows only now and then.
TEST(ResultsFile, WritersAtOnceOnAFullFile) {
  constexpr int kWriters = 6;
  constexpr long kLimit = 16 * 1024;
  for (int attempt = 0; attempt < 8; ++attempt) {
    SCOPED_TRACE(attempt);
    const std::string path = Path("shared.csv");
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
      const pid_t child = ::fork();
      if (child == 0) {
        ::close(go[1]);
        char start;
        if (::read(go[0], &start, 1) != 0) ::_exit(2);  // all start when the pipe closes
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(kLimit), static_cast<rlim_t>(kLimit)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        auto file = ResultsFile::Open(path, error);
        if (!file) ::_exit(error.find("File too large") != std::string::npos ? 0 : 1);
        for (int row = 0;; ++row) {
          std::vector<std::string> fields(ResultsColumns().size(), "writer " + std::to_string(w));
          fields.back() = "row " + std::to_string(row) + " end";
          if (!file->Append(CsvRecord(fields), error)) ::_exit(error == "File too large" ? 0 : 1);
        }
      }
      children.push_back(child);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (const pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string text = ReadFile(path);
    EXPECT_LE(static_cast<long>(text.size()), kLimit);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    const std::optional<testing::CsvRecords> records = testing::ReadCsvWithPython(path);
    ASSERT_TRUE(records) << "not valid CSV";
    ASSERT_GT(records->size(), 1u);
    EXPECT_EQ(records->front(), ResultsColumns());
    for (std::size_t i = 1; i < records->size(); ++i) {
      const std::vector<std::string>& row = (*records)[i];
      ASSERT_EQ(row.size(), ResultsColumns().size()) << i;
      EXPECT_EQ(row.front().rfind("writer ", 0), 0u);
      EXPECT_EQ(row.back().substr(row.back().size() - 4), " end");
    }
  }
}

}  // namespace
}  // namespace maskcheck
