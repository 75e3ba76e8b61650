// Trace A: what each finished sweep does to it in clear-write, max hold or
// average, and whether it is valid for a judgement.
#pragma once

#include "sim/model/sweep_synth.h"

namespace gpibsim {

enum class TraceCalc { kWrite, kMaxHold, kAverage };

class Trace {
 public:
  Trace();

  // A new calculation starts afresh with the next sweep; the data shown so
  // far stays on screen.
  void SetCalc(TraceCalc calc);
  TraceCalc Calc() const { return calc_; }
  // Max hold and average start again with the next sweep.
  void Restart();
  // A setting that changes the trace: the data is stale until a sweep ends.
  void Invalidate();

  // Applies a finished sweep. `average_sweeps` is the n of the average
  // (running mean over the first n sweeps, then exponential with weight 1/n).
  void Add(const Sweep& sweep, int average_sweeps);

  const TraceData& Data() const { return data_; }
  // A sweep has ended since the last change.
  bool Valid() const { return valid_; }
  // One of the sweeps in the data overloaded the input.
  bool Overloaded() const { return overloaded_; }
  // Sweeps averaged since the start of the average.
  int AverageCount() const { return count_; }

 private:
  TraceCalc calc_ = TraceCalc::kWrite;
  TraceData data_{};
  bool valid_ = false;
  bool fresh_ = true;  // the next sweep starts the hold or the average
  bool overloaded_ = false;
  int count_ = 0;
};

}  // namespace gpibsim
