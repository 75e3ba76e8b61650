// Channel tables of the 2.4, 5 and 6 GHz bands: the global operating classes
// of IEEE Std 802.11-2020 Annex E, the 6 GHz band of IEEE Std 802.11ax-2021
// and its 320 MHz channels from IEEE Std 802.11be-2024.
#include "analyzer/wifi_channels.h"

#include <algorithm>
#include <cmath>

namespace maskcheck {
namespace {

void AddEvery(std::vector<int>& out, int first, int last, int step) {
  for (int channel = first; channel <= last; channel += step) out.push_back(channel);
}

}  // namespace

std::string_view BandName(WifiBand band) {
  switch (band) {
    case WifiBand::Ghz2_4:
      return "2.4 GHz";
    case WifiBand::Ghz5:
      return "5 GHz";
    case WifiBand::Ghz6:
      return "6 GHz";
  }
  return "";
}

double BandBaseMHz(WifiBand band) {
  switch (band) {
    case WifiBand::Ghz2_4:
      return 2407.0;
    case WifiBand::Ghz5:
      return 5000.0;
    case WifiBand::Ghz6:
      return 5950.0;
  }
  return 0.0;
}

double ChannelArithmeticMHz(WifiBand band, double channel) {
  if (band == WifiBand::Ghz2_4 && channel == 14.0) return 2484.0;
  if (band == WifiBand::Ghz6 && channel == 2.0) return 5935.0;
  return BandBaseMHz(band) + kWifiChannelSpacingMHz * channel;
}

std::vector<int> BandChannels(WifiBand band, int bandwidth_mhz) {
  std::vector<int> out;
  switch (band) {
    case WifiBand::Ghz2_4:
      if (bandwidth_mhz == 20) AddEvery(out, 1, 13, 1);
      if (bandwidth_mhz == 40) AddEvery(out, 3, 11, 1);
      break;
    case WifiBand::Ghz5:
      if (bandwidth_mhz == 20) {
        AddEvery(out, 36, 64, 4);
        AddEvery(out, 100, 144, 4);
        AddEvery(out, 149, 177, 4);
      }
      if (bandwidth_mhz == 40) {
        AddEvery(out, 38, 62, 8);
        AddEvery(out, 102, 142, 8);
        AddEvery(out, 151, 175, 8);
      }
      if (bandwidth_mhz == 80) out = {42, 58, 106, 122, 138, 155, 171};
      if (bandwidth_mhz == 160) out = {50, 114, 163};
      break;
    case WifiBand::Ghz6:
      if (bandwidth_mhz == 20) {
        out.push_back(2);
        AddEvery(out, 1, 233, 4);
        std::sort(out.begin(), out.end());
      }
      if (bandwidth_mhz == 40) AddEvery(out, 3, 227, 8);
      if (bandwidth_mhz == 80) AddEvery(out, 7, 215, 16);
      if (bandwidth_mhz == 160) AddEvery(out, 15, 207, 32);
      if (bandwidth_mhz == 320) AddEvery(out, 31, 191, 32);
      break;
  }
  return out;
}

std::optional<double> ChannelCentreMHz(WifiBand band, int bandwidth_mhz, double channel) {
  // Every channel number of every band lies within 1..233.
  if (!(channel >= 1.0 && channel <= 233.0) || channel != std::floor(channel)) return std::nullopt;
  const std::vector<int> channels = BandChannels(band, bandwidth_mhz);
  if (std::find(channels.begin(), channels.end(), static_cast<int>(channel)) == channels.end())
    return std::nullopt;
  return ChannelArithmeticMHz(band, channel);
}

}  // namespace maskcheck
