// The simulated analyzer's bus (SimBus) as the GPIB behind an emulated
// adapter: each adapter session opens descriptors on it as ibdev does, so
// faults, physics and the GPIBSIM_* settings are the driver library's.
#pragma once

#include "sim/adapter/adapter_protocol.h"
#include "sim/driver/gpib_bus.h"
#include "sim/model/clock.h"

namespace gpibsim {

class SimBusTarget final : public GpibTarget {
 public:
  SimBusTarget(SimBus& bus, SimClock& clock) : bus_(bus), clock_(clock) {}

  void Select(int pad, int sad, int read_timeout_ms) override;
  void Send(std::string_view data) override;
  Chunk Receive(std::size_t max) override;
  std::optional<int> SerialPoll(int pad, int sad) override;
  void DeviceClear() override;
  bool ServiceRequested() override;
  void SwitchOff() override;
  // Waits `seconds` of simulated time.
  void SleepModel(double seconds) { clock_.Sleep(seconds / bus_.Options().speed); }

 private:
  // The analyzer answers at `pad`/`sad`.
  bool Present(int pad, int sad) const;
  void Close();

  SimBus& bus_;
  SimClock& clock_;
  int write_ud_ = -1;  // writes wait for a held-off bus up to 10 s
  int read_ud_ = -1;   // reads wait up to the adapter's read time-out
  int pad_ = 0;
  int sad_ = 0;
  double read_timeout_s_ = 0.5;
  bool switched_off_ = false;
};

}  // namespace gpibsim
