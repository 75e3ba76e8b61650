// gpib-adapter-sim: a Prologix-style GPIB adapter with the simulated analyzer
// at address 8 behind it, on a pseudo-terminal or a TCP port on 127.0.0.1.
// Prints the port to give maskcheck --adapter, then serves until SIGINT or
// SIGTERM. Options choose the adapter (plain, Prologix, AR488) and the
// faults the tests need.
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

#include "sim/adapter/adapter_io.h"
#include "sim/adapter/adapter_protocol.h"
#include "sim/adapter/adapter_target.h"
#include "sim/driver/gpib_bus.h"
#include "sim/model/clock.h"

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) {
  g_stop.store(true);
}

int Usage(const char* why) {
  if (why != nullptr) std::fprintf(stderr, "gpib-adapter-sim: %s\n", why);
  std::fprintf(
      stderr,
      "usage: gpib-adapter-sim [--pty | --tcp PORT] [--silent] [--flavour plain|prologix|ar488]\n"
      "                        [--boot-ms MS] [--unrecognized CMD]... [--saved-eot CHAR]\n"
      "                        [--reply-piece N] [--late-reply QUERY=MS] [--vanish-at MSG]\n"
      "                        [--drop-at MSG] [--record FILE]\n"
      "  --pty       answer on a new pseudo-terminal (the default); prints its path\n"
      "  --tcp PORT  answer on 127.0.0.1:PORT (0: a free port); prints HOST:PORT\n"
      "  --silent    take every byte and answer nothing (not an adapter)\n"
      "  --flavour   the adapter's \"++ver\" and \"++savecfg\": plain (default), prologix\n"
      "              (GPIB-USB), ar488 (resets when its pty is opened, see --boot-ms)\n"
      "  --boot-ms   how long the AR488 ignores input after the open (default 2000)\n"
      "  --unrecognized CMD  answer \"Unrecognized command\" to ++CMD\n"
      "  --saved-eot CHAR    power on with ++eot_enable 1 and ++eot_char CHAR\n"
      "  --reply-piece N     send replies in pieces of N bytes\n"
      "  --late-reply QUERY=MS  the reply to the first QUERY comes MS simulated ms late\n"
      "  --vanish-at MSG     the analyzer is switched off at the device message MSG\n"
      "  --drop-at MSG       the TCP connection is cut at the device message MSG\n"
      "  --record FILE       write every host line (and EEPROM writes) to FILE\n"
      "The simulated analyzer reads GPIBSIM_* from the environment.\n");
  return 2;
}

bool ParseInt(const char* text, long lo, long hi, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value >= lo && value <= hi;
}

}  // namespace

int main(int argc, char** argv) {
  bool tcp = false;
  int port = 0;
  bool silent = false;
  std::string flavour = "plain";
  long boot_ms = 2000;
  std::string record_file;
  gpibsim::AdapterBehaviour behaviour;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    long value = 0;
    if (arg == "--pty") {
      tcp = false;
    } else if (arg == "--tcp" && has_value) {
      if (!ParseInt(argv[++i], 0, 65535, value)) return Usage("bad TCP port");
      tcp = true;
      port = static_cast<int>(value);
    } else if (arg == "--silent") {
      silent = true;
    } else if (arg == "--flavour" && has_value) {
      flavour = argv[++i];
      if (flavour != "plain" && flavour != "prologix" && flavour != "ar488") {
        return Usage("--flavour is plain, prologix or ar488");
      }
    } else if (arg == "--boot-ms" && has_value) {
      if (!ParseInt(argv[++i], 0, 60000, boot_ms)) return Usage("bad --boot-ms");
    } else if (arg == "--unrecognized" && has_value) {
      behaviour.unrecognized.emplace_back(argv[++i]);
    } else if (arg == "--saved-eot" && has_value) {
      if (!ParseInt(argv[++i], 0, 255, value)) return Usage("bad --saved-eot");
      behaviour.eot_enable = true;
      behaviour.eot_char = static_cast<int>(value);
    } else if (arg == "--reply-piece" && has_value) {
      if (!ParseInt(argv[++i], 1, 1 << 20, value)) return Usage("bad --reply-piece");
      behaviour.reply_piece = static_cast<std::size_t>(value);
    } else if (arg == "--late-reply" && has_value) {
      const std::string late_reply = argv[++i];
      const auto eq = late_reply.rfind('=');
      if (eq == std::string::npos || eq == 0 ||
          !ParseInt(late_reply.c_str() + eq + 1, 0, 3600000, value)) {
        return Usage("--late-reply takes QUERY=MS");
      }
      behaviour.late_query = late_reply.substr(0, eq);
      behaviour.late_ms = static_cast<int>(value);
    } else if (arg == "--vanish-at" && has_value) {
      behaviour.vanish_at = argv[++i];
    } else if (arg == "--drop-at" && has_value) {
      behaviour.drop_at = argv[++i];
    } else if (arg == "--record" && has_value) {
      record_file = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      Usage(nullptr);
      return 0;
    } else {
      return Usage(("unknown argument " + arg).c_str());
    }
  }
  gpibsim::ResetOnOpen reset;
  if (flavour == "prologix") {
    behaviour.version = "Prologix GPIB-USB Controller version 6.107 (emulated)";
  } else if (flavour == "ar488") {
    behaviour.version = "AR488 GPIB controller, ver. 0.51.18, 2023 (emulated)";
    behaviour.savecfg_is_flag = false;
    behaviour.savecfg_default = false;
    if (!tcp) {
      reset.boot_ms = static_cast<int>(boot_ms);
      reset.banner = "AR488 starting (emulated boot)";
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
  gpibsim::AdapterProtocol protocol(
      target, [&output](std::string_view b) { output(b); }, behaviour);
  protocol.SetSleeper([&target](double seconds) { target.SleepModel(seconds); });
  std::ofstream record;
  if (!record_file.empty()) {
    record.open(record_file, std::ios::out | std::ios::trunc);
    if (!record) {
      std::fprintf(stderr, "gpib-adapter-sim: cannot write %s\n", record_file.c_str());
      return 1;
    }
    protocol.SetRecorder([&record](const std::string& line) {
      record << line << '\n';
      record.flush();
    });
  }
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
    if (reset.boot_ms > 0) {
      // The host's open must be seen: the emulator lets go of its own end.
      close(pty.slave);
      pty.slave = -1;
    }
    std::printf("%s\n", pty.path.c_str());
    std::fflush(stdout);
    gpibsim::ServePty(pty, served, output, g_stop, reset);
    if (pty.slave >= 0) close(pty.slave);
    close(pty.master);
  }
  return 0;
}
