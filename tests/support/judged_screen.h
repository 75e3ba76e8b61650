// The simulated analyzer's screen as it stood when a real run's pass was
// judged: one pass of the program's core over libgpib-sim.so.
#pragma once

#include <memory>

#include "sim/screen/gpibsim_screen.h"
#include "support/e2e_harness.h"

namespace maskcheck::testing {

inline std::unique_ptr<gpibsim_screen> JudgedScreen(WlanStandard standard, const char* dut,
                                                    const char* att) {
  using SnapshotFn = int (*)(gpibsim_screen*);
  MaskSettings s;
  if (standard == WlanStandard::Ieee80211b) ApplyStandard(s, standard);
  s.ATT = att;
  auto fn =
      reinterpret_cast<SnapshotFn>(gpibsim::e2e::SimDriver().OptionalSymbol(GPIBSIM_SCREEN_SYMBOL));
  auto screen = std::make_unique<gpibsim_screen>();
  bool taken = false;
  const auto r = gpibsim::e2e::MeasureRunDlopen(s, gpibsim::e2e::SimEnv{dut, "", ""},
                                                gpibsim::e2e::SimDriver(), [&](const PassOutcome&) {
                                                  screen->version = GPIBSIM_SCREEN_VERSION;
                                                  taken = fn != nullptr && fn(screen.get()) == 0;
                                                });
  if (!r.registered || !taken) return nullptr;
  return screen;
}

}  // namespace maskcheck::testing
