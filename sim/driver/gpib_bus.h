// The GPIB driver as a linux-gpib program sees it: board 0 at descriptor 0,
// device descriptors from 16, the calls with their status words, error codes
// and byte counts, time-outs, end-of-message and end-of-string handling, and
// the analyzer listening at board 0, primary address 8. Reads GPIBSIM_* at
// each ibdev; simulated time runs GPIBSIM_SPEED times faster than `clock`.
// Every call takes the bus lock itself and lets go of it while it waits, so
// that other threads' calls go on meanwhile.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "sim/model/analyzer.h"
#include "sim/model/clock.h"
#include "sim/driver/gpib_constants.h"
#include "sim/model/options.h"

namespace gpibsim {

struct CallStatus {
  int ibsta = 0;
  int iberr = 0;
  long ibcnt = 0;
};

// Seconds of time-out code `tmo` (0..17); code 0 (no limit) waits 1000 s.
double TimeoutSeconds(int tmo);

class SimBus {
 public:
  SimBus(SimClock& clock, EnvLookup env);

  int Ibdev(int board, int pad, int sad, int tmo, int eot, int eos, CallStatus& status);
  int Ibwrt(int ud, const void* data, long count, CallStatus& status);
  int Ibrd(int ud, void* data, long count, CallStatus& status);
  int Ibonl(int ud, int v, CallStatus& status);

  // Configuration (sim/gpib_config.cpp).
  int Ibask(int ud, int option, int* result, CallStatus& status);
  int Ibconfig(int ud, int option, int value, CallStatus& status);
  int Ibeos(int ud, int v, CallStatus& status);
  // "gpib0" is board 0; -1 with ERR EDVR for any other name.
  int Ibfind(const char* name, CallStatus& status);
  // Moves a device to the board `name`: only "gpib0" exists.
  int Ibbna(int ud, const char* name, CallStatus& status);

  // Device calls (sim/gpib_device_calls.cpp).
  int Ibclr(int ud, CallStatus& status);
  int Ibrsp(int ud, char* spr, CallStatus& status);
  int Ibwait(int ud, int mask, CallStatus& status);
  int Ibtrg(int ud, CallStatus& status);
  int Ibspb(int ud, short* count, CallStatus& status);
  int Ibloc(int ud, CallStatus& status);

  // Board calls (sim/gpib_board_calls.cpp).
  int Ibln(int ud, int pad, int sad, short* listen, CallStatus& status);
  int Iblines(int ud, short* lines, CallStatus& status);
  int Ibcmd(int ud, const void* data, long count, CallStatus& status);
  int Ibsre(int ud, int v, CallStatus& status);
  // ibsic, ibcac, ibgts, ibrsv, ibrsv2, ibrsc, ibist on the board: they
  // change nothing the analyzer notices.
  int BoardOnly(int ud, CallStatus& status);
  // A call the simulated board cannot do: ERR ECAP on a valid descriptor.
  int NoCapability(int ud, CallStatus& status);

  // RegisterGpibGlobalsForThread's result: 1 for a thread that is
  // registered already, else 0; GPIBSIM_FAULTS register=N makes it N, where
  // register=1 means the thread counts as registered until it first
  // unregisters.
  int RegistrationResult(bool registered, bool has_unregistered) const;

  // Simulated seconds now.
  double ModelNow();
  // Lets `look` read the analyzer, its sweeps worked out until now, under
  // the bus lock (from any thread; the simulator's screen).
  void Inspect(const std::function<void(const Analyzer&)>& look);
  // Lets `change` alter the analyzer the same way (the simulator's
  // configuration call).
  void Change(const std::function<void(Analyzer&)>& change);
  // The model, for tests and in-process drivers; use it only while no other
  // thread makes calls.
  Analyzer& Instrument() { return analyzer_; }
  const SimOptions& Options() const { return options_; }

 private:
  struct Descriptor {
    bool board = false;
    int pad = 0;
    int sad = 0;
    int tmo = 13;
    bool eot = true;
    int eos = 0;  // the end-of-string byte and the REOS, XEOS and BIN flags
    bool readdr = false;
    bool unaddr = false;
    bool ended = false;  // the last read ended with END
  };
  using Lock = std::unique_lock<std::mutex>;

  // The descriptor, or null after setting ERR EARG.
  Descriptor* Find(int ud, CallStatus& status);
  Descriptor* FindBoard(int ud, CallStatus& status);
  Descriptor* FindDevice(int ud, CallStatus& status);

  // The analyzer is at this descriptor's address and listening.
  bool Listens(const Descriptor& d) const;
  bool AnalyzerAt(int pad, int sad) const;
  // Waits until the analyzer takes the bus again, at most `timeout_s`;
  // false when the time-out passed first.
  bool WaitReady(Lock& lock, double timeout_s);
  // Waits `seconds` of simulated time with the lock let go.
  void WaitModel(Lock& lock, double seconds);
  // Takes `bytes` into the analyzer's input; a byte sent with EOI ends a
  // message, which the analyzer then carries out. True when the last byte
  // went with EOI.
  bool TakeBytes(const Descriptor& d, std::string_view bytes);
  // The analyzer carries out the message in its input.
  void Complete();
  int BoardStatus() const;
  static int Fail(CallStatus& status, int iberr, int extra_bits = 0);
  static int Ok(CallStatus& status, int bits, long count = 0);

  std::mutex mutex_;
  std::condition_variable changed_;
  SimClock& clock_;
  EnvLookup env_;
  SimOptions options_;
  double real_base_;
  double model_base_ = 0.0;
  Analyzer analyzer_;
  std::string input_;  // bytes of a message whose end (EOI) has not come yet
  bool remote_enable_ = true;
  std::map<int, Descriptor> descriptors_;
};

}  // namespace gpibsim
