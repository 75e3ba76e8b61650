// RunMaskPasses: one measurement run from the header line to the offline. Every
// pass is logged; a pass is "Pass" only when every bus call made for it and
// for the run's setup and reference completed and the analyzer judged 0.
#include "mask_run.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "analyzer/num_text.h"
#include "analyzer/analyzer_protocol.h"
#include "analyzer/status_wait.h"
#include "analyzer_setup.h"
#include "mask_choice.h"

namespace maskcheck {

namespace {

constexpr double kMaxSweepCount = 32767;
constexpr int kEsrExecutionError = 16;  // bit 4
constexpr int kEsrCommandError = 32;    // bit 5

// What the run found before its first pass.
struct RunFacts {
  std::optional<FailedCall> setup_failure;
  bool event_status_read = true;  // "*ESR?" after the setup had a usable reply
  std::int16_t event_status = 0;
  std::optional<FailedCall> reference_failure;
  bool level_read = true;  // "Peak": the marker level was read and applied
  // "Peak": the marker level and the reference level, when the level was
  // at or above it (the trace was clipped at the top line).
  std::optional<std::pair<double, double>> peak_over_reference;
};

// What one pass found.
struct PassFacts {
  std::optional<std::string> unknown_trace;  // a trace calculation text that is none of ours
  // Average: the event status after its settings ("AG n" refused), if read.
  std::optional<std::int16_t> average_event_status = 0;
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
  } else if (!run.event_status_read) {
    out.reason = "no reply to \"*ESR?\" after the setup";
  } else if ((run.event_status & (kEsrCommandError | kEsrExecutionError)) != 0) {
    out.reason = "the analyzer refused a setting (ESR " + std::to_string(run.event_status) + ')';
  } else if (run.reference_failure) {
    out.reason = "a bus call failed in the reference step: " + run.reference_failure->Describe();
  } else if (!run.level_read) {
    out.reason = "peak level unreadable";
  } else if (run.peak_over_reference) {
    out.reason = "peak level " + NumText(run.peak_over_reference->first) +
                 " dBm at or above the reference level " +
                 NumText(run.peak_over_reference->second) +
                 " dBm: the peak was not measured, the mask's reference cannot be trusted";
  } else if (pass.unknown_trace) {
    out.reason = "unknown trace calculation \"" + *pass.unknown_trace + "\": no sweep was made";
  } else if (!pass.average_event_status) {
    out.reason = "no reply to \"*ESR?\" after the averaging settings";
  } else if ((*pass.average_event_status & (kEsrCommandError | kEsrExecutionError)) != 0) {
    out.reason =
        "the analyzer refused a setting (ESR " + std::to_string(*pass.average_event_status) + ')';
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

// For as long as it lives, every bus call of the device is followed by the
// observers' BusCallEnded and the window's events: the window repaints and
// takes input between the calls of a run, not only between its passes.
class EventsAfterEachCall {
 public:
  EventsAfterEachCall(GpibDevice& device, const RunHooks& hooks)
      : device_(device), replaced_(device.SetAfterEachCall([&hooks] {
          hooks.observers.BusCallEnded();
          if (hooks.pump_events) hooks.pump_events();
        })) {}
  ~EventsAfterEachCall() { device_.SetAfterEachCall(std::move(replaced_)); }
  EventsAfterEachCall(const EventsAfterEachCall&) = delete;
  EventsAfterEachCall& operator=(const EventsAfterEachCall&) = delete;

 private:
  GpibDevice& device_;
  std::function<void()> replaced_;
};

// Peak reference: shift the limit line by the marker level plus 1 dB, its
// points first raised to the mask's absolute floor where that lies above
// them (a weak transmitter). The level, or no value when it could not be
// read, so no shift was made.
std::optional<double> ReferenceToPeak(const MaskSettings& s, SpectrumAnalyzer& analyzer) {
  analyzer.TakeSweep();
  analyzer.PeakSearch();
  const std::optional<double> level = analyzer.ReadMarkerLevel();
  if (level) {
    if (const std::optional<LimitLine> raised = FloorRaisedLine(s, *level + 1))
      analyzer.ReplaceLimitPoints(*raised);
    analyzer.ShiftLimitLine(*level + 1);
  }
  analyzer.LimitLine(true);
  return level;
}

// The sweeps of one pass by the trace calculation, then its judgement. A
// pass that would take no new sweep makes no judgement either: it would
// judge an older trace.
PassFacts Sweep(const MaskSettings& s, SpectrumAnalyzer& analyzer, const RunHooks& hooks) {
  PassFacts facts;
  // Read once as the pass starts: edits made during it apply from the next.
  const std::string trc = s.TRC;
  const std::string avt = s.AVT;
  if (trc == "Write") {
    analyzer.TakeSweep();
  } else if (trc == "Max Hold") {
    // The count is cut to a whole number (2.9 makes two sweeps); one that
    // does not make at least one sweep, or cannot be counted out, makes no
    // sweep and no judgement.
    const double sweeps = ParseVal(avt);
    if (!std::isfinite(sweeps) || sweeps > kMaxSweepCount || sweeps < 1) {
      facts.sweep_count_in_range = false;
      return facts;
    }
    analyzer.MaxHold();
    const int count = static_cast<int>(sweeps);
    for (int i = 1; i <= count; ++i) analyzer.TakeSweep();
  } else if (trc == "Average") {
    // The count goes as typed and is the analyzer's to refuse; the arm's
    // "*CLS" would erase that, so the event status is read before it. A
    // refused count makes no average: the analyzer would use its own.
    analyzer.PrepareAveraging(avt);
    facts.average_event_status = analyzer.EventStatus();
    if (!facts.average_event_status ||
        (*facts.average_event_status & (kEsrCommandError | kEsrExecutionError)) != 0) {
      return facts;
    }
    HooksPacer pacer(hooks);
    facts.wait = analyzer.AverageAndWait(pacer);
  } else {
    facts.unknown_trace = trc;
    return facts;
  }
  facts.judgement = analyzer.Judge();
  return facts;
}

bool StopRequested(const RunHooks& hooks) {
  return hooks.stop_requested && hooks.stop_requested();
}

// The run after the setup. `fixed` holds the settings as the run started
// (reference, pass count, reference level); TRC and AVT are read from
// `live` as each pass starts.
void RunPasses(const MaskSettings& fixed, const MaskSettings& live, GpibDevice& device,
               ResultLog& log, const RunHooks& hooks, const std::optional<SetupReport>& setup) {
  EventsAfterEachCall events(device, hooks);
  SpectrumAnalyzer analyzer(device);
  const CallMark run_mark = setup ? setup->start : device.Mark();
  log.Insert("\r\nTransmit Spectrum Mask check  " + hooks.clock.DateText() + "  " +
             hooks.clock.TimeText() + "\r\n");

  // Once nobody listens, the run's own calls are not made: each could only
  // wait out the bus time-out. The closing commands and offline still are.
  device.SkipIoOnDeadBus(run_mark);
  RunFacts run;
  run.setup_failure = device.FailureSince(run_mark);
  if (setup) {
    run.event_status_read = setup->event_status.has_value();
    run.event_status = setup->event_status.value_or(0);
  }

  // A stop asked for before the reference (a Ctrl+C during the setup)
  // makes neither the reference nor any pass.
  int passes = 0;
  if (!StopRequested(hooks)) {
    const CallMark reference_mark = device.Mark();
    analyzer.ChannelPower(true);
    if (fixed.RefMode == RefMode::Peak) {
      const std::optional<double> level = ReferenceToPeak(fixed, analyzer);
      run.level_read = level.has_value();
      const std::optional<double> reference_level = ParseNum(fixed.RL);
      if (level && reference_level && *level >= *reference_level) {
        run.peak_over_reference = std::make_pair(*level, *reference_level);
      }
    } else {
      analyzer.LimitLine(true);
      analyzer.TakeSweep();
    }
    analyzer.PassFailCheck(true);
    run.reference_failure = device.FailureSince(reference_mark);
    // A count that is not a 16-bit number makes no passes; an int counter
    // steps past 32767 without overflow.
    passes = RoundInt16(ParseVal(fixed.MeasTimes)).value_or(0);
  }

  // A stop is looked at before each pass (one asked for during the
  // reference costs no pass) and ends the run after the current one.
  for (int k = 1; k <= passes && !StopRequested(hooks); ++k) {
    hooks.observers.PassStarted(k, passes);
    PassFacts pass;
    const bool dead_before = device.DeadBusSince(run_mark).has_value();
    if (!dead_before) {
      const CallMark pass_mark = device.Mark();
      pass = Sweep(live, analyzer, hooks);
      pass.failure = device.FailureSince(pass_mark);
    }
    PassOutcome outcome = Decide(run, device.DeadBusSince(run_mark), pass);
    outcome.pass = k;
    outcome.passes = passes;
    log.Insert(StrText(k) + " times        " + VerdictWord(outcome.verdict) + "\r\n");
    hooks.observers.PassEnded(outcome);
    // Also when the pass made no bus call (a dead bus): the line shows.
    if (hooks.pump_events) hooks.pump_events();
    if (!dead_before) analyzer.TraceWrite();
  }

  device.SkipIoOnDeadBus(std::nullopt);
  analyzer.PassFailCheck(false);
  analyzer.LimitLine(false);
  analyzer.ChannelPower(false);
  analyzer.Continuous();
  analyzer.GoOffline();
}

}  // namespace

void RunMaskPasses(const MaskSettings& s, GpibDevice& device, ResultLog& log, const RunHooks& hooks,
                   std::optional<SetupReport> setup) {
  const MaskSettings fixed = s;
  RunPasses(fixed, s, device, log, hooks, setup);
}

void RunMaskCheck(const MaskSettings& s, GpibDevice& device, ResultLog& log,
                  const RunHooks& hooks) {
  // The run's settings as they were at Start: the setup's calls let the
  // window take edits, which reach only TRC and AVT, from the next pass.
  const MaskSettings at_start = s;
  EventsAfterEachCall events(device, hooks);
  const SetupReport setup = SetUpAnalyzer(at_start, device);
  RunPasses(at_start, s, device, log, hooks, setup);
}

}  // namespace maskcheck
