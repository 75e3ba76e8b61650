// The simulated spectrum analyzer: takes program messages, answers queries,
// sweeps on simulated time and judges its trace against limit line A. Time is
// lazy: every call says what time it is, and the sweeps that ended before
// then are worked out first. No threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/model/analyzer_state.h"
#include "sim/model/command_parser.h"
#include "sim/model/options.h"
#include "sim/model/random.h"
#include "sim/model/status_registers.h"
#include "sim/model/sweep_synth.h"
#include "sim/model/trace.h"

namespace gpibsim {

// "PFJ?" answers.
inline constexpr int kJudgePass = 0;
inline constexpr int kJudgeFail = 1;
inline constexpr int kJudgeInvalid = 4;

class Analyzer {
 public:
  // Powered on at time `now` (seconds), preset, sweeping continuously.
  explicit Analyzer(double now = 0.0);

  // Transmitter, faults; the seed restarts the random source.
  void Configure(const SimOptions& options);
  // The transmitter the simulator's configuration call chose; what the
  // environment sets still wins, field by field.
  void SetTransmitterConfig(const TransmitterConfig& config) {
    call_transmitter_ = config;
    ++changes_;
  }
  // The transmitter as it is now: the environment over the configuration
  // call, at its own frequency or else the first centre frequency set.
  Transmitter CurrentTransmitter() const;

  // Works out every sweep that ended up to `now`, and the commands that
  // waited for a "TS" sweep that ended. Time never goes back: an earlier
  // `now` than before is taken as the last one. The work is bounded
  // whatever the stretch of time: of sweeps nobody can see any more only
  // the count is kept.
  void AdvanceTo(double now);

  // One program message (the bytes of one write, terminators allowed;
  // sim/model/analyzer_messages.cpp). Commands after a "TS" wait for its
  // sweep to end.
  void Execute(std::string_view message, double now);

  // Until then the analyzer holds off the bus (a "TS" sweep is running).
  double BusyUntil() const { return busy_until_; }

  // Reply bytes not yet read.
  bool HasOutput() const { return output_pos_ < output_.size(); }
  // Moves up to `max` reply bytes to `dest`; `*ended` tells whether the
  // last byte of the reply went.
  std::size_t ReadOutput(char* dest, std::size_t max, bool* ended);
  // The reply bytes not yet read.
  std::string_view PendingOutput() const { return std::string_view(output_).substr(output_pos_); }
  // A read found nothing to read.
  void NoteEmptyRead();
  // A message longer than the input buffer came: a command error.
  void NoteOverlongMessage();
  // Device clear: the pending reply goes; the status registers stay.
  void DeviceClear();
  // Serial poll: the status byte with RQS in bit 6 instead of MSS; the poll
  // clears RQS. Takes no reply and raises no error.
  int SerialPoll();
  // The analyzer requests service: a bit enabled by "*SRE" rose in its
  // status byte and no serial poll has answered it since.
  bool RequestsService() const { return rqs_; }
  // When the running sweep ends; infinity while idle.
  double NextSweepEnd() const;

  // The judgement "PFJ?" gives now.
  int Judgement() const;
  // What the limit line's levels are relative to: 0 dBm for "LIMAPOS ABS",
  // the channel power of the current trace for "LIMAPOS DL"; none when that
  // power cannot be had ("PWCHON" off, or no point within the channel).
  std::optional<double> LineReferenceDbm() const;
  // The channel power of the last sweep over the integration width.
  std::optional<double> MeasuredChannelPowerDbm() const;
  // Counts everything that may change what the analyzer shows: each message
  // taken, each sweep ended, each new configuration. Equal counts, equal screen.
  std::uint64_t Changes() const { return changes_; }
  // Sweeps finished since power-on.
  std::uint64_t SweepsDone() const { return sweeps_done_; }
  // Sweeps whose trace was worked out (the others were only counted).
  std::uint64_t SweepsSynthesized() const { return sweeps_synthesized_; }
  bool Sweeping() const { return sweeping_; }
  // The last sweep overloaded the input mixer.
  bool LastSweepOverloaded() const { return scratch_.overloaded; }

  const AnalyzerState& State() const { return state_; }
  const Trace& TraceA() const { return trace_; }
  const StatusRegisters& Status() const { return status_; }
  SweepSettings CurrentSweepSettings() const;

  // Used by the command set.
  AnalyzerState& MutableState() { return state_; }
  StatusRegisters& MutableStatus() { return status_; }
  Trace& MutableTrace() { return trace_; }
  const Faults& ActiveFaults() const { return faults_; }
  void Reply(std::string text);
  void Preset(double now);
  // A setting that changes the trace: stale trace, a running sweep restarts.
  void TraceSettingChanged(double now);
  // Max hold or average restarts; a running sweep restarts with it.
  void RestartAccumulation(double now);
  void TakeSweep(double now);        // "TS"
  void StartContinuous(double now);  // "CONTS"
  void StopSweeping();               // "SI"
  void PeakSearch();                 // "PS"
  // "CF": the first one places a transmitter that has no frequency of its own.
  void CentreSet(double hz);

 private:
  void AdvanceSweepsTo(double now);
  // Carries out commands; from a "TS" on, the rest waits for its sweep.
  void RunCommands(std::vector<Command> commands, double now);
  void BeginSweep(double start);
  void FinishSweep();
  // RQS follows the rising edges of MSS.
  void UpdateRequest();

  AnalyzerState state_;
  StatusRegisters status_;
  Trace trace_;
  SweepSynth synth_;
  Sweep scratch_;
  // Sweeps the program asks for ("TS", an armed average) draw from rng_;
  // free-running continuous sweeps from free_rng_, so that how many of those
  // pass between two commands does not change the traces a run measures.
  Rng rng_;
  Rng free_rng_;
  bool requested_sweep_ = false;
  Faults faults_;
  TransmitterConfig env_transmitter_;
  TransmitterConfig call_transmitter_;
  std::optional<double> first_centre_hz_;  // kept from power-on on
  // Commands of a message that wait for the running "TS" sweep.
  std::vector<Command> waiting_;

  double now_ = 0.0;
  bool sweeping_ = false;
  double sweep_end_ = 0.0;
  double busy_until_ = 0.0;
  std::uint64_t sweeps_done_ = 0;
  std::uint64_t changes_ = 0;
  std::uint64_t sweeps_synthesized_ = 0;

  std::string output_;
  std::size_t output_pos_ = 0;
  bool rqs_ = false;
  bool mss_ = false;
};

}  // namespace gpibsim
