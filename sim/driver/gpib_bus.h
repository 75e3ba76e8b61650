// The GPIB driver as a linux-gpib program sees it: board 0 at descriptor 0,
// device descriptors from 16, the calls with their status words, error codes
// and byte counts, time-outs, end-of-message and end-of-string handling, and
// the analyzer listening at board 0, primary address 8. Reads GPIBSIM_* at
// each ibdev; simulated time runs GPIBSIM_SPEED times faster than `clock`.
// Every call takes the bus lock itself and lets go of it while it waits, so
// that other threads' calls go on meanwhile.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/driver/gpib_constants.h"
#include "sim/model/analyzer.h"
#include "sim/model/clock.h"
#include "sim/model/options.h"

namespace gpibsim {

struct CallStatus {
  int ibsta = 0;
  int iberr = 0;
  long ibcnt = 0;
};

// Seconds of time-out code `tmo` (0..17); code 0 (no limit) waits 1000 s.
double TimeoutSeconds(int tmo);

// linux-gpib's 488.2 address: primary address in the low byte, 0x60 +
// secondary address (or 0 for none) in the high byte; NOADDR ends a list.
using Addr4882 = std::uint16_t;
inline constexpr Addr4882 kNoAddr = 0xFFFF;

class SimBus {
 public:
  SimBus(SimClock& clock, EnvLookup env);
  ~SimBus();
  SimBus(const SimBus&) = delete;
  SimBus& operator=(const SimBus&) = delete;

  int Ibdev(int board, int pad, int sad, int tmo, int eot, int eos, CallStatus& status);
  int Ibwrt(int ud, const void* data, long count, CallStatus& status);
  int Ibrd(int ud, void* data, long count, CallStatus& status);
  int Ibonl(int ud, int v, CallStatus& status);

  // Asynchronous transfers (sim/driver/gpib_async.cpp): they return at
  // once; ibwait with CMPL delivers the finished transfer's status (into
  // `*delivered` too), ibstop aborts it with EABO.
  int Ibrda(int ud, void* data, long count, CallStatus& status);
  int Ibwrta(int ud, const void* data, long count, CallStatus& status);
  int Ibstop(int ud, CallStatus& status, CallStatus* delivered = nullptr);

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
  int Ibwait(int ud, int mask, CallStatus& status, CallStatus* delivered = nullptr);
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
  // ibist and ibrsv: the board's stored individual status and status byte.
  int Ibist(int ud, int v, CallStatus& status);
  int Ibrsv(int ud, int v, CallStatus& status);

  // linux-gpib's multi-device calls on the board (sim/driver/gpib_multi_calls.cpp);
  // the results go to the status as those calls report them.
  void SendIfc(int board, CallStatus& status);
  void FindLstn(int board, const Addr4882* pads, Addr4882* results, int max, CallStatus& status);
  void FindRqs(int board, const Addr4882* list, short* result, CallStatus& status);
  void AllSpoll(int board, const Addr4882* list, short* results, CallStatus& status);
  void ReadStatusByte(int board, Addr4882 address, short* result, CallStatus& status);
  void Send(int board, Addr4882 address, const void* data, long count, int eot_mode,
            CallStatus& status);
  void SendList(int board, const Addr4882* list, const void* data, long count, int eot_mode,
                CallStatus& status);
  void SendSetup(int board, const Addr4882* list, CallStatus& status);
  void SendDataBytes(int board, const void* data, long count, int eot_mode, CallStatus& status);
  void SendCmds(int board, const void* cmds, long count, CallStatus& status);
  void Receive(int board, Addr4882 address, void* data, long count, int termination,
               CallStatus& status);
  void ReceiveSetup(int board, Addr4882 address, CallStatus& status);
  void RcvRespMsg(int board, void* data, long count, int termination, CallStatus& status);
  void DevClear(int board, Addr4882 address, CallStatus& status);
  void DevClearList(int board, const Addr4882* list, CallStatus& status);
  void EnableRemote(int board, const Addr4882* list, CallStatus& status);
  void EnableLocal(int board, const Addr4882* list, CallStatus& status);
  void SetRwls(int board, const Addr4882* list, CallStatus& status);
  void SendLlo(int board, CallStatus& status);
  void Trigger(int board, Addr4882 address, CallStatus& status);
  void TriggerList(int board, const Addr4882* list, CallStatus& status);
  void PassControl(int board, Addr4882 address, CallStatus& status);
  void ResetSys(int board, const Addr4882* list, CallStatus& status);
  void TestSys(int board, const Addr4882* list, short* results, CallStatus& status);
  void TestSrq(int board, short* result, CallStatus& status);
  void WaitSrq(int board, short* result, CallStatus& status);
  void PPoll(int board, short* result, CallStatus& status);
  void PPollConfig(int board, Addr4882 address, int line, int sense, CallStatus& status);
  void PPollUnconfig(int board, const Addr4882* list, CallStatus& status);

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
  // What ibconfig changes and ibonl(ud, 1) restores.
  struct Settings {
    int pad = 0;
    int sad = 0;
    int tmo = 13;
    bool eot = true;
    int eos = 0;  // the end-of-string byte and the REOS, XEOS and BIN flags
    bool readdr = false;
    bool unaddr = false;
    int spoll_tmo = 11;  // IbcSPollTime: 1 s
    // Options the simulator keeps without giving them a meaning.
    std::map<int, int> stored;
  };
  struct Descriptor : Settings {
    bool board = false;
    // END: set by a read that ended with END or a write whose last byte
    // went with EOI, cleared at every read and write.
    bool ended = false;
    Settings defaults;  // as ibdev made it
  };
  // A transfer of ibrda or ibwrta, run on its own thread.
  struct AsyncOp {
    std::thread worker;
    bool done = false;
    bool abort = false;
    CallStatus result;
  };
  using Lock = std::unique_lock<std::mutex>;

  // The descriptor, or null after setting ERR EARG (and EOIP for a device
  // with an asynchronous transfer in progress, for FindDevice).
  Descriptor* Find(int ud, CallStatus& status);
  Descriptor* FindBoard(int ud, CallStatus& status);
  Descriptor* FindDevice(int ud, CallStatus& status);

  // The analyzer is at this descriptor's address and listening.
  bool Listens(const Descriptor& d) const;
  bool AnalyzerAt(int pad, int sad) const;
  // Waits until the analyzer takes the bus again, at most `timeout_s`;
  // false when the time-out passed first.
  bool WaitReady(Lock& lock, double timeout_s);
  // Waits `seconds` of simulated time with the lock let go; an aborted
  // asynchronous transfer stops waiting.
  void WaitModel(Lock& lock, double seconds);
  // The calling thread runs an asynchronous transfer that ibstop aborted.
  bool Aborted() const;
  // Marks the calling thread as running a transfer that `*abort` aborts.
  static void SetAbortFlag(const bool* abort);
  // The data transfers on a descriptor's settings (a device's, or the
  // board's with an address for the multi-device calls); the caller holds
  // the lock. The write takes `bytes` as one piece sent with EOI on the
  // last byte when `eoi_last`.
  int WriteTo(Lock& lock, const Settings& d, std::string_view bytes, bool eoi_last,
              CallStatus& status);
  // Reads up to `count` bytes; `stop_eos` stops after the EOS byte of `d`.
  int ReadFrom(Lock& lock, const Settings& d, char* data, long count, CallStatus& status,
               bool* ended);
  // Serial poll of the analyzer at (pad, sad): from the autopoll queue
  // first. False when nobody answered within `timeout_s`.
  bool PollAt(Lock& lock, int pad, int sad, double timeout_s, int* stb);
  // With autopoll on, the driver polls the analyzer after its service
  // request and queues the status byte (up to kStatusQueueLength).
  void CatchUp();
  bool AnyDeviceAtAnalyzer() const;
  // Board descriptor for a multi-device call: null (EDVR) for a device or
  // an unknown descriptor.
  Descriptor* MultiBoard(int board, CallStatus& status);
  // A device clear of the analyzer: unfinished input and reply go.
  void ClearAnalyzer();
  void FinishAsync(int ud, Lock& lock, CallStatus* delivered);
  // Starts `transfer` on a thread of its own for device `ud`: it runs under
  // the bus lock with the descriptor's settings, fills the operation's
  // result and returns whether the transfer ended with END.
  using AsyncTransfer = std::function<bool(Lock&, const Settings&, CallStatus&)>;
  int StartAsync(int ud, long count, bool has_data, AsyncTransfer transfer, CallStatus& status);
  // Takes `bytes` into the analyzer's input; a byte sent with EOI ends a
  // message, which the analyzer then carries out. True when the last byte
  // went with EOI.
  bool TakeBytes(const Settings& d, std::string_view bytes, bool eoi_last);
  // Appends a piece of an unfinished message, within the input buffer.
  void AppendInput(std::string_view piece);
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
  std::string input_;            // bytes of a message whose end (EOI) has not come yet
  bool input_overflow_ = false;  // the message in progress was too long
  bool remote_enable_ = true;
  std::map<int, Descriptor> descriptors_;
  std::map<int, std::unique_ptr<AsyncOp>> async_;
  std::deque<int> status_queue_;  // autopolled status bytes of the analyzer
  // Addressed by SendSetup / ReceiveSetup for SendDataBytes / RcvRespMsg.
  bool analyzer_listens_ = false;
  bool analyzer_talks_ = false;
};

}  // namespace gpibsim
