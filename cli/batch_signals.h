// Signals of a batch run: Ctrl+C (SIGINT) and SIGTERM only ask the run to end
// after the current pass, so that the analyzer is never left mid-run, and a
// closed output pipe or a full file gives a write error instead of ending
// the process.
#pragma once

namespace maskcheck {

// Handlers that only note the signal (and say so on stderr). SA_RESTART:
// a driver call blocked in a read goes on instead of failing early. A
// second signal changes nothing.
void InstallInterruptHandlers();

// 0 until SIGINT or SIGTERM arrived, then the number of the first one.
int InterruptSignal();

// SIGPIPE and SIGXFSZ ignored: a write to a closed pipe or beyond the file
// size limit fails (EPIPE, EFBIG) instead of ending the run mid-way.
void IgnoreWriteSignals();

}  // namespace maskcheck
