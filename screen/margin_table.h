// The trace against limit line A as an emission-mask readout shows it: the
// worst margin and its frequency in each segment of the line, lower side,
// in-band and upper side apart; and the runs of points that break the line.
// Worked out from the snapshot alone (the trace and the judged line level at
// each point), so any snapshot layout gives them.
#pragma once

#include <optional>
#include <vector>

#include "sim/screen/gpibsim_screen.h"

namespace maskcheck {

enum class MaskSide { kLower, kInBand, kUpper };

struct SegmentMargin {
  MaskSide side = MaskSide::kLower;
  double from_hz = 0;  // offsets from the centre, from < to
  double to_hz = 0;
  bool judged = false;   // a judged trace point lies in it
  double margin_db = 0;  // at its worst point; negative where the trace breaks the line
  double offset_hz = 0;  // of that point
  int point = -1;
};

struct MaskMargins {
  std::vector<SegmentMargin> segments;  // by offset
  // The segment with the worst margin outside the in-band one.
  std::optional<std::size_t> worst_outside;
  std::optional<std::size_t> in_band;
};

// Empty without a valid margin (line off, trace stale, no reference).
// Segments are the stretches between successive line points of differing
// offsets; the in-band one holds the centre. A trace point belongs to the
// segment from whose start it lies below the next one's start (the last
// segment keeps its end point).
MaskMargins SegmentMargins(const gpibsim_screen& screen);

// A run of successive judged points that break the line, with its worst one.
struct CrossingRun {
  int first = 0;
  int last = 0;
  int worst = 0;
};
std::vector<CrossingRun> CrossingRuns(const gpibsim_screen& screen);

}  // namespace maskcheck
