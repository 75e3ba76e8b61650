// gpib-adapter-sim: a Prologix-style GPIB adapter with the simulated analyzer
// at address 8 behind it, on a pseudo-terminal or a TCP port on 127.0.0.1.
// Prints the port to give maskcheck --adapter, then serves until SIGINT or
// SIGTERM.
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "sim/adapter/adapter_io.h"
#include "sim/adapter/adapter_protocol.h"
#include "sim/adapter/adapter_target.h"
#include "sim/model/clock.h"
#include "sim/driver/gpib_bus.h"

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) {
  g_stop.store(true);
}

int Usage(const char* why) {
  if (why != nullptr) std::fprintf(stderr, "gpib-adapter-sim: %s\n", why);
  std::fprintf(stderr,
               "usage: gpib-adapter-sim [--pty | --tcp PORT] [--silent]\n"
               "  --pty       answer on a new pseudo-terminal (the default); prints its path\n"
               "  --tcp PORT  answer on 127.0.0.1:PORT (0: a free port); prints HOST:PORT\n"
               "  --silent    take every byte and answer nothing (not an adapter)\n"
               "The simulated analyzer reads GPIBSIM_* from the environment.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool tcp = false;
  int port = 0;
  bool silent = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--pty") {
      tcp = false;
    } else if (arg == "--tcp" && i + 1 < argc) {
      char* end = nullptr;
      const long value = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || value < 0 || value > 65535) return Usage("bad TCP port");
      tcp = true;
      port = static_cast<int>(value);
    } else if (arg == "--silent") {
      silent = true;
    } else if (arg == "--help" || arg == "-h") {
      Usage(nullptr);
      return 0;
    } else {
      return Usage(("unknown argument " + arg).c_str());
    }
  }

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  gpibsim::SteadySimClock clock;
  gpibsim::SimBus bus(clock, gpibsim::ProcessEnv());
  gpibsim::SimBusTarget target(bus, clock);
  gpibsim::AdapterLinkOutput output;
  gpibsim::AdapterProtocol protocol(target, [&output](std::string_view b) { output(b); });
  gpibsim::AdapterProtocol* served = silent ? nullptr : &protocol;

  std::string error;
  if (tcp) {
    int bound = 0;
    const int fd = gpibsim::ListenLoopback(port, bound, error);
    if (fd < 0) {
      std::fprintf(stderr, "gpib-adapter-sim: cannot listen on 127.0.0.1:%d: %s\n", port,
                   error.c_str());
      return 1;
    }
    std::printf("127.0.0.1:%d\n", bound);
    std::fflush(stdout);
    gpibsim::ServeTcp(fd, served, output, g_stop);
    close(fd);
  } else {
    gpibsim::Pty pty;
    if (!gpibsim::OpenPty(pty, error)) {
      std::fprintf(stderr, "gpib-adapter-sim: cannot open a pseudo-terminal: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s\n", pty.path.c_str());
    std::fflush(stdout);
    gpibsim::ServePty(pty, served, output, g_stop);
    close(pty.slave);
    close(pty.master);
  }
  return 0;
}
