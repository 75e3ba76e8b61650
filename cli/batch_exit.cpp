// BatchExitStatus.
#include "batch_exit.h"

namespace maskcheck {

int BatchExitStatus(const BatchTally& tally, bool output_lost, int interrupt_signal) {
  if (interrupt_signal != 0) return 128 + interrupt_signal;
  if (output_lost || tally.any_error || tally.passes_made == 0) return kExitError;
  return tally.any_fail ? kExitSomeFail : kExitAllPass;
}

}  // namespace maskcheck
