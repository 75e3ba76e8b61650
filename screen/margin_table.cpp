// Per-segment margins and the crossing runs of the trace against the line.
#include "margin_table.h"

#include <algorithm>
#include <cmath>

namespace maskcheck {

namespace {

constexpr int kPoints = GPIBSIM_SCREEN_TRACE_POINTS;

double PointOffset(int i, double span_hz) {
  return (i - (kPoints - 1) / 2) * span_hz / (kPoints - 1);
}

bool Judged(const gpibsim_screen& s, int i) {
  return !std::isnan(s.line_dbm_at[i]);
}

// How far the point stays inside the line; negative beyond it.
double Margin(const gpibsim_screen& s, int i) {
  return s.line_above ? s.trace_dbm[i] - s.line_dbm_at[i] : s.line_dbm_at[i] - s.trace_dbm[i];
}

std::vector<SegmentMargin> Segments(const gpibsim_screen& s) {
  std::vector<SegmentMargin> out;
  const int n = std::clamp(s.line_points, 0, GPIBSIM_SCREEN_LINE_POINTS);
  for (int i = 0; i + 1 < n; ++i) {
    if (s.line[i + 1].offset_hz > s.line[i].offset_hz) {
      SegmentMargin m;
      m.from_hz = s.line[i].offset_hz;
      m.to_hz = s.line[i + 1].offset_hz;
      out.push_back(m);
    }
  }
  return out;
}

// The segment that holds the centre (inside it, else at its edge).
std::optional<std::size_t> InBand(const std::vector<SegmentMargin>& segments) {
  for (std::size_t k = 0; k < segments.size(); ++k) {
    if (segments[k].from_hz < 0 && segments[k].to_hz > 0) return k;
  }
  for (std::size_t k = 0; k < segments.size(); ++k) {
    if (segments[k].from_hz <= 0 && segments[k].to_hz >= 0) return k;
  }
  return std::nullopt;
}

}  // namespace

MaskMargins SegmentMargins(const gpibsim_screen& s) {
  MaskMargins out;
  if (!s.margin_valid || !s.line_on) return out;
  out.segments = Segments(s);
  if (out.segments.empty()) return out;
  out.in_band = InBand(out.segments);
  for (std::size_t k = 0; k < out.segments.size(); ++k) {
    SegmentMargin& m = out.segments[k];
    if (out.in_band) {
      m.side = k < *out.in_band    ? MaskSide::kLower
               : k == *out.in_band ? MaskSide::kInBand
                                   : MaskSide::kUpper;
    } else {
      m.side = m.to_hz <= 0 ? MaskSide::kLower : MaskSide::kUpper;
    }
  }

  std::size_t k = 0;
  for (int i = 0; i < kPoints; ++i) {
    if (!Judged(s, i)) continue;
    const double x = PointOffset(i, s.span_hz);
    while (k + 1 < out.segments.size() && x >= out.segments[k + 1].from_hz) ++k;
    SegmentMargin& m = out.segments[k];
    if (x < m.from_hz || x > m.to_hz) continue;
    const double margin = Margin(s, i);
    if (!m.judged || margin < m.margin_db) {
      m.judged = true;
      m.margin_db = margin;
      m.offset_hz = x;
      m.point = i;
    }
  }

  for (std::size_t j = 0; j < out.segments.size(); ++j) {
    const SegmentMargin& m = out.segments[j];
    if (!m.judged || m.side == MaskSide::kInBand) continue;
    if (!out.worst_outside || m.margin_db < out.segments[*out.worst_outside].margin_db) {
      out.worst_outside = j;
    }
  }
  return out;
}

std::vector<CrossingRun> CrossingRuns(const gpibsim_screen& s) {
  std::vector<CrossingRun> runs;
  bool in_run = false;
  for (int i = 0; i < kPoints; ++i) {
    const bool breaks = Judged(s, i) && Margin(s, i) < 0;
    if (!breaks) {
      in_run = false;
      continue;
    }
    if (!in_run) runs.push_back(CrossingRun{i, i, i});
    in_run = true;
    CrossingRun& run = runs.back();
    run.last = i;
    if (Margin(s, i) < Margin(s, run.worst)) run.worst = i;
  }
  return runs;
}

}  // namespace maskcheck
