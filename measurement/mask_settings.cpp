// Standard presets and the channel <-> centre frequency rules.
#include "measurement/mask_settings.h"

#include "measurement/num_text.h"

namespace maskcheck {
namespace {

constexpr StdPreset kPreset11a{5000.0, "100", "30", 0.5};
constexpr StdPreset kPreset11b{2407.0, "100", "100", 1.0};

}  // namespace

const char* StandardName(WlanStandard standard) {
  return standard == WlanStandard::Std11b ? "IEEE Std 802.11b" : "IEEE Std 802.11a";
}

const char* RefModeName(RefMode mode) {
  return mode == RefMode::RefChPower ? "CH.Power" : "Peak";
}

const StdPreset& PresetOf(WlanStandard standard) {
  return standard == WlanStandard::Std11b ? kPreset11b : kPreset11a;
}

std::string ChannelToCf(const std::string& channel, WlanStandard standard) {
  const double offset = ParseVal(channel) * kChannelSpacingMHz;
  return StrText(offset + PresetOf(standard).BaseMHz);
}

std::string CfToChannel(const std::string& cf, WlanStandard standard) {
  const double offset = ParseVal(cf) - PresetOf(standard).BaseMHz;
  return StrText(offset / kChannelSpacingMHz);
}

void ApplyStandard(MaskSettings& settings, WlanStandard standard) {
  const StdPreset& preset = PresetOf(standard);
  settings.Standard = standard;
  settings.CF = ChannelToCf(settings.Channel, standard);
  settings.RBW = preset.RBW;
  settings.VBW = preset.VBW;
  settings.SweepTime = preset.SweepTime;
}

}  // namespace maskcheck
