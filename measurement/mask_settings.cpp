// Standard presets and the channel <-> centre frequency rules.
#include "measurement/mask_settings.h"

#include "analyzer/num_text.h"
#include "analyzer/wifi_channels.h"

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

// 802.11b follows the 2.4 GHz band's rule (channel 14 is 2484 MHz); the
// other channels keep the standard's base + 5 MHz a channel.
std::string ChannelToCf(const std::string& channel, WlanStandard standard) {
  const double number = ParseVal(channel);
  if (standard == WlanStandard::Ieee80211b) {
    return StrText(ChannelArithmeticMHz(WifiBand::Ghz2_4, number));
  }
  return StrText(number * kChannelSpacingMHz + PresetOf(standard).base_mhz);
}

std::string CfToChannel(const std::string& cf, WlanStandard standard) {
  const double mhz = ParseVal(cf);
  if (standard == WlanStandard::Ieee80211b && mhz == ChannelArithmeticMHz(WifiBand::Ghz2_4, 14)) {
    return StrText(14);
  }
  const double offset = mhz - PresetOf(standard).base_mhz;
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
