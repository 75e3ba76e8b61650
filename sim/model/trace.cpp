// Trace A calculations. Averaging is done on the dB values, as a swept
// analyzer's trace averaging does.
#include "sim/model/trace.h"

#include <algorithm>

namespace gpibsim {

Trace::Trace() {
  data_.fill(-200.0);
}

void Trace::SetCalc(TraceCalc calc) {
  calc_ = calc;
  Restart();
}

void Trace::Restart() {
  fresh_ = true;
  count_ = 0;
}

void Trace::Invalidate() {
  valid_ = false;
  Restart();
}

void Trace::Add(const Sweep& sweep, int average_sweeps) {
  if (calc_ == TraceCalc::kWrite || fresh_) {
    data_ = sweep.db;
    overloaded_ = sweep.overloaded;
    fresh_ = false;
    count_ = 1;
    valid_ = true;
    return;
  }
  overloaded_ = overloaded_ || sweep.overloaded;
  valid_ = true;
  if (calc_ == TraceCalc::kMaxHold) {
    for (int i = 0; i < kTracePoints; ++i) data_[i] = std::max(data_[i], sweep.db[i]);
    ++count_;
    return;
  }
  ++count_;
  const double weight = 1.0 / std::min(count_, std::max(1, average_sweeps));
  for (int i = 0; i < kTracePoints; ++i) data_[i] += (sweep.db[i] - data_[i]) * weight;
}

}  // namespace gpibsim
