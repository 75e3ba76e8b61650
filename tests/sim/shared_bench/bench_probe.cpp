// bench_probe: a small client of libgpib-sim.so for the shared-bench tests.
// It loads the library with dlopen and carries out its arguments in order:
//   open           ibdev(0, 8, 0, T10s, 1, 0); prints "ud N"
//   write TEXT     ibwrt of TEXT on the descriptor (opened when needed)
//   query TEXT     the write, then ibrd; prints "reply TEXT"
//   screen         the snapshot; prints "center HZ span HZ"
//   hold           prints "ready", then waits for a line (or the end) on stdin
//   threads        one thread waits out ibwait's time-out (TIMO|RQS, no
//                  service request) while another asks "*IDN?"; prints
//                  "idn-during-wait B sta1 0xS sta2 0xS idn TEXT"
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "sim/screen/gpibsim_screen.h"

namespace {

struct Api {
  int (*ibdev)(int, int, int, int, int, int);
  int (*ibwrt)(int, const void*, long);
  int (*ibrd)(int, void*, long);
  int (*ibwait)(int, int);
  int (*ThreadIbsta)();
  long (*ThreadIbcntl)();
  int (*snapshot)(gpibsim_screen*);
};

template <typename F>
void Load(void* lib, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(lib, name));
  if (f == nullptr) {
    std::fprintf(stderr, "bench_probe: no %s\n", name);
    std::exit(2);
  }
}

std::string Query(const Api& api, int ud, const std::string& text) {
  api.ibwrt(ud, text.data(), static_cast<long>(text.size()));
  char buf[256] = {};
  api.ibrd(ud, buf, sizeof buf - 1);
  std::string reply(buf, static_cast<std::size_t>(std::max(0L, api.ThreadIbcntl())));
  while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r')) reply.pop_back();
  return reply;
}

}  // namespace

int main(int argc, char** argv) {
  void* lib = dlopen(GPIBSIM_LIBRARY, RTLD_NOW);
  if (lib == nullptr) {
    std::fprintf(stderr, "bench_probe: %s\n", dlerror());
    return 2;
  }
  Api api{};
  Load(lib, "ibdev", api.ibdev);
  Load(lib, "ibwrt", api.ibwrt);
  Load(lib, "ibrd", api.ibrd);
  Load(lib, "ibwait", api.ibwait);
  Load(lib, "ThreadIbsta", api.ThreadIbsta);
  Load(lib, "ThreadIbcntl", api.ThreadIbcntl);
  Load(lib, GPIBSIM_SCREEN_SYMBOL, api.snapshot);

  int ud = -1;
  auto open = [&] {
    if (ud < 0) ud = api.ibdev(0, 8, 0, 13, 1, 0);
    return ud;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string op = argv[i];
    if (op == "open") {
      std::printf("ud %d\n", open());
    } else if (op == "write" && i + 1 < argc) {
      const std::string text = argv[++i];
      api.ibwrt(open(), text.data(), static_cast<long>(text.size()));
    } else if (op == "query" && i + 1 < argc) {
      std::printf("reply %s\n", Query(api, open(), argv[++i]).c_str());
    } else if (op == "screen") {
      gpibsim_screen screen{};
      screen.version = GPIBSIM_SCREEN_VERSION;
      if (api.snapshot(&screen) != 0) return 3;
      std::printf("center %.0f span %.0f\n", screen.center_hz, screen.span_hz);
    } else if (op == "hold") {
      std::printf("ready\n");
      std::fflush(stdout);
      std::string line;
      std::getline(std::cin, line);
    } else if (op == "threads") {
      // Nothing requests service: the wait lasts its whole time-out.
      const int dev = open();
      constexpr int kTimoRqs = 0x4000 | 0x800;
      std::atomic<bool> waiting_done{false};
      int sta1 = 0;
      std::thread waiter([&] {
        api.ibwait(dev, kTimoRqs);
        sta1 = api.ThreadIbsta();
        waiting_done = true;
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the wait has begun
      const std::string idn = Query(api, dev, "*IDN?");
      const int sta2 = api.ThreadIbsta();
      const bool during = !waiting_done;
      waiter.join();
      std::printf("idn-during-wait %d sta1 0x%x sta2 0x%x idn %s\n", during ? 1 : 0, sta1, sta2,
                  idn.c_str());
    } else {
      std::fprintf(stderr, "bench_probe: bad argument %s\n", op.c_str());
      return 2;
    }
    std::fflush(stdout);
  }
  return 0;
}
