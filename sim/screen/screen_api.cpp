// gpibsim_screen_snapshot: the simulator's own C call that hands its screen
// to a program that wants to draw it. It reads the analyzer under the bus
// lock and sends nothing on the bus.
#include "sim/driver/bench_client.h"
#include "sim/driver/process_bus.h"
#include "sim/screen/gpibsim_screen.h"
#include "sim/screen/screen_snapshot.h"

extern "C" __attribute__((visibility("default"))) int gpibsim_screen_snapshot(
    gpibsim_screen* screen) {
  if (screen == nullptr || screen->version < 1) return -1;
  if (gpibsim::bench::SharedBenchWanted()) return gpibsim::bench::Remote().Screen(screen);
  gpibsim::ProcessBus().Inspect([screen](const gpibsim::Analyzer& analyzer) {
    gpibsim::FillScreen(analyzer, *screen, screen->version);
  });
  return 0;
}
