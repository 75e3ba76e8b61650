// The exported C calls of libgpib-sim.so, looked up with dlsym: per-thread
// status, the globals, and a registered thread's own status variables.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Api {
  int (*ibdev)(int, int, int, int, int, int);
  int (*ibwrt)(int, const void*, long);
  int (*ibrd)(int, void*, long);
  int (*ibonl)(int, int);
  int (*thread_ibsta)();
  int (*thread_iberr)();
  int (*thread_ibcnt)();
  long (*thread_ibcntl)();
  int (*register_thread)(int*, int*, int*, long*);
  int (*unregister_thread)();
  int* ibsta;
  int* iberr;
  int* ibcnt;
  long* ibcntl;
};

template <typename T>
void Find(void* handle, const char* name, T& out) {
  out = reinterpret_cast<T>(dlsym(handle, name));
  ASSERT_NE(out, nullptr) << name;
}

class CApi : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("GPIBSIM_SPEED", "1000", 1);
    unsetenv("GPIBSIM_FAULTS");
    handle_ = dlopen(GPIBSIM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    Find(handle_, "ibdev", api_.ibdev);
    Find(handle_, "ibwrt", api_.ibwrt);
    Find(handle_, "ibrd", api_.ibrd);
    Find(handle_, "ibonl", api_.ibonl);
    Find(handle_, "ThreadIbsta", api_.thread_ibsta);
    Find(handle_, "ThreadIberr", api_.thread_iberr);
    Find(handle_, "ThreadIbcnt", api_.thread_ibcnt);
    Find(handle_, "ThreadIbcntl", api_.thread_ibcntl);
    Find(handle_, "RegisterGpibGlobalsForThread", api_.register_thread);
    Find(handle_, "UnregisterGpibGlobalsForThread", api_.unregister_thread);
    Find(handle_, "ibsta", api_.ibsta);
    Find(handle_, "iberr", api_.iberr);
    Find(handle_, "ibcnt", api_.ibcnt);
    Find(handle_, "ibcntl", api_.ibcntl);
    // Runs of other tests through the library leave this thread registered.
    if (api_.unregister_thread) api_.unregister_thread();
  }
  void TearDown() override {
    if (handle_) dlclose(handle_);
  }

  void* handle_ = nullptr;
  Api api_{};
};

TEST_F(CApi, ExportsOnlyTheDriverCalls) {
  EXPECT_EQ(dlsym(handle_, "_ZN7gpibsim8AnalyzerC1Ed"), nullptr) << "model symbols stay hidden";
}

// The names between "global:" and "local:" of the linker version script.
std::vector<std::string> MapNames() {
  std::ifstream in(GPIBSIM_VERSION_SCRIPT);
  std::stringstream text;
  text << in.rdbuf();
  std::string all = text.str();
  const auto begin = all.find("global:");
  const auto end = all.find("local:");
  std::vector<std::string> names;
  if (begin == std::string::npos || end == std::string::npos) return names;
  std::string name;
  for (const char c : all.substr(begin + 7, end - begin - 7)) {
    if (c == ';' || c == ' ' || c == '\n') {
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else {
      name += c;
    }
  }
  return names;
}

// Programs linked against linux-gpib ask for each symbol at its version node.
TEST_F(CApi, EveryExportCarriesLinuxGpibsVersionNode) {
  const std::vector<std::string> names = MapNames();
  ASSERT_GT(names.size(), 50u);
  for (const std::string& name : names) {
    EXPECT_NE(dlvsym(handle_, name.c_str(), "GPIB_DUMMY_VERSION"), nullptr) << name;
    EXPECT_EQ(dlvsym(handle_, name.c_str(), "GPIB_OTHER_VERSION"), nullptr) << name;
  }
}

TEST_F(CApi, StatusIsPerThreadAndCopiedToTheGlobals) {
  const int ud = api_.ibdev(0, 8, 0, 13, 1, 0);
  ASSERT_EQ(ud, 16);
  EXPECT_EQ(api_.ibwrt(ud, "*ESE?", 5), 0x2100) << "END: the last byte went with EOI";
  EXPECT_EQ(api_.thread_ibcnt(), 5);
  char reply[16] = {};
  EXPECT_EQ(api_.ibrd(ud, reply, sizeof reply), 0x2100);
  EXPECT_EQ(std::string(reply), "60\n");
  EXPECT_EQ(api_.thread_ibsta(), 0x2100);
  EXPECT_EQ(api_.thread_ibcntl(), 3);
  EXPECT_EQ(*api_.ibsta, 0x2100);
  EXPECT_EQ(*api_.ibcnt, 3);
  EXPECT_EQ(*api_.ibcntl, 3);

  // Another thread's failing call changes the globals, not this thread's status.
  std::thread other([&] {
    api_.ibwrt(99, "IP", 2);
    EXPECT_EQ(api_.thread_ibsta() & 0x8000, 0x8000);
  });
  other.join();
  EXPECT_EQ(*api_.ibsta & 0x8000, 0x8000);
  EXPECT_EQ(api_.thread_ibsta(), 0x2100);
  EXPECT_EQ(api_.ibonl(ud, 0), 0x0100);
}

TEST_F(CApi, ARegisteredThreadGetsItsStatusInItsVariables) {
  int sta = -1, err = -1, cnt = -1;
  long cntl = -1;
  ASSERT_EQ(api_.register_thread(&sta, &err, &cnt, &cntl), 0);
  EXPECT_EQ(api_.register_thread(&sta, &err, &cnt, &cntl), 1) << "already registered";
  const int ud = api_.ibdev(0, 9, 0, 13, 1, 0);
  api_.ibwrt(ud, "IP", 2);  // nothing listens at address 9
  EXPECT_EQ(sta, 0x8100);
  EXPECT_EQ(err, 2);
  EXPECT_EQ(cnt, 0);
  EXPECT_EQ(cntl, 0);
  EXPECT_EQ(api_.unregister_thread(), 0);
  api_.ibonl(ud, 0);
  EXPECT_EQ(sta, 0x8100) << "no longer written after unregistering";
}

TEST_F(CApi, ReadTimeoutFollowsTheSpeed) {
  const int ud = api_.ibdev(0, 8, 0, 13, 1, 0);
  char reply[8];
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(api_.ibrd(ud, reply, sizeof reply), 0xC100);
  const double waited =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(api_.thread_iberr(), 6);
  EXPECT_GE(waited, 0.01);  // 10 s / 1000
  EXPECT_LT(waited, 1.0);
  api_.ibonl(ud, 0);
}

}  // namespace
