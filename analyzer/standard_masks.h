// The two standards the window's boxes name, 802.11a and 802.11b, as views
// of their entries in the mask catalogue ("11a", "11b"): the catalogue is the
// one source of their points and presets.
#pragma once

#include <string_view>

#include "analyzer/mask_catalog.h"

namespace maskcheck {

enum class WlanStandard { Ieee80211a, Ieee80211b };

// The catalogue's entry of the standard.
const WifiMask& MaskOf(WlanStandard standard);

// The analyzer settings a standard is measured with, as the boxes hold them.
// A switch of the standard takes the bandwidths and the sweep time; span and
// detector stay as the operator set them, and start as the 802.11a ones.
struct StandardPreset {
  double base_mhz;  // channel 0's centre frequency
  std::string_view span_mhz;
  std::string_view rbw_khz;
  std::string_view vbw_khz;
  double sweep_time_s;
  std::string_view detector;
};

StandardPreset StandardPresetOf(WlanStandard standard);

}  // namespace maskcheck
