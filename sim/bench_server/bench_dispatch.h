// The shared bench's bus and what it keeps per client: the descriptors each
// client process opened (closed when its last connection goes) and the
// buffers of asynchronous transfers in flight. Carries out one request.
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "sim/driver/bench_protocol.h"
#include "sim/driver/gpib_bus.h"
#include "sim/model/clock.h"

namespace gpibsim::bench {

class BenchCalls {
 public:
  BenchCalls();
  ~BenchCalls();
  BenchCalls(const BenchCalls&) = delete;
  BenchCalls& operator=(const BenchCalls&) = delete;

  // A connection of process `pid` came or went; when its last goes, the
  // descriptors it opened are closed (as at a process's end).
  void ClientCame(pid_t pid);
  void ClientWent(pid_t pid);

  Reply Dispatch(const Request& request, pid_t pid);

 private:
  struct AsyncBuffer {
    std::unique_ptr<char[]> bytes;
    bool read = false;
  };
  struct Owner {
    int connections = 0;
    std::set<int> descriptors;
  };

  // Starts ibrda / ibwrta with a buffer the bench keeps until delivery.
  int StartAsync(const Request& request, bool read, CallStatus& status);
  // After ibwait / ibstop: a delivered read's bytes go back.
  void Deliver(int ud, Reply& reply);
  void DropAsync(int ud);

  SteadySimClock clock_;
  SimBus bus_;
  std::mutex mutex_;  // guards what follows
  std::map<pid_t, Owner> owners_;
  std::map<int, AsyncBuffer> async_;
};

}  // namespace gpibsim::bench
