// RunMaskPasses: one measurement run from the header line to the offline. Every
// pass is logged; a pass is "Pass" only when every bus call made for it and
// for the run's setup and reference completed and the analyzer judged 0.
#include "mask_run.h"

#include <cmath>
#include <optional>
#include <string>

#include "analyzer/num_text.h"
#include "analyzer/spectrum_analyzer.h"
#include "analyzer/status_wait.h"
#include "analyzer_setup.h"
#include "mask_choice.h"

namespace maskcheck {

namespace {

constexpr double kMaxSweepCount = 32767;

// What the run found before its first pass.
struct RunFacts {
  std::optional<FailedCall> setup_failure;
  std::optional<FailedCall> reference_failure;
  bool level_read = true;  // "Peak": the marker level was read and applied
};

// What one pass found.
struct PassFacts {
  bool sweep_count_in_range = true;
  std::int16_t wait = kWaitOk;  // the averaging wait's result, if any
  std::optional<FailedCall> failure;
  std::optional<double> judgement;  // the usable "PFJ?" reply
};

// The one rule for a pass's verdict and, for an "Error", its reason (the
// texts are listed with PassOutcome). The first cause found is given.
PassOutcome Decide(const RunFacts& run, const std::optional<FailedCall>& dead,
                   const PassFacts& pass) {
  PassOutcome out;
  out.verdict = Verdict::Error;
  if (dead && !dead->reason.empty()) {
    out.reason = dead->reason;  // the driver's words ("adapter link lost: ...")
  } else if (dead) {
    out.reason = dead->iberr == kEnol
                     ? "the bus reported no listener at address " + std::to_string(kPrimaryAddress)
                     : "no GPIB driver or board (" + IberrName(dead->iberr) + ')';
  } else if (run.setup_failure) {
    out.reason = "a bus call failed in the setup: " + run.setup_failure->Describe();
  } else if (run.reference_failure) {
    out.reason = "a bus call failed in the reference step: " + run.reference_failure->Describe();
  } else if (!run.level_read) {
    out.reason = "peak level unreadable";
  } else if (!pass.sweep_count_in_range) {
    out.reason = "sweep count out of range";
  } else if (pass.failure) {
    out.reason = "a bus call failed: " + pass.failure->Describe();
  } else if (pass.wait == kWaitTimeout) {
    out.reason = "averaging did not end within 10 s";
  } else if (pass.wait != kWaitOk) {
    out.reason = "averaging ended with an analyzer error";
  } else if (!pass.judgement) {
    out.reason = "no reply to \"PFJ?\"";
  } else if (*pass.judgement == 0.0) {
    out.verdict = Verdict::Pass;
  } else if (*pass.judgement == 1.0) {
    out.verdict = Verdict::Fail;
  } else if (*pass.judgement == 4.0) {
    out.reason = "judgement 4 (no valid judgement)";
  } else {
    out.reason = "judgement " + NumText(*pass.judgement) + " (not a verdict)";
  }
  return out;
}

// The status wait's time: the run's clock, with the window's events pumped
// once a poll.
class HooksPacer final : public PollPacer {
 public:
  explicit HooksPacer(const RunHooks& hooks) : hooks_(hooks) {}
  double Now() override { return hooks_.clock.Now(); }
  void Pause(int ms) override {
    hooks_.clock.SleepMs(ms);
    if (hooks_.pump_events) hooks_.pump_events();
  }

 private:
  const RunHooks& hooks_;
};

// Peak reference: shift the limit line by the marker level plus 1 dB, its
// points first raised to the mask's absolute floor where that lies above
// them (a weak transmitter). False when the level could not be read, so no
// shift was made.
bool ReferenceToPeak(const MaskSettings& s, SpectrumAnalyzer& analyzer) {
  analyzer.TakeSweep();
  analyzer.PeakSearch();
  const std::optional<double> level = analyzer.ReadMarkerLevel();
  if (level) {
    if (const std::optional<LimitLine> raised = FloorRaisedLine(s, *level + 1))
      analyzer.ReplaceLimitPoints(*raised);
    analyzer.ShiftLimitLine(*level + 1);
  }
  analyzer.LimitLine(true);
  return level.has_value();
}

// The sweeps of one pass by the trace calculation, then its judgement.
PassFacts Sweep(const MaskSettings& s, SpectrumAnalyzer& analyzer, const RunHooks& hooks) {
  PassFacts facts;
  const std::string trc = s.TRC;
  if (trc == "Write") {
    analyzer.TakeSweep();
  } else if (trc == "Max Hold") {
    // The count is cut to a whole number (2.9 makes two sweeps); one that
    // cannot be counted out makes no sweep and no judgement.
    const double sweeps = ParseVal(s.AVT);
    if (!std::isfinite(sweeps) || sweeps > kMaxSweepCount) {
      facts.sweep_count_in_range = false;
      return facts;
    }
    analyzer.MaxHold();
    const int count = sweeps >= 1 ? static_cast<int>(sweeps) : 0;
    for (int i = 1; i <= count; ++i) analyzer.TakeSweep();
  } else if (trc == "Average") {
    analyzer.StartAveraging(s.AVT);
    HooksPacer pacer(hooks);
    facts.wait = analyzer.WaitAveragingEnd(pacer);
  }
  facts.judgement = analyzer.Judge();
  return facts;
}

}  // namespace

void RunMaskPasses(const MaskSettings& s, GpibDevice& device, ResultLog& log, const RunHooks& hooks,
            std::optional<CallMark> run_start) {
  SpectrumAnalyzer analyzer(device);
  const CallMark run_mark = run_start ? *run_start : device.Mark();
  log.Insert("\r\nTransmit Spectrum Mask check  " + hooks.clock.DateText() + "  " +
             hooks.clock.TimeText() + "\r\n");
  const RefMode ref_mode = s.RefMode;
  const std::string meas_times = s.MeasTimes;

  // Once nobody listens, the run's own calls are not made: each could only
  // wait out the bus time-out. The closing commands and offline still are.
  device.SkipIoOnDeadBus(run_mark);
  RunFacts run;
  run.setup_failure = device.FailureSince(run_mark);
  const CallMark reference_mark = device.Mark();
  analyzer.ChannelPower(true);
  if (ref_mode == RefMode::Peak) {
    run.level_read = ReferenceToPeak(s, analyzer);
  } else {
    analyzer.LimitLine(true);
    analyzer.TakeSweep();
  }
  analyzer.PassFailCheck(true);
  run.reference_failure = device.FailureSince(reference_mark);

  // A count that is not a 16-bit number makes no passes; an int counter
  // steps past 32767 without overflow.
  const int passes = RoundInt16(ParseVal(meas_times)).value_or(0);
  for (int k = 1; k <= passes; ++k) {
    hooks.observers.PassStarted(k, passes);
    PassFacts pass;
    const bool dead_before = device.DeadBusSince(run_mark).has_value();
    if (!dead_before) {
      const CallMark pass_mark = device.Mark();
      pass = Sweep(s, analyzer, hooks);
      pass.failure = device.FailureSince(pass_mark);
    }
    PassOutcome outcome = Decide(run, device.DeadBusSince(run_mark), pass);
    outcome.pass = k;
    outcome.passes = passes;
    log.Insert(StrText(k) + " times        " + VerdictWord(outcome.verdict) + "\r\n");
    hooks.observers.PassEnded(outcome);
    // As once per poll in the averaging wait: a close, or an edit of the
    // trace calculation or sweep count, is seen after every pass.
    if (hooks.pump_events) hooks.pump_events();
    if (!dead_before) analyzer.TraceWrite();
    if (hooks.stop_requested && hooks.stop_requested()) break;
  }

  device.SkipIoOnDeadBus(std::nullopt);
  analyzer.PassFailCheck(false);
  analyzer.LimitLine(false);
  analyzer.ChannelPower(false);
  analyzer.Continuous();
  analyzer.GoOffline();
}

void RunMaskCheck(const MaskSettings& s, GpibDevice& device, ResultLog& log,
                  const RunHooks& hooks) {
  const CallMark run_start = device.Mark();
  SetUpAnalyzer(s, device);
  RunMaskPasses(s, device, log, hooks, run_start);
}

}  // namespace maskcheck
