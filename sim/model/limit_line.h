// Limit line A: (offset from centre, level) points, the line's level at any
// offset, and the pass/fail test of a trace against it.
#pragma once

#include <optional>
#include <vector>

#include "sim/model/sweep_synth.h"

namespace gpibsim {

enum class LimitSide { kBelow, kAbove };  // the trace must stay below / above

struct LimitPoint {
  double offset_hz;
  double level_db;
};

class LimitLine {
 public:
  static constexpr int kMaxPoints = 100;

  // False when the line is full.
  bool Add(LimitPoint point);
  void Clear() { points_.clear(); }
  int Size() const { return static_cast<int>(points_.size()); }
  // Sorted by offset; points at one offset in the order they were added.
  const std::vector<LimitPoint>& Points() const { return points_; }

  // Level at `offset_hz`, linear in dB between neighbouring points. At a
  // step (two points at one offset) the stricter level counts: the lower for
  // kBelow, the higher for kAbove. None outside the line's offsets or with
  // fewer than two points.
  std::optional<double> LevelAt(double offset_hz, LimitSide side) const;

  // True when every trace point inside the line's offsets keeps to the line
  // moved by `shift_db`. Points outside the line are not judged; none when
  // no point lies inside it.
  std::optional<bool> Passes(const TraceData& trace, double span_hz, LimitSide side,
                             double shift_db) const;

 private:
  std::vector<LimitPoint> points_;  // sorted by offset, equal offsets in order of entry
};

}  // namespace gpibsim
