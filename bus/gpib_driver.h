// The NI-488.2 C calls maskcheck uses, as one small backend interface.
// DriverLibrary implements it over a run-time loaded driver; tests may
// implement it in process.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "gpib_status.h"

namespace maskcheck {

class GpibDriver {
 public:
  virtual ~GpibDriver() = default;

  virtual int Ibdev(int board, int pad, int sad, int tmo, int eot, int eos) = 0;
  virtual int Ibwrt(int ud, const void* data, long count) = 0;
  virtual int Ibrd(int ud, void* data, long count) = 0;
  virtual int Ibonl(int ud, int v) = 0;

  // ibsta, iberr and ibcnt of the calling thread's last call.
  virtual GpibStatus ThreadStatus() = 0;

  // RegisterGpibGlobalsForThread / UnregisterGpibGlobalsForThread; a driver
  // without them (linux-gpib) reports 0.
  virtual int RegisterThread() = 0;
  virtual int UnregisterThread() = 0;

  // Why the calling thread's last call failed, in words, where the driver
  // knows more than iberr says (an adapter's lost link); empty otherwise.
  virtual std::string FailureReason() { return {}; }

  // Where the driver notes what the bus trace should show besides the
  // calls (a discarded late reply, the adapter's version); a driver with
  // nothing to note ignores it.
  using NoteHook = std::function<void(std::string_view note)>;
  virtual void SetNoteHook(NoteHook hook) { (void)hook; }
};

}  // namespace maskcheck
