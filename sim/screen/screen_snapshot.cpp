// Builds the screen snapshot from the analyzer's state.
#include "sim/screen/screen_snapshot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace gpibsim {

static_assert(GPIBSIM_SCREEN_TRACE_POINTS == kTracePoints);
static_assert(GPIBSIM_SCREEN_LINE_POINTS == LimitLine::kMaxPoints);

namespace {

int DetectorCode(Detector d) {
  switch (d) {
    case Detector::kPos:
      return GPIBSIM_DET_POS;
    case Detector::kNeg:
      return GPIBSIM_DET_NEG;
    case Detector::kNrm:
      return GPIBSIM_DET_NRM;
    case Detector::kSmp:
      return GPIBSIM_DET_SMP;
    case Detector::kAvg:
      break;
  }
  return GPIBSIM_DET_AVG;
}

int CalcCode(TraceCalc c) {
  switch (c) {
    case TraceCalc::kWrite:
      return GPIBSIM_TRACE_WRITE;
    case TraceCalc::kMaxHold:
      return GPIBSIM_TRACE_MAX_HOLD;
    case TraceCalc::kAverage:
      break;
  }
  return GPIBSIM_TRACE_AVERAGE;
}

// The line's levels at each trace point and the worst margin to them.
void FillLineLevels(const AnalyzerState& st, const Trace& trace, gpibsim_screen& out) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  std::fill(std::begin(out.line_dbm_at), std::end(out.line_dbm_at), kNaN);
  out.margin_valid = 0;
  out.worst_margin_db = 0;
  out.worst_margin_offset_hz = 0;
  if (!out.line_on || (out.line_relative && !out.reference_valid)) return;

  const double base = (st.shift_on ? st.shift_db : 0.0) + out.reference_dbm;
  const bool below = st.side == LimitSide::kBelow;
  const TraceData& data = trace.Data();
  std::optional<double> worst;
  for (int i = 0; i < kTracePoints; ++i) {
    const double offset = PointOffsetHz(i, st.span_hz);
    const auto level = st.line.LevelAt(offset, st.side);
    if (!level) continue;
    const double limit = *level + base;
    out.line_dbm_at[i] = limit;
    const double margin = below ? limit - data[i] : data[i] - limit;
    if (!worst || margin < *worst) {
      worst = margin;
      out.worst_margin_offset_hz = offset;
    }
  }
  if (worst && trace.Valid()) {
    out.margin_valid = 1;
    out.worst_margin_db = *worst;
  } else {
    out.worst_margin_offset_hz = 0;
  }
}

// The fields version 2 appended.
void FillVersion2(const Analyzer& analyzer, gpibsim_screen& out) {
  const AnalyzerState& st = analyzer.State();
  out.generation = analyzer.Changes();
  out.channel_power_on = st.channel_power_on ? 1 : 0;
  out.channel_width_hz = st.channel_width_hz;
  const std::optional<double> power = analyzer.MeasuredChannelPowerDbm();
  out.channel_power_valid = power && analyzer.TraceA().Valid() ? 1 : 0;
  out.channel_power_dbm = power.value_or(0.0);
}

void FillVersion1(const Analyzer& analyzer, gpibsim_screen& out) {
  const AnalyzerState& st = analyzer.State();
  const Trace& trace = analyzer.TraceA();

  out.center_hz = st.cf_hz;
  out.span_hz = st.span_hz;
  out.ref_level_dbm = st.ref_level_dbm;
  out.att_db = st.att_db;
  out.rbw_hz = st.rbw_hz;
  out.vbw_hz = st.vbw_hz;
  out.sweep_time_s = st.sweep_time_s;
  out.detector = DetectorCode(st.detector);
  out.trace_calc = CalcCode(trace.Calc());
  out.average_on = st.average_on ? 1 : 0;
  out.average_sweeps = st.average_sweeps;
  out.average_count = trace.AverageCount();
  out.continuous = st.continuous ? 1 : 0;
  out.sweeping = analyzer.Sweeping() ? 1 : 0;
  out.sweeps_done = analyzer.SweepsDone();

  out.trace_valid = trace.Valid() ? 1 : 0;
  out.overloaded = analyzer.LastSweepOverloaded() ? 1 : 0;
  out.trace_overloaded = trace.Overloaded() ? 1 : 0;
  std::copy(trace.Data().begin(), trace.Data().end(), std::begin(out.trace_dbm));

  out.line_on = st.line_on ? 1 : 0;
  out.line_above = st.side == LimitSide::kAbove ? 1 : 0;
  out.line_relative = st.reference == LimitReference::kDisplayLine ? 1 : 0;
  const std::optional<double> reference = analyzer.LineReferenceDbm();
  out.reference_valid = reference ? 1 : 0;
  out.reference_dbm = reference.value_or(0.0);
  out.shift_on = st.shift_on ? 1 : 0;
  out.shift_db = st.shift_db;
  const auto& points = st.line.Points();
  out.line_points = static_cast<int>(points.size());
  for (std::size_t i = 0; i < std::size(out.line); ++i) {
    out.line[i] = i < points.size()
                      ? gpibsim_screen_line_point{points[i].offset_hz, points[i].level_db}
                      : gpibsim_screen_line_point{0, 0};
  }
  FillLineLevels(st, trace, out);

  out.marker_on = st.marker_shown ? 1 : 0;
  out.marker_point = st.marker_point;
  out.marker_offset_hz = PointOffsetHz(st.marker_point, st.span_hz);
  out.marker_dbm = trace.Data()[st.marker_point];

  out.check_on = st.check_on ? 1 : 0;
  out.judgement = analyzer.Judgement();
}

}  // namespace

void FillScreen(const Analyzer& analyzer, gpibsim_screen& out, unsigned layout) {
  layout = std::clamp(layout, 1u, unsigned{GPIBSIM_SCREEN_VERSION});
  FillVersion1(analyzer, out);
  if (layout >= 2) FillVersion2(analyzer, out);
  out.version = layout;
}

}  // namespace gpibsim
