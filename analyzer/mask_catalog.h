// The catalogue of IEEE 802.11 transmit spectrum masks as data: for each mask
// its name, the clause it comes from, its bandwidth, the bands it applies to
// with each band's ten limit-line points and absolute floor, its channel rule
// and its analyzer presets.
//
// Where the standard's mask differs between bands (HT and HE: -45 dBr far out
// in the 2.4 GHz band, -40 dBr in the 5 and 6 GHz bands) one entry carries a
// line per band; the run picks the line of the band its channel is in.
//
// A limit line is ten points, lowest offset first, as the analyzer takes them
// ("LMTAINF <offset>MZ, <level>DB"); it joins them with straight lines in dB.
// A step is two points at one offset: on the lower side the outer level first,
// on the upper side the inner level first. The outermost point on each side is
// the span edge at the far level.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analyzer/wifi_channels.h"

namespace maskcheck {

struct LimitPoint {
  double OffsetMHz;  // from the centre frequency
  double LevelDbr;   // relative to the reference (0 dBr)
  bool operator==(const LimitPoint&) const = default;
};

inline constexpr std::size_t kLimitPointCount = 10;
using LimitLine = std::array<LimitPoint, kLimitPointCount>;

// "The maximum of -40 dBr and -53 dBm/MHz": the points at |offset| >=
// FromOffsetMHz are held to at least this density (0: at any offset).
struct AbsoluteFloor {
  double DbmPerMHz;
  double FromOffsetMHz;
};

struct BandLine {
  WifiBand Band;
  LimitLine Points;
  std::optional<AbsoluteFloor> Floor;
};

enum class ChannelRule {
  Arithmetic,   // any number, fractions too: base + 5 n (11a, 11b, as the window always did)
  Channelised,  // only the band's channels of the mask's bandwidth (wifi_channels.h)
};

// The analyzer settings a mask starts with, as the window's boxes hold them.
struct MaskPresets {
  std::string_view SpanMHz;
  std::string_view RbwKHz;
  std::string_view VbwKHz;
  double SweepTimeS;
  std::string_view Detector;
};

struct WifiMask {
  std::string_view Name;         // "11a", "ht20", "he160" ...
  std::string_view DisplayName;  // "IEEE Std 802.11a", "802.11n HT20" ...
  std::string_view Clause;       // "IEEE Std 802.11-2020, 17.3.9.3"
  int BandwidthMHz;
  ChannelRule Channels;
  std::vector<BandLine> Bands;  // the first is the mask's own band by default
  MaskPresets Presets;
  // The channel-power integration width ("WDX"), the width the used
  // subcarriers occupy: (2 * outermost subcarrier + 1) * spacing, one
  // decimal; 16.6 MHz for 11a and 11b as the window always sent.
  std::string_view ChannelPowerWidthMHz;
};

// Every mask, in the order --list-masks shows them.
const std::vector<WifiMask>& MaskCatalog();

// The mask of that name, whatever the case ("HE80", "he80"); none otherwise.
const WifiMask* FindMask(std::string_view name);

// The mask's line for the band; none when the mask does not apply there.
const BandLine* LineFor(const WifiMask& mask, WifiBand band);

// The channel numbers of the mask in the band (empty for an arithmetic rule,
// which takes any number, and for a band the mask does not apply to).
std::vector<int> MaskChannels(const WifiMask& mask, WifiBand band);

// The centre frequency of a channel of the mask in the band; none when the
// mask does not apply to the band or the channel does not exist there at the
// mask's bandwidth. The arithmetic rule takes any finite number.
std::optional<double> MaskChannelCentreMHz(const WifiMask& mask, WifiBand band, double channel);

// Shortest sweep time a swept analyzer settles in: a Gaussian RBW filter needs
// t >= k * span / RBW^2, and a video filter narrower than the RBW stretches it
// to t >= k * span / (RBW * VBW); k = 3 here (2 to 3 is usual).
inline constexpr double kSweepTimeFactor = 3.0;
double MinimumSweepTimeS(double span_mhz, double rbw_khz, double vbw_khz);

// "LMTAINF -40MZ, -40DB", "LMTAINF -9.75MZ, 0DB": the command of one point.
std::string LimitPointCommand(const LimitPoint& point);

}  // namespace maskcheck
