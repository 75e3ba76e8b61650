/* A stand-in for linux-gpib's libgpib.so.0 to link the C client against:
   the same calls under the same version node (sim/libgpib-sim.map), doing
   nothing. At run time the loader takes the simulator through the
   sim-gpib/libgpib.so.0 link instead, as it would for a linux-gpib program. */
#pragma GCC diagnostic ignored "-Wunused-parameter"

#define STUB(name, ...)   \
  int name(__VA_ARGS__) { \
    return 0x8000;        \
  }

int ibsta, iberr, ibcnt;
long ibcntl;

int ThreadIbsta(void) {
  return 0;
}
int ThreadIberr(void) {
  return 0;
}
int ThreadIbcnt(void) {
  return 0;
}
long ThreadIbcntl(void) {
  return 0;
}
int AsyncIbsta(void) {
  return 0;
}
int AsyncIberr(void) {
  return 0;
}
int AsyncIbcnt(void) {
  return 0;
}
long AsyncIbcntl(void) {
  return 0;
}
int RegisterGpibGlobalsForThread(int* a, int* b, int* c, long* d) {
  (void)a, (void)b, (void)c, (void)d;
  return 0;
}
int UnregisterGpibGlobalsForThread(void) {
  return 0;
}
const char* gpib_error_string(int e) {
  (void)e;
  return "";
}
void ibvers(char** v) {
  (void)v;
}

STUB(ibask, int ud, int option, int* result)
STUB(ibbna, int ud, const char* name)
STUB(ibcac, int ud, int v)
STUB(ibclr, int ud)
STUB(ibcmd, int ud, const void* data, long count)
STUB(ibcmda, int ud, const void* data, long count)
STUB(ibconfig, int ud, int option, int value)
STUB(ibdev, int board, int pad, int sad, int tmo, int eot, int eos)
STUB(ibeos, int ud, int v)
STUB(ibeot, int ud, int v)
STUB(ibevent, int ud, short* event)
STUB(ibfind, const char* name)
STUB(ibgts, int ud, int v)
STUB(ibist, int ud, int v)
STUB(iblines, int ud, short* lines)
STUB(ibln, int ud, int pad, int sad, short* listen)
STUB(ibloc, int ud)
STUB(ibonl, int ud, int v)
STUB(ibpad, int ud, int v)
STUB(ibpct, int ud)
STUB(ibppc, int ud, int v)
STUB(ibrd, int ud, void* data, long count)
STUB(ibrda, int ud, void* data, long count)
STUB(ibrdf, int ud, const char* file)
STUB(ibrpp, int ud, char* ppr)
STUB(ibrsc, int ud, int v)
STUB(ibrsp, int ud, char* spr)
STUB(ibrsv, int ud, int v)
STUB(ibrsv2, int ud, int status_byte, int new_reason)
STUB(ibsad, int ud, int v)
STUB(ibsic, int ud)
STUB(ibspb, int ud, short* count)
STUB(ibsre, int ud, int v)
STUB(ibstop, int ud)
STUB(ibtmo, int ud, int v)
STUB(ibtrg, int ud)
STUB(ibwait, int ud, int mask)
STUB(ibwrt, int ud, const void* data, long count)
STUB(ibwrta, int ud, const void* data, long count)
STUB(ibwrtf, int ud, const char* file)

/* linux-gpib's multi-device calls, with its Addr4882_t addresses. */
typedef unsigned short Addr4882_t;
#define VSTUB(name, ...) \
  void name(__VA_ARGS__) {}
VSTUB(AllSPoll, int b, const Addr4882_t* l, short* r)
VSTUB(AllSpoll, int b, const Addr4882_t* l, short* r)
VSTUB(DevClear, int b, Addr4882_t a)
VSTUB(DevClearList, int b, const Addr4882_t* l)
VSTUB(EnableLocal, int b, const Addr4882_t* l)
VSTUB(EnableRemote, int b, const Addr4882_t* l)
VSTUB(FindLstn, int b, const Addr4882_t* p, Addr4882_t* r, int m)
VSTUB(FindRQS, int b, const Addr4882_t* l, short* r)
VSTUB(PassControl, int b, Addr4882_t a)
VSTUB(PPoll, int b, short* r)
VSTUB(PPollConfig, int b, Addr4882_t a, int l, int s)
VSTUB(PPollUnconfig, int b, const Addr4882_t* l)
VSTUB(RcvRespMsg, int b, void* d, long c, int t)
VSTUB(ReadStatusByte, int b, Addr4882_t a, short* r)
VSTUB(Receive, int b, Addr4882_t a, void* d, long c, int t)
VSTUB(ReceiveSetup, int b, Addr4882_t a)
VSTUB(ResetSys, int b, const Addr4882_t* l)
VSTUB(Send, int b, Addr4882_t a, const void* d, long c, int m)
VSTUB(SendCmds, int b, const void* d, long c)
VSTUB(SendDataBytes, int b, const void* d, long c, int m)
VSTUB(SendIFC, int b)
VSTUB(SendList, int b, const Addr4882_t* l, const void* d, long c, int m)
VSTUB(SendLLO, int b)
VSTUB(SendSetup, int b, const Addr4882_t* l)
VSTUB(SetRWLS, int b, const Addr4882_t* l)
VSTUB(TestSRQ, int b, short* r)
VSTUB(TestSys, int b, const Addr4882_t* l, short* r)
VSTUB(Trigger, int b, Addr4882_t a)
VSTUB(TriggerList, int b, const Addr4882_t* l)
VSTUB(WaitSRQ, int b, short* r)
STUB(ibdma, int ud, int v)
