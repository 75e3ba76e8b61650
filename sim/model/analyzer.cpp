// The analyzer's sweep engine, reply queue and judgement. Messages and the
// commands that wait for a sweep are in analyzer_messages.cpp.
#include "sim/model/analyzer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/model/channel_power.h"

namespace gpibsim {
namespace {

// Continuous sweeps that pass unobserved are not all synthesized: only this
// many of the latest, which is all a max hold or an average can still show.
constexpr double kMaxCatchUpSweeps = 64;

}  // namespace

Analyzer::Analyzer(double now) : now_(now) {
  Preset(now);
}

void Analyzer::Configure(const SimOptions& options) {
  env_transmitter_ = options.transmitter;
  faults_ = options.faults;
  rng_.Seed(options.seed);
  free_rng_.Seed(~options.seed);
  ++changes_;
}

SweepSettings Analyzer::CurrentSweepSettings() const {
  SweepSettings s;
  s.cf_hz = state_.cf_hz;
  s.span_hz = state_.span_hz;
  s.rbw_hz = state_.rbw_hz;
  s.vbw_hz = state_.vbw_hz;
  s.sweep_time_s = state_.sweep_time_s;
  s.att_db = state_.att_db;
  s.ref_level_dbm = state_.ref_level_dbm;
  s.detector = state_.detector;
  s.transmitter = CurrentTransmitter();
  return s;
}

Transmitter Analyzer::CurrentTransmitter() const {
  return Resolve(call_transmitter_.Overlaid(env_transmitter_), first_centre_hz_);
}

void Analyzer::CentreSet(double hz) {
  if (!first_centre_hz_) first_centre_hz_ = hz;
}

void Analyzer::AdvanceTo(double now) {
  const double target = std::max(now_, now);
  // Commands that waited for a "TS" sweep run at its end, before the sweeps
  // after it are worked out.
  while (!waiting_.empty() && busy_until_ <= target) {
    const double end = busy_until_;
    AdvanceSweepsTo(end);
    std::vector<Command> commands;
    commands.swap(waiting_);
    RunCommands(std::move(commands), end);
    if (!waiting_.empty() && !(busy_until_ > end)) {
      waiting_.clear();  // times too large to tell one sweep's end from the next
      break;
    }
  }
  AdvanceSweepsTo(target);
}

void Analyzer::AdvanceSweepsTo(double now) {
  now_ = std::max(now_, now);
  while (sweeping_ && sweep_end_ <= now_) {
    // Every sweep a single average still needs is worked out (at most the
    // 999 of "AG"); of continuous sweeping, and of an average that has all
    // its sweeps and goes on (the fault avg-never-ends), only the latest.
    const bool single_average =
        trace_.Calc() == TraceCalc::kAverage && state_.average_on && state_.average_single;
    const bool average_complete = trace_.AverageCount() >= state_.average_sweeps;
    if (single_average ? average_complete : state_.continuous) {
      const double pending = std::floor((now_ - sweep_end_) / state_.sweep_time_s);
      if (pending > kMaxCatchUpSweeps) {
        const double skip = pending - kMaxCatchUpSweeps;
        sweep_end_ += skip * state_.sweep_time_s;
        sweeps_done_ += skip < 1e18 ? static_cast<std::uint64_t>(skip) : std::uint64_t{1} << 60;
      }
    }
    const double end = sweep_end_;
    FinishSweep();
    UpdateRequest();
    // Times too large to tell one sweep's end from the next (GPIBSIM_SPEED
    // keeps them well away from that): stop rather than spin.
    if (sweeping_ && !(sweep_end_ > end)) break;
  }
}

double Analyzer::NextSweepEnd() const {
  return sweeping_ ? sweep_end_ : std::numeric_limits<double>::infinity();
}

void Analyzer::UpdateRequest() {
  const bool mss = (status_.StatusByte(HasOutput()) & kStbMss) != 0;
  if (mss && !mss_) rqs_ = true;
  if (!mss) rqs_ = false;
  mss_ = mss;
}

void Analyzer::DeviceClear() {
  waiting_.clear();
  output_.clear();
  output_pos_ = 0;
  UpdateRequest();
}

int Analyzer::SerialPoll() {
  AdvanceTo(now_);
  UpdateRequest();
  const int stb = (status_.StatusByte(HasOutput()) & ~kStbMss) | (rqs_ ? kStbMss : 0);
  rqs_ = false;
  return stb;
}

void Analyzer::BeginSweep(double start) {
  requested_sweep_ = false;
  sweeping_ = true;
  sweep_end_ = start + state_.sweep_time_s;
}

void Analyzer::FinishSweep() {
  const double end = sweep_end_;
  const bool averaging = trace_.Calc() == TraceCalc::kAverage && state_.average_on;
  const bool requested = requested_sweep_ || (averaging && state_.average_single);
  synth_.Synthesize(CurrentSweepSettings(), requested ? rng_ : free_rng_, scratch_);
  ++sweeps_synthesized_;
  requested_sweep_ = false;
  trace_.Add(scratch_, averaging ? state_.average_sweeps : 1);
  ++sweeps_done_;
  ++changes_;
  bool stop = !state_.continuous;
  if (averaging && state_.average_single && trace_.AverageCount() >= state_.average_sweeps &&
      !faults_.avg_never_ends) {
    if (faults_.avg_error) {
      status_.RaiseEvent(kEsrExecutionError);
    } else {
      status_.RaiseOperation(kOperAverageDone);
    }
    stop = true;
  }
  if (stop) {
    sweeping_ = false;
  } else {
    BeginSweep(end);
  }
}

std::size_t Analyzer::ReadOutput(char* dest, std::size_t max, bool* ended) {
  const std::size_t n = std::min(max, output_.size() - output_pos_);
  std::copy_n(output_.data() + output_pos_, n, dest);
  output_pos_ += n;
  *ended = output_pos_ >= output_.size();
  if (*ended) {
    output_.clear();
    output_pos_ = 0;
  }
  UpdateRequest();
  return n;
}

void Analyzer::NoteEmptyRead() {
  status_.RaiseEvent(kEsrQueryError);
  UpdateRequest();
}

void Analyzer::NoteOverlongMessage() {
  status_.RaiseEvent(kEsrCommandError);
  UpdateRequest();
}

void Analyzer::Reply(std::string text) {
  if (faults_.mute) return;
  output_ += text;
  output_ += '\n';
}

void Analyzer::Preset(double now) {
  state_ = AnalyzerState{};
  trace_.SetCalc(TraceCalc::kWrite);
  trace_.Invalidate();
  busy_until_ = std::min(busy_until_, now);
  BeginSweep(now);
}

void Analyzer::TraceSettingChanged(double now) {
  trace_.Invalidate();
  if (sweeping_) BeginSweep(now);
}

void Analyzer::RestartAccumulation(double now) {
  trace_.Restart();
  if (sweeping_) BeginSweep(now);
}

void Analyzer::TakeSweep(double now) {
  BeginSweep(now);
  requested_sweep_ = true;
  busy_until_ = sweep_end_;
}

void Analyzer::StartContinuous(double now) {
  state_.continuous = true;
  if (!sweeping_) BeginSweep(now);
}

void Analyzer::StopSweeping() {
  state_.continuous = false;
  sweeping_ = false;
}

void Analyzer::PeakSearch() {
  const auto& data = trace_.Data();
  state_.marker_shown = true;
  state_.marker_point = static_cast<int>(std::max_element(data.begin(), data.end()) - data.begin());
}

std::optional<double> Analyzer::LineReferenceDbm() const {
  if (state_.reference != LimitReference::kDisplayLine) return 0.0;
  if (!state_.channel_power_on) return std::nullopt;
  return MeasuredChannelPowerDbm();
}

std::optional<double> Analyzer::MeasuredChannelPowerDbm() const {
  // Integrated as the channel-power function does: the power density of the
  // last sweep as an average detector shows it, over the integration width.
  return ChannelPowerDbm(scratch_.mean_db, state_.span_hz, state_.rbw_hz, state_.channel_width_hz);
}

int Analyzer::Judgement() const {
  if (!state_.check_on || !state_.line_on || state_.line.Size() < 2) return kJudgeInvalid;
  if (!trace_.Valid() || trace_.Overloaded()) return kJudgeInvalid;
  const std::optional<double> reference = LineReferenceDbm();
  if (!reference) return kJudgeInvalid;
  const double shift = (state_.shift_on ? state_.shift_db : 0.0) + *reference;
  const auto passes = state_.line.Passes(trace_.Data(), state_.span_hz, state_.side, shift);
  if (!passes) return kJudgeInvalid;
  return *passes ? kJudgePass : kJudgeFail;
}

}  // namespace gpibsim
