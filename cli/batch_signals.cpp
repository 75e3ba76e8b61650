// The interrupt flag and its sigaction handlers.
#include "batch_signals.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

namespace maskcheck {

namespace {

volatile std::sig_atomic_t first_signal = 0;
volatile std::sig_atomic_t signals_seen = 0;
volatile std::sig_atomic_t on_terminal = 0;

constexpr char kFirst[] =
    "maskcheck: interrupted: the run ends after the current pass, with the closing commands\n";
constexpr char kAgain[] =
    "maskcheck: still ending the current pass; the analyzer is not left mid-run (a third "
    "interrupt ends the program at once)\n";
constexpr char kAtOnce[] =
    "maskcheck: interrupted a third time: ending at once; the analyzer may be left mid-run\n";

void Say(const char* text) {
  // After the bar or the terminal's "^C": a line of its own.
  if (on_terminal != 0) {
    [[maybe_unused]] const ssize_t newline = ::write(STDERR_FILENO, "\n", 1);
  }
  [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
}

// Only async-signal-safe calls in here.
void OnInterrupt(int signal_number) {
  const int seen = signals_seen + 1;
  signals_seen = seen;
  if (seen == 1) {
    first_signal = signal_number;
    Say(kFirst);
  } else if (seen == 2) {
    Say(kAgain);
  } else {
    Say(kAtOnce);
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
  }
}

}  // namespace

void InstallInterruptHandlers() {
  on_terminal = ::isatty(STDERR_FILENO) == 1 ? 1 : 0;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal_number : kInterruptSignals) sigaction(signal_number, &action, nullptr);
}

int InterruptSignal() {
  return first_signal;
}

void EndByInterruptSignal() {
  const int signal_number = first_signal;
  if (signal_number == 0) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal_number);
}

void IgnoreWriteSignals() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
  sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace maskcheck
