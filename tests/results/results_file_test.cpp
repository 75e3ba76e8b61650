// The results file: the header only for a new or empty file, records
// appended as they come, files that cannot be opened, and a write that fails
// halfway leaving whole records only.
#include "results/results_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "results/csv_text.h"
#include "results/results_row.h"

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
      {"with rows", true, "a,b\r\n", "a,b\r\n"},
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

}  // namespace
}  // namespace maskcheck
