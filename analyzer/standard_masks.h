// The transmit spectrum masks as data: per standard the limit-line points
// and the analyzer presets the check is made with, and the channel plan.
#pragma once

#include <array>

namespace maskcheck {

enum class WlanStandard { Ieee80211a, Ieee80211b };

// One corner of the mask: the offset from the centre frequency and the
// limit relative to the reference.
struct MaskPoint {
  double offset_mhz;
  double level_db;
};

// The analyzer settings a standard is measured with, as the boxes hold them.
// A switch of the standard takes the bandwidths and the sweep time; span and
// detector stay as the operator set them, and start as the 802.11a ones.
struct StandardPreset {
  double base_mhz;  // channel 0's centre frequency
  const char* span_mhz;
  const char* rbw_khz;
  const char* vbw_khz;
  double sweep_time_s;
  const char* detector;
};

struct StandardMask {
  StandardPreset preset;
  // The ten limit-line points, lowest offset first. At the 802.11b steps
  // two points share one offset.
  std::array<MaskPoint, 10> points;
};

const StandardMask& MaskOf(WlanStandard standard);

}  // namespace maskcheck
