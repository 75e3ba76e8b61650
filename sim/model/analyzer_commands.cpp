// Command table of the simulated analyzer.
#include "sim/model/analyzer_commands.h"

#include <cmath>
#include <string>
#include <string_view>

#include "sim/model/analyzer.h"
#include "sim/model/num_io.h"

namespace gpibsim {
namespace {

enum class Outcome { kOk, kCommandError, kExecutionError };

constexpr double kMaxFrequencyHz = 26.5e9;

using Handler = Outcome (*)(Analyzer&, const Command&, double now);

struct Entry {
  std::string_view mnemonic;
  Handler handler;
};

Outcome Count(const Command& c, std::size_t n) {
  return c.params.size() == n ? Outcome::kOk : Outcome::kCommandError;
}

// Number parameter `i` in `unit` (or without a unit word).
Outcome Num(const Command& c, std::size_t i, Unit unit, double* out) {
  if (i >= c.params.size() || !c.params[i].is_number) return Outcome::kCommandError;
  if (c.params[i].unit != Unit::kNone && c.params[i].unit != unit) return Outcome::kCommandError;
  *out = c.params[i].value;
  return Outcome::kOk;
}

// The one number of a command, checked against [lo, hi]; `*out` is left
// alone unless the outcome is kOk.
Outcome OneNum(const Command& c, Unit unit, double lo, double hi, double* out) {
  if (Count(c, 1) != Outcome::kOk) return Outcome::kCommandError;
  double v = 0;
  if (const auto o = Num(c, 0, unit, &v); o != Outcome::kOk) return o;
  if (!(v >= lo && v <= hi)) return Outcome::kExecutionError;
  *out = v;
  return Outcome::kOk;
}

Outcome OneInt(const Command& c, double lo, double hi, int* out) {
  double v = 0;
  if (const auto o = OneNum(c, Unit::kNone, lo, hi, &v); o != Outcome::kOk) return o;
  if (v != std::floor(v)) return Outcome::kExecutionError;
  *out = static_cast<int>(v);
  return Outcome::kOk;
}

// The one keyword of a command; `*index` is its place in `choices`.
Outcome OneWord(const Command& c, std::initializer_list<std::string_view> choices, int* index) {
  if (Count(c, 1) != Outcome::kOk || c.params[0].is_number) return Outcome::kCommandError;
  int i = 0;
  for (const auto choice : choices) {
    if (c.params[0].word == choice) {
      *index = i;
      return Outcome::kOk;
    }
    ++i;
  }
  return Outcome::kExecutionError;
}

// ON / OFF, or 1 / 0.
Outcome OneBool(const Command& c, bool* out) {
  if (Count(c, 1) != Outcome::kOk) return Outcome::kCommandError;
  const Param& p = c.params[0];
  if (p.is_number) {
    if (p.unit != Unit::kNone) return Outcome::kCommandError;
    if (p.value != 0 && p.value != 1) return Outcome::kExecutionError;
    *out = p.value == 1;
    return Outcome::kOk;
  }
  int i = 0;
  const auto o = OneWord(c, {"OFF", "ON"}, &i);
  if (o == Outcome::kOk) *out = i == 1;
  return o;
}

std::string Fixed2(double v) {
  return FixedText(v, 2);
}

// A setting that changes the trace.
template <typename T>
Outcome SetTraceSetting(Analyzer& a, double now, T AnalyzerState::*field, T value) {
  a.MutableState().*field = value;
  a.TraceSettingChanged(now);
  return Outcome::kOk;
}

Outcome Frequency(Analyzer& a, const Command& c, double now, double AnalyzerState::*field,
                  double lo) {
  double v = 0;
  if (const auto o = OneNum(c, Unit::kFrequency, lo, kMaxFrequencyHz, &v); o != Outcome::kOk) {
    return o;
  }
  return SetTraceSetting(a, now, field, v);
}

// --- Settings -------------------------------------------------------------

Outcome Ip(Analyzer& a, const Command& c, double now) {
  if (Count(c, 0) != Outcome::kOk) return Outcome::kCommandError;
  a.Preset(now);
  return Outcome::kOk;
}

Outcome Si(Analyzer& a, const Command& c, double) {
  if (Count(c, 0) != Outcome::kOk) return Outcome::kCommandError;
  a.StopSweeping();
  return Outcome::kOk;
}

Outcome Cf(Analyzer& a, const Command& c, double now) {
  const Outcome o = Frequency(a, c, now, &AnalyzerState::cf_hz, 0.0);
  if (o == Outcome::kOk) a.CentreSet(a.State().cf_hz);
  return o;
}
Outcome Sp(Analyzer& a, const Command& c, double now) {
  return Frequency(a, c, now, &AnalyzerState::span_hz, 100.0);
}
Outcome Rb(Analyzer& a, const Command& c, double now) {
  double v = 0;
  if (const auto o = OneNum(c, Unit::kFrequency, 10.0, 5e6, &v); o != Outcome::kOk) return o;
  return SetTraceSetting(a, now, &AnalyzerState::rbw_hz, v);
}
Outcome Vb(Analyzer& a, const Command& c, double now) {
  double v = 0;
  if (const auto o = OneNum(c, Unit::kFrequency, 1.0, 3e6, &v); o != Outcome::kOk) return o;
  return SetTraceSetting(a, now, &AnalyzerState::vbw_hz, v);
}

Outcome Rl(Analyzer& a, const Command& c, double now) {
  double v = 0;
  if (const auto o = OneNum(c, Unit::kLevel, -120.0, 30.0, &v); o != Outcome::kOk) return o;
  return SetTraceSetting(a, now, &AnalyzerState::ref_level_dbm, v);
}

Outcome At(Analyzer& a, const Command& c, double now) {
  double v = 0;
  if (const auto o = OneNum(c, Unit::kLevel, 0.0, 70.0, &v); o != Outcome::kOk) return o;
  if (v != 10.0 * std::round(v / 10.0)) return Outcome::kExecutionError;
  return SetTraceSetting(a, now, &AnalyzerState::att_db, v);
}

Outcome Sw(Analyzer& a, const Command& c, double now) {
  double v = 0;
  if (const auto o = OneNum(c, Unit::kTime, 1e-3, 100.0, &v); o != Outcome::kOk) return o;
  return SetTraceSetting(a, now, &AnalyzerState::sweep_time_s, v);
}

Outcome Det(Analyzer& a, const Command& c, double now) {
  int i = 0;
  if (const auto o = OneWord(c, {"POS", "NEG", "NRM", "SMP", "AVG"}, &i); o != Outcome::kOk) {
    return o;
  }
  static constexpr Detector kDetectors[] = {Detector::kPos, Detector::kNeg, Detector::kNrm,
                                            Detector::kSmp, Detector::kAvg};
  return SetTraceSetting(a, now, &AnalyzerState::detector, kDetectors[i]);
}

// --- Limit line and judgement --------------------------------------------

Outcome LimPos(Analyzer&, const Command& c, double) {
  int i = 0;
  return OneWord(c, {"CENT"}, &i);  // offsets from the centre are all there is
}

Outcome LaRng(Analyzer& a, const Command& c, double) {
  int i = 0;
  const auto o = OneWord(c, {"BELOW", "ABOVE"}, &i);
  if (o == Outcome::kOk) a.MutableState().side = i == 0 ? LimitSide::kBelow : LimitSide::kAbove;
  return o;
}

Outcome LimaPos(Analyzer& a, const Command& c, double) {
  int i = 0;
  const auto o = OneWord(c, {"ABS", "DL"}, &i);
  if (o == Outcome::kOk) {
    a.MutableState().reference = i == 0 ? LimitReference::kAbsolute : LimitReference::kDisplayLine;
  }
  return o;
}

Outcome LmtaDelf(Analyzer& a, const Command& c, double) {
  if (Count(c, 0) != Outcome::kOk) return Outcome::kCommandError;
  a.MutableState().line.Clear();
  return Outcome::kOk;
}

Outcome LmtaInf(Analyzer& a, const Command& c, double) {
  if (Count(c, 2) != Outcome::kOk) return Outcome::kCommandError;
  double offset = 0;
  double level = 0;
  if (const auto o = Num(c, 0, Unit::kFrequency, &offset); o != Outcome::kOk) return o;
  if (const auto o = Num(c, 1, Unit::kLevel, &level); o != Outcome::kOk) return o;
  if (std::fabs(offset) > kMaxFrequencyHz || std::fabs(level) > 300) {
    return Outcome::kExecutionError;
  }
  return a.MutableState().line.Add({offset, level}) ? Outcome::kOk : Outcome::kExecutionError;
}

Outcome Lmta(Analyzer& a, const Command& c, double) {
  return OneBool(c, &a.MutableState().line_on);
}
Outcome Limas(Analyzer& a, const Command& c, double) {
  return OneBool(c, &a.MutableState().shift_on);
}
Outcome Pfc(Analyzer& a, const Command& c, double) {
  return OneBool(c, &a.MutableState().check_on);
}

Outcome LimaSft(Analyzer& a, const Command& c, double) {
  return OneNum(c, Unit::kLevel, -300.0, 300.0, &a.MutableState().shift_db);
}

Outcome Pfj(Analyzer& a, const Command& c, double) {
  if (Count(c, 0) != Outcome::kOk) return Outcome::kCommandError;
  if (a.ActiveFaults().garbage_pfj) {
    a.Reply("P?F");
  } else {
    a.Reply(WholeText(a.Judgement()));
  }
  return Outcome::kOk;
}

// --- Channel power -------------------------------------------------------

Outcome PwchOn(Analyzer& a, const Command& c, double) {
  if (Count(c, 0) != Outcome::kOk) return Outcome::kCommandError;
  a.MutableState().channel_power_on = true;
  return Outcome::kOk;
}
Outcome PwchOff(Analyzer& a, const Command& c, double) {
  if (Count(c, 0) != Outcome::kOk) return Outcome::kCommandError;
  a.MutableState().channel_power_on = false;
  return Outcome::kOk;
}
Outcome Wdx(Analyzer& a, const Command& c, double) {
  double v = 0;
  const auto o = OneNum(c, Unit::kFrequency, 1.0, kMaxFrequencyHz, &v);
  if (o == Outcome::kOk) a.MutableState().channel_width_hz = v;
  return o;
}

// --- Sweeps, marker, trace calculation -----------------------------------

Outcome Ts(Analyzer& a, const Command& c, double now) {
  if (Count(c, 0) != Outcome::kOk) return Outcome::kCommandError;
  a.TakeSweep(now);
  return Outcome::kOk;
}
Outcome Conts(Analyzer& a, const Command& c, double now) {
  if (Count(c, 0) != Outcome::kOk) return Outcome::kCommandError;
  a.StartContinuous(now);
  return Outcome::kOk;
}
Outcome Ps(Analyzer& a, const Command& c, double) {
  if (Count(c, 0) != Outcome::kOk) return Outcome::kCommandError;
  a.PeakSearch();
  return Outcome::kOk;
}
Outcome Ml(Analyzer& a, const Command& c, double) {
  if (Count(c, 0) != Outcome::kOk) return Outcome::kCommandError;
  a.MutableState().marker_shown = true;
  if (a.ActiveFaults().garbage_ml) {
    a.Reply("--.--");
  } else {
    a.Reply(Fixed2(a.TraceA().Data()[a.State().marker_point]));
  }
  return Outcome::kOk;
}

Outcome CalcA(Analyzer& a, const Command& c, double now) {
  int i = 0;
  const auto o = OneWord(c, {"WRITE", "MAX", "AVG"}, &i);
  if (o != Outcome::kOk) return o;
  static constexpr TraceCalc kCalcs[] = {TraceCalc::kWrite, TraceCalc::kMaxHold,
                                         TraceCalc::kAverage};
  a.MutableTrace().SetCalc(kCalcs[i]);
  a.RestartAccumulation(now);
  return Outcome::kOk;
}

Outcome Ag(Analyzer& a, const Command& c, double now) {
  const auto o = OneInt(c, 1, 999, &a.MutableState().average_sweeps);
  if (o == Outcome::kOk) a.RestartAccumulation(now);
  return o;
}
Outcome Agc(Analyzer& a, const Command& c, double now) {
  if (Count(c, 0) != Outcome::kOk) return Outcome::kCommandError;
  a.RestartAccumulation(now);
  return Outcome::kOk;
}
Outcome AgSgl(Analyzer& a, const Command& c, double now) {
  if (Count(c, 0) != Outcome::kOk) return Outcome::kCommandError;
  a.MutableState().average_single = true;
  a.RestartAccumulation(now);
  return Outcome::kOk;
}
Outcome Aavg(Analyzer& a, const Command& c, double now) {
  bool on = false;
  const auto o = OneBool(c, &on);
  if (o != Outcome::kOk) return o;
  if (on != a.State().average_on) {
    a.MutableState().average_on = on;
    a.RestartAccumulation(now);
  }
  return Outcome::kOk;
}

// --- IEEE 488.2 common commands and status --------------------------------

Outcome Cls(Analyzer& a, const Command& c, double) {
  if (Count(c, 0) != Outcome::kOk) return Outcome::kCommandError;
  a.MutableStatus().Clear();
  return Outcome::kOk;
}
Outcome Rst(Analyzer& a, const Command& c, double now) {
  return Ip(a, c, now);
}

Outcome Opr(Analyzer& a, const Command& c, double) {
  int v = 0;
  const auto o = OneInt(c, 0, 65535, &v);
  if (o == Outcome::kOk) a.MutableStatus().SetOperationEnable(v);
  return o;
}
Outcome Sre(Analyzer& a, const Command& c, double) {
  int v = 0;
  const auto o = OneInt(c, 0, 255, &v);
  if (o == Outcome::kOk) a.MutableStatus().SetSre(v);
  return o;
}
Outcome Ese(Analyzer& a, const Command& c, double) {
  int v = 0;
  const auto o = OneInt(c, 0, 255, &v);
  if (o == Outcome::kOk) a.MutableStatus().SetEse(v);
  return o;
}

// A query that answers one number.
template <int (*Value)(Analyzer&)>
Outcome NumberQuery(Analyzer& a, const Command& c, double) {
  if (Count(c, 0) != Outcome::kOk) return Outcome::kCommandError;
  a.Reply(WholeText(Value(a)));
  return Outcome::kOk;
}
int OprValue(Analyzer& a) {
  return a.Status().OperationEnable();
}
int SreValue(Analyzer& a) {
  return a.Status().Sre();
}
int EseValue(Analyzer& a) {
  return a.Status().Ese();
}
int EsrValue(Analyzer& a) {
  return a.MutableStatus().ReadAndClearEsr();
}

Outcome Stb(Analyzer& a, const Command& c, double) {
  if (Count(c, 0) != Outcome::kOk) return Outcome::kCommandError;
  if (a.ActiveFaults().garbage_stb) {
    a.Reply("99999");
  } else {
    a.Reply(WholeText(a.Status().StatusByte(a.HasOutput())));
  }
  return Outcome::kOk;
}

Outcome Idn(Analyzer& a, const Command& c, double) {
  if (Count(c, 0) != Outcome::kOk) return Outcome::kCommandError;
  a.Reply("MASKCHECK,SIMULATED SPECTRUM ANALYZER,0,1.0");
  return Outcome::kOk;
}

Outcome OpcQuery(Analyzer& a, const Command& c, double) {
  if (Count(c, 0) != Outcome::kOk) return Outcome::kCommandError;
  a.Reply("1");  // commands finish before the next one is taken
  return Outcome::kOk;
}
Outcome Opc(Analyzer& a, const Command& c, double) {
  if (Count(c, 0) != Outcome::kOk) return Outcome::kCommandError;
  a.MutableStatus().RaiseEvent(kEsrOpc);
  return Outcome::kOk;
}

constexpr Entry kCommands[] = {
    {"IP", Ip},
    {"SI", Si},
    {"CF", Cf},
    {"SP", Sp},
    {"RL", Rl},
    {"AT", At},
    {"RB", Rb},
    {"VB", Vb},
    {"SW", Sw},
    {"DET", Det},
    {"LIMPOS", LimPos},
    {"LARNG", LaRng},
    {"LIMAPOS", LimaPos},
    {"LMTADELF", LmtaDelf},
    {"WDX", Wdx},
    {"LMTAINF", LmtaInf},
    {"PWCHON", PwchOn},
    {"PWCHOFF", PwchOff},
    {"TS", Ts},
    {"PS", Ps},
    {"ML?", Ml},
    {"LIMAS", Limas},
    {"LIMASFT", LimaSft},
    {"LMTA", Lmta},
    {"PFC", Pfc},
    {"PFJ?", Pfj},
    {"CALCA", CalcA},
    {"AG", Ag},
    {"AGC", Agc},
    {"AGSGL", AgSgl},
    {"AAVG", Aavg},
    {"CONTS", Conts},
    {"OPR", Opr},
    {"OPR?", NumberQuery<OprValue>},
    {"*CLS", Cls},
    {"*RST", Rst},
    {"*SRE", Sre},
    {"*SRE?", NumberQuery<SreValue>},
    {"*ESE", Ese},
    {"*ESE?", NumberQuery<EseValue>},
    {"*ESR?", NumberQuery<EsrValue>},
    {"*STB?", Stb},
    {"*IDN?", Idn},
    {"*OPC?", OpcQuery},
    {"*OPC", Opc},
};

}  // namespace

void ExecuteCommand(Analyzer& analyzer, const Command& command, double now) {
  for (const auto& entry : kCommands) {
    if (entry.mnemonic != command.mnemonic) continue;
    switch (entry.handler(analyzer, command, now)) {
      case Outcome::kOk:
        return;
      case Outcome::kCommandError:
        analyzer.MutableStatus().RaiseEvent(kEsrCommandError);
        return;
      case Outcome::kExecutionError:
        analyzer.MutableStatus().RaiseEvent(kEsrExecutionError);
        return;
    }
  }
  analyzer.MutableStatus().RaiseEvent(kEsrCommandError);
}

}  // namespace gpibsim
