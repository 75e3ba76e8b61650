// Signals of a batch run: Ctrl+C (SIGINT), SIGTERM and SIGHUP (a dropped
// session) only ask the run to end after the current pass, so that the
// analyzer is never left mid-run; once it has ended so, the program ends by
// that signal, as a shell loop expects. A closed output pipe or a full file
// gives a write error instead of ending the process.
#pragma once

#include <array>
#include <csignal>

namespace maskcheck {

// The signals that end a run cleanly.
inline constexpr std::array<int, 3> kInterruptSignals = {SIGINT, SIGTERM, SIGHUP};

// Handlers that only note the signal (and say so on stderr, on a line of
// its own). SA_RESTART: a driver call blocked in a read goes on instead of
// failing early. A second signal changes nothing; a third ends the program
// at once, by that signal, while the analyzer may be left mid-run.
void InstallInterruptHandlers();

// 0 until SIGINT, SIGTERM or SIGHUP arrived, then the number of the first.
int InterruptSignal();

// After an interrupted run has ended: the default action back for the
// first signal, and the signal raised again, so that the process ends by
// it. Returns only when there was none.
void EndByInterruptSignal();

// SIGPIPE and SIGXFSZ ignored: a write to a closed pipe or beyond the file
// size limit fails (EPIPE, EFBIG) instead of ending the program mid-way.
void IgnoreWriteSignals();

}  // namespace maskcheck
