// The shared bench (GPIBSIM_BENCH=shared) across processes: bench_probe
// clients on one bench see each other's settings, the bench ends with its
// last client, a stale socket is replaced, clients starting at once make one
// bench, a waiting call holds up no other, and the peer check refuses
// another user. Each test has its own XDG_RUNTIME_DIR in a temporary folder
// and removes it; this process is the subreaper of the benches it causes,
// so it sees them end.
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sim/driver/bench_protocol.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;
constexpr auto kProcessBound = std::chrono::seconds(20);

// A bench_probe process with a pipe to its stdin and one from its stdout.
class Probe {
 public:
  Probe(const std::string& runtime_dir, std::vector<std::string> args) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::setenv("XDG_RUNTIME_DIR", runtime_dir.c_str(), 1);
      ::setenv("GPIBSIM_BENCH", "shared", 1);
      ::setenv("GPIBSIM_SPEED", "10", 1);
      std::vector<char*> argv{const_cast<char*>(BENCH_PROBE)};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(BENCH_PROBE, argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  ~Probe() {
    Release();
    if (pid_ > 0) Wait();
    ::close(from_);
  }

  // The next line of output ("" at the end or after the bound).
  std::string Line() {
    const auto deadline = steady_clock::now() + kProcessBound;
    for (;;) {
      const std::size_t nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      pollfd p{from_, POLLIN, 0};
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return "";
      char chunk[256];
      const ssize_t n = ::read(from_, chunk, sizeof chunk);
      if (n <= 0) return "";
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }
  // Ends a "hold".
  void Release() {
    if (to_ >= 0) ::close(to_);
    to_ = -1;
  }
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  std::string buffer_;
};

class SharedBench : public ::testing::Test {
 protected:
  void SetUp() override {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    char tmpl[] = "/tmp/gpibsim-bench-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    socket_ = dir_ + "/gpibsim-bench.sock";
  }
  void TearDown() override {
    // A bench still running ends with its clients; reap it, then tidy up.
    if (const pid_t pid = BenchPid(); pid > 0) {
      EXPECT_TRUE(BenchEnds(pid));
    }
    fs::remove_all(dir_);
  }

  pid_t BenchPid() const {
    std::ifstream lock(dir_ + "/gpibsim-bench.lock");
    long pid = 0;
    lock >> pid;
    return static_cast<pid_t>(pid);
  }
  // The bench process exits (it was reparented to this subreaper).
  static bool BenchEnds(pid_t pid) {
    const auto deadline = steady_clock::now() + kProcessBound;
    while (steady_clock::now() < deadline) {
      int status = 0;
      const pid_t r = ::waitpid(pid, &status, WNOHANG);
      if (r == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
      if (r < 0) return ::kill(pid, 0) != 0;  // not ours to reap: it must be gone
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  bool BenchRuns(pid_t pid) const { return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; }
  bool SocketThere() const { return fs::exists(fs::symlink_status(socket_)); }

  std::string dir_;
  std::string socket_;
};

TEST_F(SharedBench, TwoProcessesSeeEachOthersSettings) {
  Probe a(dir_, {"write", "CF 2412MZ", "hold", "screen"});
  ASSERT_EQ(a.Line(), "ready");
  {
    // B sees A's centre, A sees B's span.
    Probe b(dir_, {"screen", "write", "SP 80MZ"});
    EXPECT_EQ(b.Line(), "center 2412000000 span 2900000000");
    EXPECT_EQ(b.Wait(), 0);
  }
  a.Release();
  EXPECT_EQ(a.Line(), "center 2412000000 span 80000000");
  EXPECT_EQ(a.Wait(), 0);
}

TEST_F(SharedBench, BenchEndsWhenItsLastClientGoes) {
  Probe a(dir_, {"open", "hold"});
  ASSERT_EQ(a.Line(), "ud 16");
  ASSERT_EQ(a.Line(), "ready");
  Probe b(dir_, {"open", "hold"});
  ASSERT_EQ(b.Line(), "ud 17");  // the second descriptor of one bench
  ASSERT_EQ(b.Line(), "ready");
  const pid_t bench = BenchPid();
  ASSERT_GT(bench, 0);
  b.Release();
  EXPECT_EQ(b.Wait(), 0);
  {
    // A is still there: so is the bench, and B's descriptor was closed
    // with B (a newcomer gets it again).
    Probe c(dir_, {"open"});
    EXPECT_EQ(c.Line(), "ud 17");
    EXPECT_EQ(c.Wait(), 0);
  }
  EXPECT_TRUE(BenchRuns(bench));
  EXPECT_TRUE(SocketThere());
  a.Release();
  EXPECT_EQ(a.Wait(), 0);
  EXPECT_TRUE(BenchEnds(bench));
  EXPECT_FALSE(SocketThere());
}

TEST_F(SharedBench, StaleSocketIsReplaced) {
  // The socket a crashed bench left: a file where nobody listens.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, socket_.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);
  ASSERT_TRUE(SocketThere());

  Probe a(dir_, {"query", "*IDN?"});
  EXPECT_EQ(a.Line(), "reply MASKCHECK,SIMULATED SPECTRUM ANALYZER,0,1.0");
  EXPECT_EQ(a.Wait(), 0);
  EXPECT_TRUE(BenchEnds(BenchPid()));
  EXPECT_FALSE(SocketThere());
}

TEST_F(SharedBench, ClientsStartingAtOnceMakeOneBench) {
  constexpr int kClients = 4;
  std::vector<std::unique_ptr<Probe>> probes;
  for (int i = 0; i < kClients; ++i)
    probes.push_back(std::make_unique<Probe>(dir_, std::vector<std::string>{"open", "hold"}));
  // One bench hands out one descriptor each; benches of their own would all
  // give 16.
  std::vector<std::string> uds;
  for (auto& p : probes) {
    uds.push_back(p->Line());
    EXPECT_EQ(p->Line(), "ready");
  }
  std::sort(uds.begin(), uds.end());
  EXPECT_EQ(uds, (std::vector<std::string>{"ud 16", "ud 17", "ud 18", "ud 19"}));
  for (auto& p : probes) p->Release();
}

TEST_F(SharedBench, WaitingCallHoldsUpNoOtherThread) {
  // ibwait waits out its 10 s time-out (1 s at speed 10) while the other
  // thread's query goes through; each thread keeps its own status.
  Probe a(dir_, {"threads"});
  const std::string line = a.Line();
  unsigned sta1 = 0, sta2 = 0;
  int during = 0;
  char idn[128] = {};
  ASSERT_EQ(std::sscanf(line.c_str(), "idn-during-wait %d sta1 %x sta2 %x idn %127[^\n]", &during,
                        &sta1, &sta2, idn),
            4)
      << line;
  EXPECT_EQ(during, 1);
  EXPECT_NE(sta1 & 0x4000u, 0u) << "TIMO";
  EXPECT_EQ(sta1 & 0x8000u, 0u) << "ERR";
  EXPECT_NE(sta2 & 0x2000u, 0u) << "END";
  EXPECT_EQ(sta2 & 0xC000u, 0u) << "ERR, TIMO";
  EXPECT_STREQ(idn, "MASKCHECK,SIMULATED SPECTRUM ANALYZER,0,1.0");
  EXPECT_EQ(a.Wait(), 0);
}

// The peer check both ends make: a connection from another uid is told
// apart from this user's. As root a child switched to nobody connects.
TEST_F(SharedBench, PeerCheckRefusesAnotherUser) {
  const std::string path = dir_ + "/peer.sock";
  ::chmod(dir_.c_str(), 0777);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::chmod(path.c_str(), 0777);
  ASSERT_EQ(::listen(listener, 4), 0);

  struct Case {
    const char* who;
    uid_t uid;
    bool same_user;
  };
  std::vector<Case> cases{{"this user", ::geteuid(), true}};
  if (::geteuid() == 0) cases.push_back({"nobody", 65534, false});
  for (const Case& c : cases) {
    int hold[2];
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      if (c.uid != ::geteuid() && (::setgid(c.uid) != 0 || ::setuid(c.uid) != 0)) ::_exit(3);
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(4);
      char byte;
      ::close(hold[1]);
      (void)!::read(hold[0], &byte, 1);  // stays connected until the check is done
      ::_exit(0);
    }
    ::close(hold[0]);
    const int fd = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(fd, 0) << c.who;
    EXPECT_EQ(gpibsim::bench::PeerIsUser(fd, ::geteuid()), c.same_user) << c.who;
    EXPECT_TRUE(gpibsim::bench::PeerIsUser(fd, c.uid)) << c.who;
    ::close(fd);
    ::close(hold[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.who;
  }
  ::close(listener);
  if (::geteuid() != 0) GTEST_SKIP() << "another uid needs root; only this user's case ran";
}

// The fallback folder: made 0700, refused when it is not this user's own.
TEST_F(SharedBench, FallbackFolderMustBePrivate) {
  const std::string fallback = "/tmp/gpibsim-" + std::to_string(::geteuid());
  const bool existed = fs::exists(fs::symlink_status(fallback));
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string keep = saved ? saved : "";
  ::unsetenv("XDG_RUNTIME_DIR");
  gpibsim::bench::BenchPaths paths;
  std::string error;
  const bool ok = gpibsim::bench::ResolveBenchPaths(paths, error);
  if (saved) ::setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
  ASSERT_TRUE(ok) << error;
  struct stat st {};
  ASSERT_EQ(::lstat(paths.dir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_EQ(paths.dir, fallback);
  EXPECT_EQ(paths.socket, paths.dir + "/gpibsim-bench.sock");
  if (!existed) ::rmdir(fallback.c_str());
}

}  // namespace
