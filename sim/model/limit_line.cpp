// Limit line interpolation and test.
#include "sim/model/limit_line.h"

#include <algorithm>

namespace gpibsim {

bool LimitLine::Add(LimitPoint point) {
  if (Size() >= kMaxPoints) return false;
  const auto at =
      std::upper_bound(points_.begin(), points_.end(), point.offset_hz,
                       [](double offset, const LimitPoint& p) { return offset < p.offset_hz; });
  points_.insert(at, point);
  return true;
}

std::optional<double> LimitLine::LevelAt(double offset_hz, LimitSide side) const {
  if (points_.size() < 2) return std::nullopt;
  if (offset_hz < points_.front().offset_hz || offset_hz > points_.back().offset_hz) {
    return std::nullopt;
  }
  const auto stricter = [side](double a, double b) {
    return side == LimitSide::kBelow ? std::min(a, b) : std::max(a, b);
  };
  std::optional<double> exact;
  for (const auto& p : points_) {
    if (p.offset_hz == offset_hz) exact = exact ? stricter(*exact, p.level_db) : p.level_db;
  }
  if (exact) return exact;
  const auto hi =
      std::upper_bound(points_.begin(), points_.end(), offset_hz,
                       [](double offset, const LimitPoint& p) { return offset < p.offset_hz; });
  const auto& b = *hi;
  const auto& a = *(hi - 1);
  return a.level_db +
         (b.level_db - a.level_db) * (offset_hz - a.offset_hz) / (b.offset_hz - a.offset_hz);
}

std::optional<bool> LimitLine::Passes(const TraceData& trace, double span_hz, LimitSide side,
                                      double shift_db) const {
  bool judged = false;
  for (int i = 0; i < kTracePoints; ++i) {
    const auto level = LevelAt(PointOffsetHz(i, span_hz), side);
    if (!level) continue;
    judged = true;
    const double limit = *level + shift_db;
    if (side == LimitSide::kBelow ? trace[i] > limit : trace[i] < limit) return false;
  }
  if (!judged) return std::nullopt;
  return true;
}

}  // namespace gpibsim
