// The 802.11a and 802.11b masks and presets.
#include "standard_masks.h"

namespace maskcheck {

namespace {

constexpr StandardMask kIeee80211a{
    {5000.0, "80", "100", "30", 0.5, "Posi"},
    {{{-40, -40},
      {-30, -40},
      {-20, -28},
      {-11, -20},
      {-9, 0},
      {9, 0},
      {11, -20},
      {20, -28},
      {30, -40},
      {40, -40}}},
};

constexpr StandardMask kIeee80211b{
    {2407.0, "80", "100", "100", 1.0, "Posi"},
    {{{-40, -50},
      {-22, -50},
      {-22, -30},
      {-11, -30},
      {-11, 0},
      {11, 0},
      {11, -30},
      {22, -30},
      {22, -50},
      {40, -50}}},
};

}  // namespace

const StandardMask& MaskOf(WlanStandard standard) {
  return standard == WlanStandard::Ieee80211b ? kIeee80211b : kIeee80211a;
}

}  // namespace maskcheck
