// What the library's C calls call: the process's own SimBus (the default),
// or with GPIBSIM_BENCH=shared the shared bench, with the same calls and
// arguments. The registration result always comes from the process's own
// environment.
#pragma once

#include <utility>

#include "sim/driver/bench_client.h"
#include "sim/driver/gpib_bus.h"

namespace gpibsim {

class BusFront {
 public:
  // `local` gives the process's own bus (made on first use).
  BusFront(SimBus& (*local)(), bool shared)
      : local_(local), remote_(shared ? &bench::Remote() : nullptr) {}

#define GPIBSIM_FRONT_CALL(Method)                                            \
  template <typename... Args>                                                 \
  auto Method(Args&&... args) {                                               \
    return remote_ != nullptr ? remote_->Method(std::forward<Args>(args)...)  \
                              : local_().Method(std::forward<Args>(args)...); \
  }
  GPIBSIM_FRONT_CALL(Ibdev)
  GPIBSIM_FRONT_CALL(Ibwrt)
  GPIBSIM_FRONT_CALL(Ibrd)
  GPIBSIM_FRONT_CALL(Ibonl)
  GPIBSIM_FRONT_CALL(Ibrda)
  GPIBSIM_FRONT_CALL(Ibwrta)
  GPIBSIM_FRONT_CALL(Ibstop)
  GPIBSIM_FRONT_CALL(Ibask)
  GPIBSIM_FRONT_CALL(Ibconfig)
  GPIBSIM_FRONT_CALL(Ibeos)
  GPIBSIM_FRONT_CALL(Ibfind)
  GPIBSIM_FRONT_CALL(Ibbna)
  GPIBSIM_FRONT_CALL(Ibclr)
  GPIBSIM_FRONT_CALL(Ibrsp)
  GPIBSIM_FRONT_CALL(Ibwait)
  GPIBSIM_FRONT_CALL(Ibtrg)
  GPIBSIM_FRONT_CALL(Ibspb)
  GPIBSIM_FRONT_CALL(Ibloc)
  GPIBSIM_FRONT_CALL(Ibln)
  GPIBSIM_FRONT_CALL(Iblines)
  GPIBSIM_FRONT_CALL(Ibcmd)
  GPIBSIM_FRONT_CALL(Ibsre)
  GPIBSIM_FRONT_CALL(BoardOnly)
  GPIBSIM_FRONT_CALL(NoCapability)
  GPIBSIM_FRONT_CALL(Ibist)
  GPIBSIM_FRONT_CALL(Ibrsv)
  GPIBSIM_FRONT_CALL(SendIfc)
  GPIBSIM_FRONT_CALL(FindLstn)
  GPIBSIM_FRONT_CALL(FindRqs)
  GPIBSIM_FRONT_CALL(AllSpoll)
  GPIBSIM_FRONT_CALL(ReadStatusByte)
  GPIBSIM_FRONT_CALL(Send)
  GPIBSIM_FRONT_CALL(SendList)
  GPIBSIM_FRONT_CALL(SendSetup)
  GPIBSIM_FRONT_CALL(SendDataBytes)
  GPIBSIM_FRONT_CALL(SendCmds)
  GPIBSIM_FRONT_CALL(Receive)
  GPIBSIM_FRONT_CALL(ReceiveSetup)
  GPIBSIM_FRONT_CALL(RcvRespMsg)
  GPIBSIM_FRONT_CALL(DevClear)
  GPIBSIM_FRONT_CALL(DevClearList)
  GPIBSIM_FRONT_CALL(EnableRemote)
  GPIBSIM_FRONT_CALL(EnableLocal)
  GPIBSIM_FRONT_CALL(SetRwls)
  GPIBSIM_FRONT_CALL(SendLlo)
  GPIBSIM_FRONT_CALL(Trigger)
  GPIBSIM_FRONT_CALL(TriggerList)
  GPIBSIM_FRONT_CALL(PassControl)
  GPIBSIM_FRONT_CALL(ResetSys)
  GPIBSIM_FRONT_CALL(TestSys)
  GPIBSIM_FRONT_CALL(TestSrq)
  GPIBSIM_FRONT_CALL(WaitSrq)
  GPIBSIM_FRONT_CALL(PPoll)
  GPIBSIM_FRONT_CALL(PPollConfig)
  GPIBSIM_FRONT_CALL(PPollUnconfig)
#undef GPIBSIM_FRONT_CALL

  int RegistrationResult(bool registered, bool has_unregistered) const {
    return local_().RegistrationResult(registered, has_unregistered);
  }

 private:
  SimBus& (*local_)();
  bench::RemoteBus* remote_;
};

}  // namespace gpibsim
