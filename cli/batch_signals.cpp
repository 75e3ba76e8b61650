// The interrupt flag and its sigaction handlers.
#include "batch_signals.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

namespace maskcheck {

namespace {

volatile std::sig_atomic_t first_signal = 0;

constexpr char kFirst[] =
    "maskcheck: interrupted: the run ends after the current pass, with the closing commands\n";
constexpr char kAgain[] =
    "maskcheck: still ending the current pass; the analyzer is not left mid-run\n";

// Only async-signal-safe calls in here.
void OnInterrupt(int signal_number) {
  const bool first = first_signal == 0;
  if (first) first_signal = signal_number;
  const char* text = first ? kFirst : kAgain;
  [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
}

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int InterruptSignal() {
  return first_signal;
}

void IgnoreWriteSignals() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
  sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace maskcheck
