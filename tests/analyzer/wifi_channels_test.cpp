// Channel number -> centre frequency for every band and width of the masks,
// and the channels each refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "analyzer/mask_catalog.h"
#include "analyzer/wifi_channels.h"

namespace maskcheck {
namespace {

constexpr WifiBand k24 = WifiBand::Ghz2_4;
constexpr WifiBand k5 = WifiBand::Ghz5;
constexpr WifiBand k6 = WifiBand::Ghz6;
constexpr double kRefused = NAN;

struct ChannelCase {
  const char* Mask;
  WifiBand Band;
  double Channel;
  double CentreMHz;  // kRefused: no such channel
};

const ChannelCase kChannels[] = {
    // 11a and 11b: arithmetic only, fractions too; 11b channel 14 = 2484 MHz.
    {"11a", k5, 36, 5180},
    {"11a", k5, 1, 5005},
    {"11a", k5, 2.5, 5012.5},
    {"11a", k5, 0, 5000},
    {"11b", k24, 1, 2412},
    {"11b", k24, 13, 2472},
    {"11b", k24, 14, 2484},
    {"11b", k24, 15, 2482},
    {"11b", k24, 6.2, 2438},
    {"11b", k5, 36, kRefused},
    {"11a", k24, 1, kRefused},
    // 2.4 GHz, 20 MHz: 1..13.
    {"11g", k24, 1, 2412},
    {"11g", k24, 13, 2472},
    {"11g", k24, 14, kRefused},
    {"11g", k24, 0, kRefused},
    {"11g", k24, 6.5, kRefused},
    {"ht20", k24, 6, 2437},
    {"he20", k24, 11, 2462},
    // 2.4 GHz, 40 MHz: named by the centre channel, 3..11.
    {"ht40", k24, 3, 2422},
    {"ht40", k24, 11, 2462},
    {"ht40", k24, 2, kRefused},
    {"ht40", k24, 12, kRefused},
    {"he40", k24, 7, 2442},
    // 5 GHz, 20 MHz.
    {"ht20", k5, 36, 5180},
    {"vht20", k5, 64, 5320},
    {"vht20", k5, 100, 5500},
    {"vht20", k5, 144, 5720},
    {"he20", k5, 165, 5825},
    {"he20", k5, 177, 5885},
    {"vht20", k5, 38, kRefused},
    {"vht20", k5, 68, kRefused},
    {"vht20", k5, 96, kRefused},
    {"vht20", k5, 148, kRefused},
    {"vht20", k5, 181, kRefused},
    // 5 GHz, 40 MHz.
    {"ht40", k5, 38, 5190},
    {"vht40", k5, 62, 5310},
    {"vht40", k5, 102, 5510},
    {"vht40", k5, 142, 5710},
    {"he40", k5, 151, 5755},
    {"he40", k5, 175, 5875},
    {"vht40", k5, 36, kRefused},
    {"vht40", k5, 42, kRefused},
    // 5 GHz, 80 MHz: 42, 58, 106, 122, 138, 155, 171.
    {"vht80", k5, 42, 5210},
    {"vht80", k5, 58, 5290},
    {"vht80", k5, 106, 5530},
    {"vht80", k5, 122, 5610},
    {"vht80", k5, 138, 5690},
    {"he80", k5, 155, 5775},
    {"he80", k5, 171, 5855},
    {"vht80", k5, 36, kRefused},
    {"vht80", k5, 50, kRefused},
    {"vht80", k5, 90, kRefused},
    // 5 GHz, 160 MHz: 50, 114, 163.
    {"vht160", k5, 50, 5250},
    {"vht160", k5, 114, 5570},
    {"he160", k5, 163, 5815},
    {"vht160", k5, 42, kRefused},
    {"vht160", k5, 82, kRefused},
    // 6 GHz, 20 MHz: 2 (5935 MHz) and 1, 5, ..., 233.
    {"he20", k6, 1, 5955},
    {"he20", k6, 2, 5935},
    {"he20", k6, 5, 5975},
    {"he20", k6, 233, 7115},
    {"he20", k6, 3, kRefused},
    {"he20", k6, 237, kRefused},
    // 6 GHz, 40 MHz: 3, 11, ..., 227.
    {"he40", k6, 3, 5965},
    {"he40", k6, 227, 7085},
    {"he40", k6, 7, kRefused},
    {"he40", k6, 2, kRefused},
    // 6 GHz, 80 MHz: 7, 23, ..., 215.
    {"he80", k6, 7, 5985},
    {"he80", k6, 215, 7025},
    {"he80", k6, 15, kRefused},
    // 6 GHz, 160 MHz: 15, 47, ..., 207.
    {"he160", k6, 15, 6025},
    {"he160", k6, 207, 6985},
    {"he160", k6, 31, kRefused},
    // 6 GHz, 320 MHz: 31, 63, 95, 127, 159, 191.
    {"eht320", k6, 31, 6105},
    {"eht320", k6, 63, 6265},
    {"eht320", k6, 95, 6425},
    {"eht320", k6, 127, 6585},
    {"eht320", k6, 159, 6745},
    {"eht320", k6, 191, 6905},
    {"eht320", k6, 15, kRefused},
    {"eht320", k6, 223, kRefused},
    // A mask outside its bands.
    {"vht80", k6, 7, kRefused},
    {"he80", k24, 7, kRefused},
    {"eht320", k5, 31, kRefused},
    {"11g", k5, 36, kRefused},
};

TEST(WifiChannels, ChannelToCentreFrequency) {
  for (const ChannelCase& c : kChannels) {
    const WifiMask* mask = FindMask(c.Mask);
    ASSERT_NE(mask, nullptr) << c.Mask;
    const std::string where = std::string(c.Mask) + " " + std::string(BandName(c.Band)) +
                              " channel " + std::to_string(c.Channel);
    const std::optional<double> centre = MaskChannelCentreMHz(*mask, c.Band, c.Channel);
    if (std::isnan(c.CentreMHz)) {
      EXPECT_FALSE(centre.has_value()) << where << " gave " << centre.value_or(0);
    } else {
      ASSERT_TRUE(centre.has_value()) << where;
      EXPECT_EQ(*centre, c.CentreMHz) << where;
    }
  }
}

TEST(WifiChannels, ArithmeticRefusesOnlyNumbersThatAreNone) {
  EXPECT_FALSE(MaskChannelCentreMHz(*FindMask("11a"), k5, NAN).has_value());
  EXPECT_FALSE(MaskChannelCentreMHz(*FindMask("11b"), k24, INFINITY).has_value());
  EXPECT_FALSE(MaskChannelCentreMHz(*FindMask("he20"), k6, 1e300).has_value());
  EXPECT_FALSE(MaskChannelCentreMHz(*FindMask("he20"), k6, -1).has_value());
}

struct ListCase {
  WifiBand Band;
  int Bandwidth;
  std::vector<int> Channels;
};

std::vector<int> Every(int first, int last, int step) {
  std::vector<int> out;
  for (int c = first; c <= last; c += step) out.push_back(c);
  return out;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(WifiChannels, EachBandsChannelisation) {
  const ListCase cases[] = {
      {k24, 20, Every(1, 13, 1)},
      {k24, 40, Every(3, 11, 1)},
      {k24, 80, {}},
      {k5, 20, Join(Join(Every(36, 64, 4), Every(100, 144, 4)), Every(149, 177, 4))},
      {k5, 40, {38, 46, 54, 62, 102, 110, 118, 126, 134, 142, 151, 159, 167, 175}},
      {k5, 80, {42, 58, 106, 122, 138, 155, 171}},
      {k5, 160, {50, 114, 163}},
      {k5, 320, {}},
      {k6, 20, Join({1, 2}, Every(5, 233, 4))},
      {k6, 40, Every(3, 227, 8)},
      {k6, 80, Every(7, 215, 16)},
      {k6, 160, {15, 47, 79, 111, 143, 175, 207}},
      {k6, 320, {31, 63, 95, 127, 159, 191}},
  };
  for (const ListCase& c : cases)
    EXPECT_EQ(BandChannels(c.Band, c.Bandwidth), c.Channels)
        << BandName(c.Band) << " " << c.Bandwidth << " MHz";
  EXPECT_EQ(BandChannels(k6, 20).size(), 60u);
}

// A mask's channel list is its bandwidth's channelisation of the band; the
// arithmetic masks list none (they take any number).
TEST(WifiChannels, MaskChannelsFollowTheMasksBandwidth) {
  EXPECT_EQ(MaskChannels(*FindMask("vht80"), k5), BandChannels(k5, 80));
  EXPECT_EQ(MaskChannels(*FindMask("he40"), k24), BandChannels(k24, 40));
  EXPECT_EQ(MaskChannels(*FindMask("eht320"), k6), BandChannels(k6, 320));
  EXPECT_TRUE(MaskChannels(*FindMask("vht80"), k6).empty());
  EXPECT_TRUE(MaskChannels(*FindMask("11a"), k5).empty());
  // Every listed channel of every mask has a centre inside its band.
  for (const WifiMask& mask : MaskCatalog()) {
    for (const BandLine& line : mask.Bands) {
      for (int channel : MaskChannels(mask, line.Band)) {
        const std::optional<double> centre = MaskChannelCentreMHz(mask, line.Band, channel);
        ASSERT_TRUE(centre.has_value()) << mask.Name << " " << channel;
        const double low = line.Band == k24 ? 2400 : line.Band == k5 ? 5150 : 5925;
        const double high = line.Band == k24 ? 2483.5 : line.Band == k5 ? 5925 : 7125;
        EXPECT_GE(*centre - mask.BandwidthMHz / 2.0, low) << mask.Name << " " << channel;
        EXPECT_LE(*centre + mask.BandwidthMHz / 2.0, high) << mask.Name << " " << channel;
      }
    }
  }
}

}  // namespace
}  // namespace maskcheck
