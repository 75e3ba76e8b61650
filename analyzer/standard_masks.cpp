// The 802.11a and 802.11b entries of the catalogue.
#include "standard_masks.h"

namespace maskcheck {

const WifiMask& MaskOf(WlanStandard standard) {
  static const WifiMask& a = *FindMask("11a");
  static const WifiMask& b = *FindMask("11b");
  return standard == WlanStandard::Ieee80211b ? b : a;
}

StandardPreset StandardPresetOf(WlanStandard standard) {
  const WifiMask& mask = MaskOf(standard);
  const MaskPresets& p = mask.Presets;
  return {BandBaseMHz(mask.Bands.front().Band),
          p.SpanMHz,
          p.RbwKHz,
          p.VbwKHz,
          p.SweepTimeS,
          p.Detector};
}

}  // namespace maskcheck
