// The C calls of libgpib-sim.so, as linux-gpib exports them (names and
// version node in libgpib-sim.map): one simulated bus for the process (or
// the shared bench, sim/driver/bench_client.h), the
// status of each call kept per thread and copied to the globals (and to a
// thread's registered variables).
#include <mutex>

#include "sim/driver/bus_front.h"
#include "sim/driver/gpib_bus.h"
#include "sim/driver/gpib_errors.h"
#include "sim/driver/process_bus.h"
#include "sim/model/clock.h"

#define GPIBSIM_EXPORT __attribute__((visibility("default")))

extern "C" {
GPIBSIM_EXPORT int ibsta = 0;
GPIBSIM_EXPORT int iberr = 0;
GPIBSIM_EXPORT int ibcnt = 0;
GPIBSIM_EXPORT long ibcntl = 0;
}

namespace {

using gpibsim::CallStatus;

struct ThreadStatus {
  CallStatus last;
  CallStatus async;  // of the last ibwrta, ibrda or ibcmda
  // RegisterGpibGlobalsForThread's variables.
  int* reg_sta = nullptr;
  int* reg_err = nullptr;
  int* reg_cnt = nullptr;
  long* reg_cntl = nullptr;
  bool registered = false;
  bool has_unregistered = false;
};

// Initial-exec: a block in the static TLS area rather than a dynamic one,
// which LeakSanitizer (GCC 12) misreads at exit in some memory layouts.
__attribute__((tls_model("initial-exec"))) thread_local ThreadStatus t_status;

// The bus takes its own lock; this one only keeps the globals whole.
std::mutex& GlobalsLock() {
  static std::mutex lock;
  return lock;
}

gpibsim::SimBus& LocalBus() {
  static gpibsim::SteadySimClock clock;
  static gpibsim::SimBus bus(clock, gpibsim::ProcessEnv());
  return bus;
}

// The process's bus, or the shared bench under GPIBSIM_BENCH=shared.
gpibsim::BusFront& Bus() {
  static gpibsim::BusFront front(&LocalBus, gpibsim::bench::SharedBenchWanted());
  return front;
}

void Publish(const CallStatus& s) {
  t_status.last = s;
  {
    std::lock_guard<std::mutex> guard(GlobalsLock());
    ibsta = s.ibsta;
    iberr = s.iberr;
    ibcnt = static_cast<int>(s.ibcnt);
    ibcntl = s.ibcnt;
  }
  if (t_status.registered) {
    if (t_status.reg_sta) *t_status.reg_sta = s.ibsta;
    if (t_status.reg_err) *t_status.reg_err = s.iberr;
    if (t_status.reg_cnt) *t_status.reg_cnt = static_cast<int>(s.ibcnt);
    if (t_status.reg_cntl) *t_status.reg_cntl = s.ibcnt;
  }
}

// Runs one call of the bus and publishes its status; returns its result.
template <typename Call>
int Run(Call call) {
  CallStatus s;
  const int result = call(s);
  Publish(s);
  return result;
}

// The same for a call that completes at once but counts as asynchronous.
template <typename Call>
int RunAsync(Call call) {
  const int result = Run(call);
  t_status.async = t_status.last;
  return result;
}

// A call that may deliver a finished asynchronous transfer (ibwait with
// CMPL, ibstop): the thread's Async* status follows it.
template <typename Call>
int RunDelivering(Call call) {
  CallStatus done{-1, 0, 0};
  const int result = Run([&](CallStatus& s) { return call(s, &done); });
  if (done.ibsta != -1) t_status.async = done;
  return result;
}

// A multi-device call: void, its results in the status.
template <typename Call>
void RunVoid(Call call) {
  CallStatus s;
  call(s);
  Publish(s);
}

}  // namespace

gpibsim::SimBus& gpibsim::ProcessBus() {
  return LocalBus();
}

extern "C" {

// --- Data transfer -------------------------------------------------------

GPIBSIM_EXPORT int ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
  return Run([&](CallStatus& s) { return Bus().Ibdev(board, pad, sad, tmo, eot, eos, s); });
}
GPIBSIM_EXPORT int ibwrt(int ud, const void* data, long count) {
  return Run([&](CallStatus& s) { return Bus().Ibwrt(ud, data, count, s); });
}
GPIBSIM_EXPORT int ibrd(int ud, void* data, long count) {
  return Run([&](CallStatus& s) { return Bus().Ibrd(ud, data, count, s); });
}
GPIBSIM_EXPORT int ibwrta(int ud, const void* data, long count) {
  return Run([&](CallStatus& s) { return Bus().Ibwrta(ud, data, count, s); });
}
GPIBSIM_EXPORT int ibrda(int ud, void* data, long count) {
  return Run([&](CallStatus& s) { return Bus().Ibrda(ud, data, count, s); });
}
GPIBSIM_EXPORT int ibonl(int ud, int v) {
  return Run([&](CallStatus& s) { return Bus().Ibonl(ud, v, s); });
}

// --- Configuration -------------------------------------------------------

GPIBSIM_EXPORT int ibask(int ud, int option, int* result) {
  return Run([&](CallStatus& s) { return Bus().Ibask(ud, option, result, s); });
}
GPIBSIM_EXPORT int ibconfig(int ud, int option, int value) {
  return Run([&](CallStatus& s) { return Bus().Ibconfig(ud, option, value, s); });
}
GPIBSIM_EXPORT int ibtmo(int ud, int code) {
  return Run([&](CallStatus& s) { return Bus().Ibconfig(ud, gpibsim::kOptTmo, code, s); });
}
GPIBSIM_EXPORT int ibeot(int ud, int v) {
  return Run([&](CallStatus& s) { return Bus().Ibconfig(ud, gpibsim::kOptEot, v, s); });
}
GPIBSIM_EXPORT int ibpad(int ud, int pad) {
  return Run([&](CallStatus& s) { return Bus().Ibconfig(ud, gpibsim::kOptPad, pad, s); });
}
GPIBSIM_EXPORT int ibsad(int ud, int sad) {
  return Run([&](CallStatus& s) { return Bus().Ibconfig(ud, gpibsim::kOptSad, sad, s); });
}
GPIBSIM_EXPORT int ibeos(int ud, int v) {
  return Run([&](CallStatus& s) { return Bus().Ibeos(ud, v, s); });
}
GPIBSIM_EXPORT int ibfind(const char* name) {
  return Run([&](CallStatus& s) { return Bus().Ibfind(name, s); });
}
GPIBSIM_EXPORT int ibbna(int ud, const char* name) {
  return Run([&](CallStatus& s) { return Bus().Ibbna(ud, name, s); });
}

// --- Device calls --------------------------------------------------------

GPIBSIM_EXPORT int ibclr(int ud) {
  return Run([&](CallStatus& s) { return Bus().Ibclr(ud, s); });
}
GPIBSIM_EXPORT int ibrsp(int ud, char* spr) {
  return Run([&](CallStatus& s) { return Bus().Ibrsp(ud, spr, s); });
}
GPIBSIM_EXPORT int ibwait(int ud, int mask) {
  return RunDelivering(
      [&](CallStatus& s, CallStatus* done) { return Bus().Ibwait(ud, mask, s, done); });
}
GPIBSIM_EXPORT int ibtrg(int ud) {
  return Run([&](CallStatus& s) { return Bus().Ibtrg(ud, s); });
}
GPIBSIM_EXPORT int ibspb(int ud, short* count) {
  return Run([&](CallStatus& s) { return Bus().Ibspb(ud, count, s); });
}
GPIBSIM_EXPORT int ibloc(int ud) {
  return Run([&](CallStatus& s) { return Bus().Ibloc(ud, s); });
}
GPIBSIM_EXPORT int ibstop(int ud) {
  return RunDelivering([&](CallStatus& s, CallStatus* done) { return Bus().Ibstop(ud, s, done); });
}

// --- Board calls ---------------------------------------------------------

GPIBSIM_EXPORT int ibln(int ud, int pad, int sad, short* listen) {
  return Run([&](CallStatus& s) { return Bus().Ibln(ud, pad, sad, listen, s); });
}
GPIBSIM_EXPORT int iblines(int ud, short* lines) {
  return Run([&](CallStatus& s) { return Bus().Iblines(ud, lines, s); });
}
GPIBSIM_EXPORT int ibcmd(int ud, const void* data, long count) {
  return Run([&](CallStatus& s) { return Bus().Ibcmd(ud, data, count, s); });
}
GPIBSIM_EXPORT int ibcmda(int ud, const void* data, long count) {
  return RunAsync([&](CallStatus& s) { return Bus().Ibcmd(ud, data, count, s); });
}
GPIBSIM_EXPORT int ibsre(int ud, int v) {
  return Run([&](CallStatus& s) { return Bus().Ibsre(ud, v, s); });
}
GPIBSIM_EXPORT int ibsic(int ud) {
  return Run([&](CallStatus& s) { return Bus().BoardOnly(ud, s); });
}
GPIBSIM_EXPORT int ibcac(int ud, int) {
  return Run([&](CallStatus& s) { return Bus().BoardOnly(ud, s); });
}
GPIBSIM_EXPORT int ibgts(int ud, int) {
  return Run([&](CallStatus& s) { return Bus().BoardOnly(ud, s); });
}
GPIBSIM_EXPORT int ibrsv(int ud, int v) {
  return Run([&](CallStatus& s) { return Bus().Ibrsv(ud, v, s); });
}
GPIBSIM_EXPORT int ibrsv2(int ud, int status_byte, int) {
  return Run([&](CallStatus& s) { return Bus().Ibrsv(ud, status_byte, s); });
}
GPIBSIM_EXPORT int ibrsc(int ud, int) {
  return Run([&](CallStatus& s) { return Bus().BoardOnly(ud, s); });
}
GPIBSIM_EXPORT int ibist(int ud, int v) {
  return Run([&](CallStatus& s) { return Bus().Ibist(ud, v, s); });
}

// Parallel polls, events, file transfers and pass control are not modelled.
GPIBSIM_EXPORT int ibpct(int ud) {
  return Run([&](CallStatus& s) { return Bus().NoCapability(ud, s); });
}
GPIBSIM_EXPORT int ibppc(int ud, int) {
  return Run([&](CallStatus& s) { return Bus().NoCapability(ud, s); });
}
GPIBSIM_EXPORT int ibrpp(int ud, char*) {
  return Run([&](CallStatus& s) { return Bus().NoCapability(ud, s); });
}
GPIBSIM_EXPORT int ibevent(int ud, short*) {
  return Run([&](CallStatus& s) { return Bus().NoCapability(ud, s); });
}
GPIBSIM_EXPORT int ibrdf(int ud, const char*) {
  return Run([&](CallStatus& s) { return Bus().NoCapability(ud, s); });
}
GPIBSIM_EXPORT int ibwrtf(int ud, const char*) {
  return Run([&](CallStatus& s) { return Bus().NoCapability(ud, s); });
}

// --- Multi-device calls (488.2 addresses) --------------------------------

using Addr4882_t = gpibsim::Addr4882;

GPIBSIM_EXPORT void SendIFC(int board) {
  RunVoid([&](CallStatus& s) { Bus().SendIfc(board, s); });
}
GPIBSIM_EXPORT void FindLstn(int board, const Addr4882_t pads[], Addr4882_t results[], int max) {
  RunVoid([&](CallStatus& s) { Bus().FindLstn(board, pads, results, max, s); });
}
GPIBSIM_EXPORT void FindRQS(int board, const Addr4882_t list[], short* result) {
  RunVoid([&](CallStatus& s) { Bus().FindRqs(board, list, result, s); });
}
GPIBSIM_EXPORT void AllSpoll(int board, const Addr4882_t list[], short results[]) {
  RunVoid([&](CallStatus& s) { Bus().AllSpoll(board, list, results, s); });
}
GPIBSIM_EXPORT void AllSPoll(int board, const Addr4882_t list[], short results[]) {
  RunVoid([&](CallStatus& s) { Bus().AllSpoll(board, list, results, s); });
}
GPIBSIM_EXPORT void ReadStatusByte(int board, Addr4882_t address, short* result) {
  RunVoid([&](CallStatus& s) { Bus().ReadStatusByte(board, address, result, s); });
}
GPIBSIM_EXPORT void Send(int board, Addr4882_t address, const void* data, long count, int mode) {
  RunVoid([&](CallStatus& s) { Bus().Send(board, address, data, count, mode, s); });
}
GPIBSIM_EXPORT void SendList(int board, const Addr4882_t list[], const void* data, long count,
                             int mode) {
  RunVoid([&](CallStatus& s) { Bus().SendList(board, list, data, count, mode, s); });
}
GPIBSIM_EXPORT void SendSetup(int board, const Addr4882_t list[]) {
  RunVoid([&](CallStatus& s) { Bus().SendSetup(board, list, s); });
}
GPIBSIM_EXPORT void SendDataBytes(int board, const void* data, long count, int mode) {
  RunVoid([&](CallStatus& s) { Bus().SendDataBytes(board, data, count, mode, s); });
}
GPIBSIM_EXPORT void SendCmds(int board, const void* cmds, long count) {
  RunVoid([&](CallStatus& s) { Bus().SendCmds(board, cmds, count, s); });
}
GPIBSIM_EXPORT void Receive(int board, Addr4882_t address, void* data, long count, int term) {
  RunVoid([&](CallStatus& s) { Bus().Receive(board, address, data, count, term, s); });
}
GPIBSIM_EXPORT void ReceiveSetup(int board, Addr4882_t address) {
  RunVoid([&](CallStatus& s) { Bus().ReceiveSetup(board, address, s); });
}
GPIBSIM_EXPORT void RcvRespMsg(int board, void* data, long count, int term) {
  RunVoid([&](CallStatus& s) { Bus().RcvRespMsg(board, data, count, term, s); });
}
GPIBSIM_EXPORT void DevClear(int board, Addr4882_t address) {
  RunVoid([&](CallStatus& s) { Bus().DevClear(board, address, s); });
}
GPIBSIM_EXPORT void DevClearList(int board, const Addr4882_t list[]) {
  RunVoid([&](CallStatus& s) { Bus().DevClearList(board, list, s); });
}
GPIBSIM_EXPORT void EnableRemote(int board, const Addr4882_t list[]) {
  RunVoid([&](CallStatus& s) { Bus().EnableRemote(board, list, s); });
}
GPIBSIM_EXPORT void EnableLocal(int board, const Addr4882_t list[]) {
  RunVoid([&](CallStatus& s) { Bus().EnableLocal(board, list, s); });
}
GPIBSIM_EXPORT void SetRWLS(int board, const Addr4882_t list[]) {
  RunVoid([&](CallStatus& s) { Bus().SetRwls(board, list, s); });
}
GPIBSIM_EXPORT void SendLLO(int board) {
  RunVoid([&](CallStatus& s) { Bus().SendLlo(board, s); });
}
GPIBSIM_EXPORT void Trigger(int board, Addr4882_t address) {
  RunVoid([&](CallStatus& s) { Bus().Trigger(board, address, s); });
}
GPIBSIM_EXPORT void TriggerList(int board, const Addr4882_t list[]) {
  RunVoid([&](CallStatus& s) { Bus().TriggerList(board, list, s); });
}
GPIBSIM_EXPORT void PassControl(int board, Addr4882_t address) {
  RunVoid([&](CallStatus& s) { Bus().PassControl(board, address, s); });
}
GPIBSIM_EXPORT void ResetSys(int board, const Addr4882_t list[]) {
  RunVoid([&](CallStatus& s) { Bus().ResetSys(board, list, s); });
}
GPIBSIM_EXPORT void TestSys(int board, const Addr4882_t list[], short results[]) {
  RunVoid([&](CallStatus& s) { Bus().TestSys(board, list, results, s); });
}
GPIBSIM_EXPORT void TestSRQ(int board, short* result) {
  RunVoid([&](CallStatus& s) { Bus().TestSrq(board, result, s); });
}
GPIBSIM_EXPORT void WaitSRQ(int board, short* result) {
  RunVoid([&](CallStatus& s) { Bus().WaitSrq(board, result, s); });
}
GPIBSIM_EXPORT void PPoll(int board, short* result) {
  RunVoid([&](CallStatus& s) { Bus().PPoll(board, result, s); });
}
GPIBSIM_EXPORT void PPollConfig(int board, Addr4882_t address, int line, int sense) {
  RunVoid([&](CallStatus& s) { Bus().PPollConfig(board, address, line, sense, s); });
}
GPIBSIM_EXPORT void PPollUnconfig(int board, const Addr4882_t list[]) {
  RunVoid([&](CallStatus& s) { Bus().PPollUnconfig(board, list, s); });
}
// ibdma: DMA stays as the board has it.
GPIBSIM_EXPORT int ibdma(int ud, int v) {
  return Run([&](CallStatus& s) { return Bus().Ibconfig(ud, gpibsim::kOptDma, v, s); });
}

// --- Texts and status ----------------------------------------------------

GPIBSIM_EXPORT void ibvers(char** version) {
  static char text[] = "4.3.6";
  if (version != nullptr) *version = text;
}

GPIBSIM_EXPORT const char* gpib_error_string(int error) {
  return gpibsim::ErrorText(error);
}

GPIBSIM_EXPORT int ThreadIbsta(void) {
  return t_status.last.ibsta;
}
GPIBSIM_EXPORT int ThreadIberr(void) {
  return t_status.last.iberr;
}
GPIBSIM_EXPORT int ThreadIbcnt(void) {
  return static_cast<int>(t_status.last.ibcnt);
}
GPIBSIM_EXPORT long ThreadIbcntl(void) {
  return t_status.last.ibcnt;
}
GPIBSIM_EXPORT int AsyncIbsta(void) {
  return t_status.async.ibsta;
}
GPIBSIM_EXPORT int AsyncIberr(void) {
  return t_status.async.iberr;
}
GPIBSIM_EXPORT int AsyncIbcnt(void) {
  return static_cast<int>(t_status.async.ibcnt);
}
GPIBSIM_EXPORT long AsyncIbcntl(void) {
  return t_status.async.ibcnt;
}

GPIBSIM_EXPORT int RegisterGpibGlobalsForThread(int* sta, int* err, int* cnt, long* cntl) {
  const int result = Bus().RegistrationResult(t_status.registered, t_status.has_unregistered);
  if (result == 0) {
    t_status.registered = true;
    t_status.reg_sta = sta;
    t_status.reg_err = err;
    t_status.reg_cnt = cnt;
    t_status.reg_cntl = cntl;
  }
  return result;
}

GPIBSIM_EXPORT int UnregisterGpibGlobalsForThread(void) {
  t_status.registered = false;
  t_status.has_unregistered = true;
  t_status.reg_sta = nullptr;
  t_status.reg_err = nullptr;
  t_status.reg_cnt = nullptr;
  t_status.reg_cntl = nullptr;
  return 0;
}

}  // extern "C"
