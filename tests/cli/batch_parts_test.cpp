// The parts of the batch run on their own: the exit status, the progress
// bar and the log on a descriptor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "cli/batch_console.h"
#include "cli/batch_exit.h"

namespace maskcheck {
namespace {

TEST(BatchExit, StatusTable) {
  struct Case {
    std::vector<Verdict> verdicts;
    bool output_lost;
    int signal;
    int status;
  };
  const std::vector<Case> cases = {
      {{Verdict::Pass, Verdict::Pass}, false, 0, 0},
      {{Verdict::Pass, Verdict::Fail}, false, 0, 1},
      {{Verdict::Fail, Verdict::Error, Verdict::Pass}, false, 0, 2},
      {{Verdict::Error}, false, 0, 2},
      {{}, false, 0, 2},
      {{Verdict::Pass}, true, 0, 2},
      {{Verdict::Fail}, true, 0, 2},
      {{Verdict::Pass}, false, 2, 130},
      {{Verdict::Error}, true, 15, 143},
      {{}, false, 2, 130},
  };
  for (const Case& c : cases) {
    BatchTally tally;
    for (Verdict v : c.verdicts) tally.Count(PassOutcome{1, 1, v, {}});
    EXPECT_EQ(BatchExitStatus(tally, c.output_lost, c.signal), c.status)
        << c.verdicts.size() << " passes, lost " << c.output_lost << ", signal " << c.signal;
  }
}

TEST(BatchConsole, ProgressBar) {
  EXPECT_EQ(ProgressBar(1, 4, 8), "[--------] pass 1 of 4");
  EXPECT_EQ(ProgressBar(3, 4, 8), "[####----] pass 3 of 4");
  EXPECT_EQ(ProgressBar(4, 4, 8), "[######--] pass 4 of 4");
  EXPECT_EQ(ProgressBar(2, 3, 10), "[###-------] pass 2 of 3");
  EXPECT_EQ(ProgressBar(1, 1, 5), "[-----] pass 1 of 1");
}

// Everything that went into a pipe's write end.
std::string Drain(int fds[2]) {
  ::close(fds[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  return text;
}

TEST(BatchConsole, LogLineEnds) {
  for (bool terminal : {false, true}) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    int before = 0;
    {
      StreamLog log(fds[1], terminal, [&before] { ++before; });
      log.Insert("\r\nTransmit Spectrum Mask check  d  t\r\n");
      log.Insert(" 1 times        Pass\r\n");
      EXPECT_EQ(log.Failure(), "");
    }
    EXPECT_EQ(before, 2);
    EXPECT_EQ(Drain(fds), terminal ? "\nTransmit Spectrum Mask check  d  t\n 1 times        Pass\n"
                                   : "\r\nTransmit Spectrum Mask check  d  t\r\n"
                                     " 1 times        Pass\r\n");
  }
}

TEST(BatchConsole, LogWriteFailureIsKept) {
  StreamLog log(-1, false);
  log.Insert("x\r\n");
  log.Insert("y\r\n");
  EXPECT_EQ(log.Failure(), "Bad file descriptor");
}

// A bar only on a terminal that can redraw a line: not on a pipe, not when
// TERM is "dumb".
TEST(BatchConsole, ProgressBarOnlyOnACapableTerminal) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const char* old_term = std::getenv("TERM");
  const std::string saved = old_term != nullptr ? old_term : "";
  struct Case {
    const char* term;  // null: unset
    int fd;
    bool bar;
  };
  const std::vector<Case> cases = {
      {"xterm", terminal, true},     {nullptr, terminal, true},    {"dumb", terminal, false},
      {"xterm", pipe_fds[1], false}, {"dumb", pipe_fds[1], false},
  };
  for (const Case& c : cases) {
    if (c.term != nullptr) {
      ::setenv("TERM", c.term, 1);
    } else {
      ::unsetenv("TERM");
    }
    EXPECT_EQ(ProgressBarWanted(c.fd), c.bar) << (c.term ? c.term : "unset") << " " << c.fd;
  }
  if (old_term != nullptr) {
    ::setenv("TERM", saved.c_str(), 1);
  } else {
    ::unsetenv("TERM");
  }
  for (const int fd : {terminal, master, pipe_fds[0], pipe_fds[1]}) ::close(fd);
}

TEST(BatchConsole, ProgressLinesOrBar) {
  for (bool terminal : {false, true}) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    BatchProgress progress(fds[1], terminal);
    progress.PassStarted(1, 2);
    progress.PassStarted(2, 2);
    progress.Hide();
    progress.Hide();
    const std::string bar1 = "\r\033[K" + ProgressBar(1, 2, 30);
    const std::string bar2 = "\r\033[K" + ProgressBar(2, 2, 30);
    EXPECT_EQ(Drain(fds), terminal ? bar1 + bar2 + "\r\033[K" : "pass 1 of 2\npass 2 of 2\n");
  }
}

}  // namespace
}  // namespace maskcheck
