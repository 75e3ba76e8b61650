// The library's side of the shared bench (GPIBSIM_BENCH=shared): the calls
// of SimBus, each sent to the bench process over the calling thread's own
// connection, so that a waiting call holds up no other thread. The status
// comes back into the caller's CallStatus, to be kept per thread as in
// process. The first call starts the bench when none runs.
#pragma once

#include "sim/driver/gpib_bus.h"
#include "sim/driver/gpibsim_transmitter.h"

struct gpibsim_screen;

namespace gpibsim::bench {

// GPIBSIM_BENCH: "shared" for the shared bench; unset, empty or "process"
// for the process's own (a warning on stderr for anything else). Read once.
bool SharedBenchWanted();

class RemoteBus {
 public:
  int Ibdev(int board, int pad, int sad, int tmo, int eot, int eos, CallStatus& status);
  int Ibwrt(int ud, const void* data, long count, CallStatus& status);
  int Ibrd(int ud, void* data, long count, CallStatus& status);
  int Ibonl(int ud, int v, CallStatus& status);
  int Ibrda(int ud, void* data, long count, CallStatus& status);
  int Ibwrta(int ud, const void* data, long count, CallStatus& status);
  int Ibstop(int ud, CallStatus& status, CallStatus* delivered = nullptr);
  int Ibask(int ud, int option, int* result, CallStatus& status);
  int Ibconfig(int ud, int option, int value, CallStatus& status);
  int Ibeos(int ud, int v, CallStatus& status);
  int Ibfind(const char* name, CallStatus& status);
  int Ibbna(int ud, const char* name, CallStatus& status);
  int Ibclr(int ud, CallStatus& status);
  int Ibrsp(int ud, char* spr, CallStatus& status);
  int Ibwait(int ud, int mask, CallStatus& status, CallStatus* delivered = nullptr);
  int Ibtrg(int ud, CallStatus& status);
  int Ibspb(int ud, short* count, CallStatus& status);
  int Ibloc(int ud, CallStatus& status);
  int Ibln(int ud, int pad, int sad, short* listen, CallStatus& status);
  int Iblines(int ud, short* lines, CallStatus& status);
  int Ibcmd(int ud, const void* data, long count, CallStatus& status);
  int Ibsre(int ud, int v, CallStatus& status);
  int BoardOnly(int ud, CallStatus& status);
  int NoCapability(int ud, CallStatus& status);
  int Ibist(int ud, int v, CallStatus& status);
  int Ibrsv(int ud, int v, CallStatus& status);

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

  // gpibsim_screen_snapshot on the bench: 0, or -1 (null, version below 1,
  // no bench).
  int Screen(gpibsim_screen* screen);
  // gpibsim_transmitter_configure on the bench's analyzer.
  int Transmitter(gpibsim_transmitter* transmitter);
};

// The process's one RemoteBus (it keeps no state of its own besides the
// buffers of asynchronous reads in flight).
RemoteBus& Remote();

}  // namespace gpibsim::bench
