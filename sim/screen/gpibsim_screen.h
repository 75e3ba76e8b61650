/* The screen of the simulated analyzer as plain C data: what it shows now
 * (settings, trace A, limit line A, marker, judgement), for a program that
 * wants to draw it. Only libgpib-sim.so exports gpibsim_screen_snapshot;
 * look it up with dlsym and treat its absence as "no screen".
 *
 * Versioned: the caller sets `version` to the layout it was built with and
 * the library fills that layout, or the older one it knows, and says which
 * in `version`. Later layouts only append fields. */
#ifndef GPIBSIM_SCREEN_H
#define GPIBSIM_SCREEN_H

#ifdef __cplusplus
extern "C" {
#endif

#define GPIBSIM_SCREEN_VERSION 2
#define GPIBSIM_SCREEN_SYMBOL "gpibsim_screen_snapshot"
#define GPIBSIM_SCREEN_TRACE_POINTS 501
#define GPIBSIM_SCREEN_LINE_POINTS 100

/* detector */
enum { GPIBSIM_DET_POS = 0, GPIBSIM_DET_NEG, GPIBSIM_DET_NRM, GPIBSIM_DET_SMP, GPIBSIM_DET_AVG };
/* trace_calc */
enum { GPIBSIM_TRACE_WRITE = 0, GPIBSIM_TRACE_MAX_HOLD, GPIBSIM_TRACE_AVERAGE };
/* judgement, as "PFJ?" answers */
enum { GPIBSIM_JUDGE_PASS = 0, GPIBSIM_JUDGE_FAIL = 1, GPIBSIM_JUDGE_INVALID = 4 };

struct gpibsim_screen_line_point {
  double offset_hz; /* from the centre frequency */
  double level_db;  /* as sent, before the shift and the reference */
};

struct gpibsim_screen {
  unsigned version; /* in: the caller's layout; out: the layout filled */

  /* Settings (the annotations). */
  double center_hz;
  double span_hz;
  double ref_level_dbm; /* the top graticule line */
  double att_db;
  double rbw_hz;
  double vbw_hz;
  double sweep_time_s;
  int detector;   /* GPIBSIM_DET_* */
  int trace_calc; /* GPIBSIM_TRACE_*; average only counts with average_on */
  int average_on;
  int average_sweeps; /* "AG n" */
  int average_count;  /* sweeps in the average (or the hold) so far */
  int continuous;     /* continuous sweep mode */
  int sweeping;
  unsigned long long sweeps_done;

  /* Trace A: point i lies at (i - 250) * span / 500 from the centre. */
  int trace_valid;      /* a sweep has ended since the last change */
  int overloaded;       /* the last sweep overloaded the input mixer ("IF OVLD") */
  int trace_overloaded; /* a sweep in the trace overloaded (no judgement) */
  double trace_dbm[GPIBSIM_SCREEN_TRACE_POINTS];

  /* Limit line A. The level in dBm at an offset is
   * level_db + (shift_on ? shift_db : 0) + reference_dbm. */
  int line_on;
  int line_above;       /* "LARNG ABOVE": the trace must stay above */
  int line_relative;    /* "LIMAPOS DL": levels relative to the channel power */
  int reference_valid;  /* for a relative line: the channel power could be measured */
  double reference_dbm; /* the channel power for a relative line, else 0 */
  int shift_on;         /* "LIMAS ON" */
  double shift_db;      /* "LIMASFT" */
  int line_points;      /* how many of `line` are used */
  struct gpibsim_screen_line_point line[GPIBSIM_SCREEN_LINE_POINTS]; /* by offset */
  /* The line's level at each trace point as the judgement sees it (at a step
   * the stricter one), in dBm; NaN where the point is not judged. */
  double line_dbm_at[GPIBSIM_SCREEN_TRACE_POINTS];

  /* Marker, shown once "PS" or "ML?" has used it since the last preset. */
  int marker_on;
  int marker_point;
  double marker_offset_hz;
  double marker_dbm;

  /* Judgement. */
  int check_on;  /* "PFC ON" */
  int judgement; /* what "PFJ?" answers now: GPIBSIM_JUDGE_* */
  int margin_valid;
  double worst_margin_db; /* distance of the trace to the line at its worst point;
                             negative where the trace breaks the line */
  double worst_margin_offset_hz;

  /* Version 2. */
  unsigned long long generation; /* changes whenever the screen may have changed:
                                    a sweep ended or a message was taken */
  int channel_power_on;          /* "PWCHON" */
  int channel_power_valid;       /* a point of the trace lies within the width */
  double channel_power_dbm;      /* over the integration width, of the trace now */
  double channel_width_hz;       /* "WDX", the integration width */
};

/* Fills `screen` with the analyzer's screen now (sweeps that ended until now
 * are worked out first; nothing goes on the bus). Only the fields of the
 * layout asked for are written, so a caller built with version 1 passes the
 * smaller struct of that layout. Returns 0, or -1 for a null pointer or a
 * version below 1. */
int gpibsim_screen_snapshot(struct gpibsim_screen* screen);

#ifdef __cplusplus
}
#endif

#endif /* GPIBSIM_SCREEN_H */
