// Settings given as a set of edits (the batch command line) and applied in
// the order an operator's edits take effect in the window: the standard with
// its presets, then the channel with the centre frequency it sets, then an
// explicit centre frequency and bandwidths, then the independent fields.
#pragma once

#include <optional>
#include <string>

#include "mask_settings.h"

namespace maskcheck {

// Each field, when given, holds the text the window's box would hold.
struct SettingsEdits {
  std::optional<WlanStandard> standard;
  std::optional<std::string> channel;
  std::optional<std::string> cf;
  std::optional<std::string> span;
  std::optional<std::string> ref_level;
  std::optional<std::string> att;
  std::optional<std::string> rbw;
  std::optional<std::string> vbw;
  std::optional<std::string> detector;
  std::optional<std::string> trace_calc;
  std::optional<std::string> sweeps;
  std::optional<RefMode> reference;
  std::optional<std::string> times;
  // A mask of the catalogue by name and its band, chosen after the
  // standard and before the channel (see ApplyMask).
  std::optional<std::string> mask;
  std::optional<WifiBand> band;
};

// A standard other than the current one switches it as a click on its box
// does (ApplyStandard); the current one changes nothing. A channel, even the
// one already shown, is typed: the centre frequency follows it.
void ApplyEdits(MaskSettings& settings, const SettingsEdits& edits);

}  // namespace maskcheck
