// The Wi-Fi bands and their channelisations: channel number -> centre
// frequency, and the channel numbers that exist for each band and width.
//
// A channel is named by the number of its centre frequency, whatever its width
// (80 MHz channel 42 = 5210 MHz, 320 MHz channel 31 = 6105 MHz). A 40 MHz
// channel of the 2.4 GHz band is named the same way: its centre lies two
// channels from its primary 20 MHz channel (primary 1, secondary above: centre
// channel 3 = 2422 MHz), so the 40 MHz channels there are 3 to 11.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace maskcheck {

enum class WifiBand { Ghz2_4, Ghz5, Ghz6 };

inline constexpr double kWifiChannelSpacingMHz = 5.0;

// "2.4 GHz", "5 GHz", "6 GHz".
std::string_view BandName(WifiBand band);

// Channel 0 of the band's arithmetic: 2407, 5000, 5950 MHz.
double BandBaseMHz(WifiBand band);

// Centre frequency by the band's arithmetic alone, base + 5 n, with the two
// channels that fall outside it: 2.4 GHz channel 14 = 2484 MHz and 6 GHz
// channel 2 = 5935 MHz. Any number, fractional ones too.
double ChannelArithmeticMHz(WifiBand band, double channel);

// The channel numbers of the band at this width (20, 40, 80, 160, 320 MHz),
// lowest first; none when the band has no channels of that width.
//   2.4 GHz: 20 MHz 1-13; 40 MHz 3-11 (centre channels, see above).
//   5 GHz:   20 MHz 36-64, 100-144, 149-177 every 4; 40 MHz 38-62, 102-142,
//            151-175 every 8; 80 MHz 42, 58, 106, 122, 138, 155, 171;
//            160 MHz 50, 114, 163.
//   6 GHz:   20 MHz 2 and 1-233 every 4; 40 MHz 3-227 every 8; 80 MHz 7-215
//            every 16; 160 MHz 15-207 every 32; 320 MHz 31, 63, 95, 127, 159,
//            191 (the two overlapping sets 31/95/159 and 63/127/191).
// Channel 14 of the 2.4 GHz band is not among them: it is the DSSS one.
std::vector<int> BandChannels(WifiBand band, int bandwidth_mhz);

// The centre frequency of a channel that exists in the band at that width;
// none for any other number (a fraction included).
std::optional<double> ChannelCentreMHz(WifiBand band, int bandwidth_mhz, double channel);

}  // namespace maskcheck
