// This analyzer family's command language: each verb a run uses, written as
// the analyzer takes it. The measurement says what to do; only this class
// knows how it is spelled on the bus.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gpib_device.h"
#include "mask_catalog.h"
#include "status_wait.h"

namespace maskcheck {

// Where a limit line's levels are measured from: absolute (shifted to the
// peak afterwards) or relative to the display line (the channel power).
enum class LimitReference { Absolute, DisplayLine };

class SpectrumAnalyzer {
 public:
  // `device` must outlive the analyzer.
  explicit SpectrumAnalyzer(GpibDevice& device) : device_(device) {}

  GpibDevice& Device() { return device_; }

  // The setup. Texts are sent as the operator typed them.
  void Open();         // the device at its address
  void ClearStatus();  // "*CLS": the event status starts empty
  // "*ESR?": the standard event status (bit 5 command error, bit 4
  // execution error), or no value without a usable 16-bit reply.
  std::optional<std::int16_t> EventStatus();
  void Preset();  // "IP", "SI"
  void SetFrequency(const std::string& cf_mhz, const std::string& span_mhz);
  void SetLevel(const std::string& ref_level_dbm, const std::string& att_db);
  void SetBandwidths(const std::string& rbw_khz, const std::string& vbw_khz);
  void SetSweepTime(double seconds);
  // "Posi", "Normal", "Sample" or "Average"; any other name sends nothing.
  void SetDetector(const std::string& name);
  // Limit line A, centred on the centre frequency, the trace to stay below
  // it: deletes its points and loads `points`; the channel power integrated
  // over `channel_width_mhz` (as typed, "16.6").
  void LoadLimitLine(LimitReference reference, const maskcheck::LimitLine& points,
                     std::string_view channel_width_mhz);
  // Line A's points replaced by `points`, the rest of the line kept.
  void ReplaceLimitPoints(const maskcheck::LimitLine& points);

  // The measurement.
  void ChannelPower(bool on);  // "PWCHON" / "PWCHOFF"
  void TakeSweep();            // "TS"
  void PeakSearch();           // "PS"
  // "ML?": the marker level, or no value without a usable reply.
  std::optional<double> ReadMarkerLevel();
  void ShiftLimitLine(double db);
  void LimitLine(bool on);      // "LMTA ON" / "LMTA OFF"
  void PassFailCheck(bool on);  // "PFC ON" / "PFC OFF"
  // "PFJ?": 0 pass, 1 fail, 4 no valid judgement; no value without a
  // usable reply.
  std::optional<double> Judge();
  void MaxHold();  // trace A keeps the maximum of its sweeps
  // A single average of `sweeps` (as typed) sweeps, not yet started.
  void PrepareAveraging(const std::string& sweeps);
  // Arms the averaging-end wait, starts the average ("CONTS") and waits up
  // to 10 s for its end (see WaitAvgEnd).
  std::int16_t AverageAndWait(PollPacer& pacer);
  void TraceWrite();  // trace A back to plain write
  void Continuous();  // continuous sweeping again
  // The analyzer's descriptor and the board offline.
  void GoOffline();

 private:
  GpibDevice& device_;
};

}  // namespace maskcheck
