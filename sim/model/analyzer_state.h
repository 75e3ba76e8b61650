// Everything the simulated analyzer holds, with the values of its preset
// ("IP" and "*RST"). The status registers live apart (StatusRegisters):
// a preset leaves them alone.
#pragma once

#include "sim/model/limit_line.h"
#include "sim/model/sweep_synth.h"
#include "sim/model/trace.h"

namespace gpibsim {

enum class LimitReference { kAbsolute, kDisplayLine };  // "LIMAPOS ABS" / "LIMAPOS DL"

struct AnalyzerState {
  // Measurement settings.
  double cf_hz = 1.5e9;
  double span_hz = 2.9e9;
  double ref_level_dbm = 0.0;
  double att_db = 10.0;
  double rbw_hz = 1e6;
  double vbw_hz = 1e6;
  double sweep_time_s = 0.1;
  Detector detector = Detector::kPos;
  bool continuous = true;

  // Limit line A and the judgement.
  LimitLine line;
  LimitSide side = LimitSide::kBelow;
  LimitReference reference = LimitReference::kAbsolute;
  bool line_on = false;   // "LMTA ON"
  bool shift_on = false;  // "LIMAS ON"
  double shift_db = 0.0;  // "LIMASFT"
  bool check_on = false;  // "PFC ON"

  // Channel power.
  bool channel_power_on = false;     // "PWCHON"
  double channel_width_hz = 16.6e6;  // "WDX"

  // Averaging.
  int average_sweeps = 10;      // "AG n"
  bool average_on = false;      // "AAVG ON"
  bool average_single = false;  // "AGSGL"

  int marker_point = (kTracePoints - 1) / 2;
  bool marker_shown = false;  // "PS" or "ML?" has used the marker
};

}  // namespace gpibsim
