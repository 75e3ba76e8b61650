// Standard presets and the channel <-> centre frequency rules.
#include "measurement/mask_settings.h"

#include "analyzer/num_text.h"

namespace maskcheck {

const char* StandardName(WlanStandard standard) {
  return standard == WlanStandard::Ieee80211b ? "IEEE Std 802.11b" : "IEEE Std 802.11a";
}

const char* RefModeName(RefMode mode) {
  return mode == RefMode::ChannelPower ? "CH.Power" : "Peak";
}

StandardPreset PresetOf(WlanStandard standard) {
  return StandardPresetOf(standard);
}

std::string ChannelToCf(const std::string& channel, WlanStandard standard) {
  const double offset = ParseVal(channel) * kChannelSpacingMHz;
  return StrText(offset + PresetOf(standard).base_mhz);
}

std::string CfToChannel(const std::string& cf, WlanStandard standard) {
  const double offset = ParseVal(cf) - PresetOf(standard).base_mhz;
  return StrText(offset / kChannelSpacingMHz);
}

void ApplyStandard(MaskSettings& settings, WlanStandard standard) {
  const StandardPreset preset = PresetOf(standard);
  settings.Standard = standard;
  settings.CF = ChannelToCf(settings.Channel, standard);
  settings.RBW = std::string(preset.rbw_khz);
  settings.VBW = std::string(preset.vbw_khz);
  settings.SweepTime = preset.sweep_time_s;
}

}  // namespace maskcheck
