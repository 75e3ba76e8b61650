// gpibsim_transmitter_configure: the simulator's own C call that chooses
// the simulated transmitter's signal, so that a program can match it to the
// mask it checks. It changes the analyzer's input under the bus lock and
// sends nothing on the bus; on a shared bench (GPIBSIM_BENCH=shared) the
// bench's analyzer is changed.
#include "sim/driver/bench_client.h"
#include "sim/driver/gpibsim_transmitter.h"
#include "sim/driver/process_bus.h"
#include "sim/driver/transmitter_call.h"

extern "C" __attribute__((visibility("default"))) int gpibsim_transmitter_configure(
    gpibsim_transmitter* transmitter) {
  if (gpibsim::bench::SharedBenchWanted()) return gpibsim::bench::Remote().Transmitter(transmitter);
  return gpibsim::ConfigureTransmitterOn(gpibsim::ProcessBus(), transmitter);
}
