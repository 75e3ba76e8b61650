// Settings given as a set of edits (the batch command line) and applied in
// the order an operator's edits take effect in the window: the standard with
// its presets, then the channel with the centre frequency it sets, then an
// explicit centre frequency and bandwidths, then the independent fields.
#pragma once

#include <optional>
#include <string>

#include "mask_settings.h"

namespace maskcheck {

// Each field, when given, holds the text the window's box would hold; the
// fields are named as in MaskSettings.
struct SettingsEdits {
  std::optional<WlanStandard> Standard;
  std::optional<std::string> Channel;
  std::optional<std::string> CF;
  std::optional<std::string> SP;
  std::optional<std::string> RL;
  std::optional<std::string> ATT;
  std::optional<std::string> RBW;
  std::optional<std::string> VBW;
  std::optional<std::string> DET;
  std::optional<std::string> TRC;
  std::optional<std::string> AVT;
  std::optional<maskcheck::RefMode> RefMode;
  std::optional<std::string> MeasTimes;
  // A mask of the catalogue by name and its band, chosen after the
  // standard and before the channel (see ApplyMask).
  std::optional<std::string> Mask;
  std::optional<WifiBand> Band;
};

// A standard other than the current one switches it as a click on its box
// does (ApplyStandard); the current one changes nothing. A channel, even the
// one already shown, is typed: the centre frequency follows it.
void ApplyEdits(MaskSettings& settings, const SettingsEdits& edits);

}  // namespace maskcheck
