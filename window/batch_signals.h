// Signals of a batch run: Ctrl+C (SIGINT) and SIGTERM only ask the run to end
// after the current pass, so that the analyzer is never left mid-run, and a
// closed output pipe gives a write error instead of ending the process.
#pragma once

namespace maskcheck {

// Handlers that only note the signal (and say so on stderr). SA_RESTART:
// a driver call blocked in a read goes on instead of failing early. A
// second signal changes nothing.
void InstallInterruptHandlers();

// 0 until SIGINT or SIGTERM arrived, then the number of the first one.
int InterruptSignal();

// SIGPIPE ignored: writes to a closed pipe fail with EPIPE.
void IgnoreBrokenPipe();

}  // namespace maskcheck
