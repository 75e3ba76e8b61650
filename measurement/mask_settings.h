// The settings record of a measurement and the rules that tie its fields
// together: standard presets and channel <-> centre frequency.
#pragma once

#include <optional>
#include <string>

#include "analyzer/standard_masks.h"
#include "analyzer/wifi_channels.h"

namespace maskcheck {

enum class RefMode { Peak, ChannelPower };

// What the window shows for each value.
const char* StandardName(WlanStandard standard);  // "IEEE Std 802.11a" ...
const char* RefModeName(RefMode mode);            // "Peak", "CH.Power"

struct MaskSettings {
  WlanStandard Standard = WlanStandard::Ieee80211a;
  std::string Channel = "1";
  std::string CF = "5005";  // MHz
  std::string SP = "80";    // MHz
  std::string RL = "10";    // dBm
  std::string ATT = "30";   // dB
  std::string RBW = "100";  // kHz
  std::string VBW = "30";   // kHz
  std::string DET = "Posi";
  std::string TRC = "Write";
  std::string AVT = "3";
  maskcheck::RefMode RefMode = RefMode::Peak;
  std::string MeasTimes = "1";
  double SweepTime = 0.5;  // seconds
  // A mask of the catalogue other than 11a and 11b (see mask_choice.h);
  // empty: the Standard's own mask, as the boxes choose it.
  std::string Mask;
  std::optional<WifiBand> Band;  // none: the mask's first band
};

inline constexpr double kChannelSpacingMHz = 5.0;

// The standard's presets (see standard_masks.h).
StandardPreset PresetOf(WlanStandard standard);

std::string ChannelToCf(const std::string& channel, WlanStandard standard);
std::string CfToChannel(const std::string& cf, WlanStandard standard);
void ApplyStandard(MaskSettings& settings, WlanStandard standard);

}  // namespace maskcheck
