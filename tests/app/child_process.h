// A program run as a child process for the tests: arguments, an environment
// without a display, its standard output and error collected, signals sent
// to it while it runs, and its exit status.
#pragma once

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace maskcheck::testing {

using EnvList = std::vector<std::pair<std::string, std::string>>;

struct ChildResult {
  int exit_code = -1;    // -1 when it ended by a signal
  int term_signal = 0;   // the signal that ended it, or 0
  std::string out, err;  // everything it wrote
};

class Child {
 public:
  // Starts `program` with `args` and this process's environment without
  // DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM and GPIBSIM_*, with `env`
  // in place of what it names.
  // `file_size_limit` (bytes, when not negative) becomes the child's
  // RLIMIT_FSIZE.
  Child(const std::string& program, const std::vector<std::string>& args, const EnvList& env = {},
        long file_size_limit = -1);
  ~Child();  // kills a child that still runs

  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Collects output until standard error holds `text` (true) or the child
  // closed its outputs or `timeout_s` passed (false).
  bool WaitForErr(const std::string& text, double timeout_s) {
    return WaitFor(result_.err, text, timeout_s);
  }
  // The same for standard output.
  bool WaitForOut(const std::string& text, double timeout_s) {
    return WaitFor(result_.out, text, timeout_s);
  }
  // What came so far.
  const std::string& Out() const { return result_.out; }
  void Signal(int signal_number) { ::kill(pid_, signal_number); }
  // To the child's process group, as a terminal's Ctrl+C goes to a job
  // (the child must lead a group of its own: started through setsid).
  void SignalGroup(int signal_number) { ::kill(-pid_, signal_number); }
  // Collects the rest of the output and waits for the end.
  ChildResult Finish(double timeout_s = 120);

 private:
  // Reads what is there, waiting at most `wait_ms`; false once both pipes
  // are closed.
  bool Pump(int wait_ms);
  bool WaitFor(const std::string& collected, const std::string& text, double timeout_s);

  pid_t pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  ChildResult result_;
};

// Runs to the end at once (killed after `timeout_s`).
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const EnvList& env = {}, long file_size_limit = -1, double timeout_s = 120);

}  // namespace maskcheck::testing
