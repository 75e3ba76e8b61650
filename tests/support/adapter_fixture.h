// Test fixtures for the adapter backend: the emulated adapter served from a
// thread of the test (over any GpibTarget) on a pseudo-terminal or on
// 127.0.0.1, and the gpib-adapter-sim program started as a child process.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "sim/adapter/adapter_io.h"
#include "sim/adapter/adapter_protocol.h"

namespace gpibsim::testing {

enum class Transport { kPty, kTcp };

inline const char* TransportName(Transport t) {
  return t == Transport::kPty ? "pty" : "tcp";
}
inline void PrintTo(Transport t, std::ostream* os) {
  *os << TransportName(t);
}

class InProcessAdapter {
 public:
  // `silent`: takes every byte and answers nothing.
  InProcessAdapter(Transport transport, GpibTarget& target, bool silent = false,
                   AdapterBehaviour behaviour = {})
      : protocol_(
            target, [this](std::string_view b) { output_(b); }, std::move(behaviour)) {
    protocol_.SetRecorder([this](const std::string& line) {
      std::lock_guard<std::mutex> guard(lines_lock_);
      lines_.push_back(line);
    });
    std::string error;
    AdapterProtocol* served = silent ? nullptr : &protocol_;
    if (transport == Transport::kPty) {
      if (!OpenPty(pty_, error)) throw std::runtime_error("no pty: " + error);
      port_ = pty_.path;
      thread_ = std::thread([this, served] { ServePty(pty_, served, output_, stop_); });
    } else {
      int bound = 0;
      listen_fd_ = ListenLoopback(0, bound, error);
      if (listen_fd_ < 0) throw std::runtime_error("no listening socket: " + error);
      port_ = "127.0.0.1:" + std::to_string(bound);
      thread_ = std::thread([this, served] { ServeTcp(listen_fd_, served, output_, stop_); });
    }
  }
  ~InProcessAdapter() {
    stop_.store(true);
    thread_.join();
    if (listen_fd_ >= 0) close(listen_fd_);
    if (pty_.slave >= 0) close(pty_.slave);
    if (pty_.master >= 0) close(pty_.master);
  }
  InProcessAdapter(const InProcessAdapter&) = delete;
  InProcessAdapter& operator=(const InProcessAdapter&) = delete;

  // What to give --adapter.
  const std::string& Port() const { return port_; }
  // Every line the adapter took, and its EEPROM writes ("<eeprom write>").
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> guard(lines_lock_);
    return lines_;
  }
  void ClearLines() {
    std::lock_guard<std::mutex> guard(lines_lock_);
    lines_.clear();
  }

 private:
  std::mutex lines_lock_;
  std::vector<std::string> lines_;
  AdapterLinkOutput output_;
  AdapterProtocol protocol_;
  Pty pty_;
  int listen_fd_ = -1;
  std::string port_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// gpib-adapter-sim with `args`, its environment this process's; stopped
// with SIGTERM at the end (and if the test process dies first).
class AdapterSimProcess {
 public:
  explicit AdapterSimProcess(const std::vector<std::string>& args) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      std::vector<char*> argv;
      std::string program = GPIB_ADAPTER_SIM;
      argv.push_back(program.data());
      std::vector<std::string> copy = args;
      for (auto& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(out[1]);
    // The first line is the port.
    std::string line;
    for (int waited = 0; waited < 10000 && line.find('\n') == std::string::npos;) {
      pollfd p{out[0], POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) {
        waited += 50;
        continue;
      }
      char c;
      if (read(out[0], &c, 1) != 1) break;
      line += c;
    }
    close(out[0]);
    if (line.empty() || line.back() != '\n') throw std::runtime_error("gpib-adapter-sim: no port");
    line.pop_back();
    port_ = line;
  }
  ~AdapterSimProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  AdapterSimProcess(const AdapterSimProcess&) = delete;
  AdapterSimProcess& operator=(const AdapterSimProcess&) = delete;

  const std::string& Port() const { return port_; }

 private:
  pid_t pid_ = -1;
  std::string port_;
};

}  // namespace gpibsim::testing
