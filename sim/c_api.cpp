// The C calls of libgpib-sim.so, as linux-gpib exports them: one simulated
// bus for the process behind a lock, the status of each call kept per thread
// and copied to the globals (and to a thread's registered variables).
#include <mutex>

#include "sim/clock.h"
#include "sim/gpib_bus.h"
#include "sim/process_bus.h"

#define GPIBSIM_EXPORT __attribute__((visibility("default")))

extern "C" {
GPIBSIM_EXPORT int ibsta = 0;
GPIBSIM_EXPORT int iberr = 0;
GPIBSIM_EXPORT int ibcnt = 0;
GPIBSIM_EXPORT long ibcntl = 0;
}

namespace {

struct ThreadStatus {
  int sta = 0;
  int err = 0;
  long cnt = 0;
  // RegisterGpibGlobalsForThread's variables.
  int* reg_sta = nullptr;
  int* reg_err = nullptr;
  int* reg_cnt = nullptr;
  long* reg_cntl = nullptr;
  bool registered = false;
  bool has_unregistered = false;
};

thread_local ThreadStatus t_status;

std::mutex& BusLock() {
  static std::mutex lock;
  return lock;
}

gpibsim::SimBus& Bus() {
  static gpibsim::SteadySimClock clock;
  static gpibsim::SimBus bus(clock, gpibsim::ProcessEnv());
  return bus;
}

// Called with the bus lock held.
void Publish(const gpibsim::CallStatus& s) {
  t_status.sta = s.ibsta;
  t_status.err = s.iberr;
  t_status.cnt = s.ibcnt;
  ibsta = s.ibsta;
  iberr = s.iberr;
  ibcnt = static_cast<int>(s.ibcnt);
  ibcntl = s.ibcnt;
  if (t_status.registered) {
    if (t_status.reg_sta) *t_status.reg_sta = s.ibsta;
    if (t_status.reg_err) *t_status.reg_err = s.iberr;
    if (t_status.reg_cnt) *t_status.reg_cnt = static_cast<int>(s.ibcnt);
    if (t_status.reg_cntl) *t_status.reg_cntl = s.ibcnt;
  }
}

}  // namespace

void gpibsim::WithProcessBus(const std::function<void(SimBus&)>& use) {
  std::lock_guard<std::mutex> guard(BusLock());
  use(Bus());
}

extern "C" {

GPIBSIM_EXPORT int ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
  std::lock_guard<std::mutex> guard(BusLock());
  gpibsim::CallStatus s;
  const int ud = Bus().Ibdev(board, pad, sad, tmo, eot, eos, s);
  Publish(s);
  return ud;
}

GPIBSIM_EXPORT int ibwrt(int ud, const void* data, long count) {
  std::lock_guard<std::mutex> guard(BusLock());
  gpibsim::CallStatus s;
  const int result = Bus().Ibwrt(ud, data, count, s);
  Publish(s);
  return result;
}

GPIBSIM_EXPORT int ibrd(int ud, void* data, long count) {
  std::lock_guard<std::mutex> guard(BusLock());
  gpibsim::CallStatus s;
  const int result = Bus().Ibrd(ud, data, count, s);
  Publish(s);
  return result;
}

GPIBSIM_EXPORT int ibonl(int ud, int v) {
  std::lock_guard<std::mutex> guard(BusLock());
  gpibsim::CallStatus s;
  const int result = Bus().Ibonl(ud, v, s);
  Publish(s);
  return result;
}

GPIBSIM_EXPORT int ThreadIbsta(void) {
  return t_status.sta;
}
GPIBSIM_EXPORT int ThreadIberr(void) {
  return t_status.err;
}
GPIBSIM_EXPORT int ThreadIbcnt(void) {
  return static_cast<int>(t_status.cnt);
}
GPIBSIM_EXPORT long ThreadIbcntl(void) {
  return t_status.cnt;
}

GPIBSIM_EXPORT int RegisterGpibGlobalsForThread(int* sta, int* err, int* cnt, long* cntl) {
  std::lock_guard<std::mutex> guard(BusLock());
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
  std::lock_guard<std::mutex> guard(BusLock());
  t_status.registered = false;
  t_status.has_unregistered = true;
  t_status.reg_sta = nullptr;
  t_status.reg_err = nullptr;
  t_status.reg_cnt = nullptr;
  t_status.reg_cntl = nullptr;
  return 0;
}

}  // extern "C"
