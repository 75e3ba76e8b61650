// The masks of IEEE 802.11 as data. Each entry's figures are the clause's:
// 0 dBr out to the first offset, -20 dBr just outside the channel, -28 dBr at
// one bandwidth, the far level from 1.5 bandwidths out to the span edge.
#include "analyzer/mask_catalog.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "analyzer/num_text.h"

namespace maskcheck {
namespace {

constexpr WifiBand k24 = WifiBand::Ghz2_4;
constexpr WifiBand k5 = WifiBand::Ghz5;
constexpr WifiBand k6 = WifiBand::Ghz6;

// The OFDM presets: 100 kHz RBW and 30 kHz VBW as the OFDM clauses measure,
// a span of four bandwidths, a sweep time well above MinimumSweepTimeS.
constexpr MaskPresets kOfdm20{"80", "100", "30", 0.5, "Posi"};
constexpr MaskPresets kOfdm40{"160", "100", "30", 0.5, "Posi"};
constexpr MaskPresets kOfdm80{"320", "100", "30", 0.5, "Posi"};
constexpr MaskPresets kOfdm160{"640", "100", "30", 1.0, "Posi"};
constexpr MaskPresets kOfdm320{"1280", "100", "30", 1.5, "Posi"};

// Clause 17 (OFDM, 20 MHz): 0 dBr to +-9 MHz, -20 dBr at +-11, -28 dBr at
// +-20, the maximum of -40 dBr and -53 dBm/MHz from +-30 MHz.
constexpr LimitLine kOfdm20Line{{{-40, -40},
                                 {-30, -40},
                                 {-20, -28},
                                 {-11, -20},
                                 {-9, 0},
                                 {9, 0},
                                 {11, -20},
                                 {20, -28},
                                 {30, -40},
                                 {40, -40}}};
constexpr AbsoluteFloor kOfdm20Floor{-53, 30};

// Clause 16 (HR/DSSS): 0 dBr within +-11 MHz, -30 dBr from 11 to 22 MHz,
// -50 dBr beyond 22 MHz, relative to the sin(x)/x peak.
constexpr LimitLine kDsssLine{{{-40, -50},
                               {-22, -50},
                               {-22, -30},
                               {-11, -30},
                               {-11, 0},
                               {11, 0},
                               {11, -30},
                               {22, -30},
                               {22, -50},
                               {40, -50}}};

// Clause 19 (HT), 20 MHz: as clause 17 but -45 dBr far out at 2.4 GHz.
constexpr LimitLine kHt20Line24{{{-40, -45},
                                 {-30, -45},
                                 {-20, -28},
                                 {-11, -20},
                                 {-9, 0},
                                 {9, 0},
                                 {11, -20},
                                 {20, -28},
                                 {30, -45},
                                 {40, -45}}};
// HT, 40 MHz: 0 dBr to +-19 MHz, -20 dBr at +-21, -28 dBr at +-40, the
// maximum of -45 dBr (2.4 GHz) or -40 dBr (5 GHz) and -56 dBm/MHz from +-60.
constexpr LimitLine kHt40Line24{{{-80, -45},
                                 {-60, -45},
                                 {-40, -28},
                                 {-21, -20},
                                 {-19, 0},
                                 {19, 0},
                                 {21, -20},
                                 {40, -28},
                                 {60, -45},
                                 {80, -45}}};
constexpr LimitLine kHt40Line5{{{-80, -40},
                                {-60, -40},
                                {-40, -28},
                                {-21, -20},
                                {-19, 0},
                                {19, 0},
                                {21, -20},
                                {40, -28},
                                {60, -40},
                                {80, -40}}};
constexpr AbsoluteFloor kHt20Floor{-53, 30};
constexpr AbsoluteFloor kHt40Floor{-56, 60};

// Clause 21 (VHT): 0 dBr to +-(BW/2 - 1), -20 dBr at +-(BW/2 + 1), -28 dBr
// at +-BW, -40 dBr from +-1.5 BW; never below -53/-56/-59/-59 dBm/MHz (20,
// 40, 80, 160 MHz) at any offset.
constexpr LimitLine kVht20Line = kOfdm20Line;
constexpr LimitLine kVht40Line = kHt40Line5;
constexpr LimitLine kVht80Line{{{-160, -40},
                                {-120, -40},
                                {-80, -28},
                                {-41, -20},
                                {-39, 0},
                                {39, 0},
                                {41, -20},
                                {80, -28},
                                {120, -40},
                                {160, -40}}};
constexpr LimitLine kVht160Line{{{-320, -40},
                                 {-240, -40},
                                 {-160, -28},
                                 {-81, -20},
                                 {-79, 0},
                                 {79, 0},
                                 {81, -20},
                                 {160, -28},
                                 {240, -40},
                                 {320, -40}}};

// Clause 27 (HE): 0 dBr to +-9.75 / 19.5 / 39.5 / 79.5 MHz, -20 dBr at
// +-10.5 / 20.5 / 40.5 / 80.5, -28 dBr at +-BW, -40 dBr (-45 dBr at 2.4 GHz)
// from +-1.5 BW; never below -53/-56/-59/-59 dBm/MHz at any offset.
constexpr LimitLine kHe20Line24{{{-40, -45},
                                 {-30, -45},
                                 {-20, -28},
                                 {-10.5, -20},
                                 {-9.75, 0},
                                 {9.75, 0},
                                 {10.5, -20},
                                 {20, -28},
                                 {30, -45},
                                 {40, -45}}};
constexpr LimitLine kHe20Line{{{-40, -40},
                               {-30, -40},
                               {-20, -28},
                               {-10.5, -20},
                               {-9.75, 0},
                               {9.75, 0},
                               {10.5, -20},
                               {20, -28},
                               {30, -40},
                               {40, -40}}};
constexpr LimitLine kHe40Line24{{{-80, -45},
                                 {-60, -45},
                                 {-40, -28},
                                 {-20.5, -20},
                                 {-19.5, 0},
                                 {19.5, 0},
                                 {20.5, -20},
                                 {40, -28},
                                 {60, -45},
                                 {80, -45}}};
constexpr LimitLine kHe40Line{{{-80, -40},
                               {-60, -40},
                               {-40, -28},
                               {-20.5, -20},
                               {-19.5, 0},
                               {19.5, 0},
                               {20.5, -20},
                               {40, -28},
                               {60, -40},
                               {80, -40}}};
constexpr LimitLine kHe80Line{{{-160, -40},
                               {-120, -40},
                               {-80, -28},
                               {-40.5, -20},
                               {-39.5, 0},
                               {39.5, 0},
                               {40.5, -20},
                               {80, -28},
                               {120, -40},
                               {160, -40}}};
constexpr LimitLine kHe160Line{{{-320, -40},
                                {-240, -40},
                                {-160, -28},
                                {-80.5, -20},
                                {-79.5, 0},
                                {79.5, 0},
                                {80.5, -20},
                                {160, -28},
                                {240, -40},
                                {320, -40}}};

// Clause 36 (EHT), 320 MHz: 0 dBr to +-159.5 MHz, -20 dBr at +-160.5, -28
// dBr at +-320, -40 dBr from +-480; never below -59 dBm/MHz at any offset.
constexpr LimitLine kEht320Line{{{-640, -40},
                                 {-480, -40},
                                 {-320, -28},
                                 {-160.5, -20},
                                 {-159.5, 0},
                                 {159.5, 0},
                                 {160.5, -20},
                                 {320, -28},
                                 {480, -40},
                                 {640, -40}}};

constexpr AbsoluteFloor AnyOffset(double dbm_per_mhz) {
  return {dbm_per_mhz, 0};
}

std::vector<WifiMask> BuildCatalog() {
  const auto ch = ChannelRule::Channelised;
  return {
      // IEEE Std 802.11-2020, 17.3.9.3: the 5 GHz OFDM mask of 802.11a.
      {"11a",
       "IEEE Std 802.11a",
       "IEEE Std 802.11-2020, 17.3.9.3",
       20,
       ChannelRule::Arithmetic,
       {{k5, kOfdm20Line, kOfdm20Floor}},
       kOfdm20,
       "16.6"},
      // IEEE Std 802.11-2020, 16.3.7.5: the HR/DSSS mask of 802.11b.
      {"11b",
       "IEEE Std 802.11b",
       "IEEE Std 802.11-2020, 16.3.7.5",
       22,
       ChannelRule::Arithmetic,
       {{k24, kDsssLine, std::nullopt}},
       {"80", "100", "100", 1.0, "Posi"},
       "16.6"},
      // IEEE Std 802.11-2020, clause 18: ERP-OFDM keeps the mask of 17.3.9.3
      // on the 2.4 GHz channels.
      {"11g",
       "802.11g ERP-OFDM",
       "IEEE Std 802.11-2020, 18 (ERP-OFDM), mask of 17.3.9.3",
       20,
       ch,
       {{k24, kOfdm20Line, kOfdm20Floor}},
       kOfdm20,
       "16.6"},
      // IEEE Std 802.11-2020, 19.3.18.1.
      {"ht20",
       "802.11n HT20",
       "IEEE Std 802.11-2020, 19.3.18.1",
       20,
       ch,
       {{k24, kHt20Line24, kHt20Floor}, {k5, kOfdm20Line, kHt20Floor}},
       kOfdm20,
       "17.8"},
      {"ht40",
       "802.11n HT40",
       "IEEE Std 802.11-2020, 19.3.18.1",
       40,
       ch,
       {{k24, kHt40Line24, kHt40Floor}, {k5, kHt40Line5, kHt40Floor}},
       kOfdm40,
       "36.6"},
      // IEEE Std 802.11-2020, 21.3.17.1.
      {"vht20",
       "802.11ac VHT20",
       "IEEE Std 802.11-2020, 21.3.17.1",
       20,
       ch,
       {{k5, kVht20Line, AnyOffset(-53)}},
       kOfdm20,
       "17.8"},
      {"vht40",
       "802.11ac VHT40",
       "IEEE Std 802.11-2020, 21.3.17.1",
       40,
       ch,
       {{k5, kVht40Line, AnyOffset(-56)}},
       kOfdm40,
       "36.6"},
      {"vht80",
       "802.11ac VHT80",
       "IEEE Std 802.11-2020, 21.3.17.1",
       80,
       ch,
       {{k5, kVht80Line, AnyOffset(-59)}},
       kOfdm80,
       "76.6"},
      {"vht160",
       "802.11ac VHT160",
       "IEEE Std 802.11-2020, 21.3.17.1",
       160,
       ch,
       {{k5, kVht160Line, AnyOffset(-59)}},
       kOfdm160,
       "156.6"},
      // IEEE Std 802.11ax-2021, 27.3.19.1.
      {"he20",
       "802.11ax HE20",
       "IEEE Std 802.11ax-2021, 27.3.19.1",
       20,
       ch,
       {{k24, kHe20Line24, AnyOffset(-53)},
        {k5, kHe20Line, AnyOffset(-53)},
        {k6, kHe20Line, AnyOffset(-53)}},
       kOfdm20,
       "19.1"},
      {"he40",
       "802.11ax HE40",
       "IEEE Std 802.11ax-2021, 27.3.19.1",
       40,
       ch,
       {{k24, kHe40Line24, AnyOffset(-56)},
        {k5, kHe40Line, AnyOffset(-56)},
        {k6, kHe40Line, AnyOffset(-56)}},
       kOfdm40,
       "38.2"},
      {"he80",
       "802.11ax HE80",
       "IEEE Std 802.11ax-2021, 27.3.19.1",
       80,
       ch,
       {{k5, kHe80Line, AnyOffset(-59)}, {k6, kHe80Line, AnyOffset(-59)}},
       kOfdm80,
       "78.2"},
      {"he160",
       "802.11ax HE160",
       "IEEE Std 802.11ax-2021, 27.3.19.1",
       160,
       ch,
       {{k5, kHe160Line, AnyOffset(-59)}, {k6, kHe160Line, AnyOffset(-59)}},
       kOfdm160,
       "158.2"},
      // IEEE Std 802.11be-2024, 36.3.20.1.
      {"eht320",
       "802.11be EHT320",
       "IEEE Std 802.11be-2024, 36.3.20.1",
       320,
       ch,
       {{k6, kEht320Line, AnyOffset(-59)}},
       kOfdm320,
       "318.2"},
  };
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

const std::vector<WifiMask>& MaskCatalog() {
  static const std::vector<WifiMask> catalog = BuildCatalog();
  return catalog;
}

const WifiMask* FindMask(std::string_view name) {
  for (const WifiMask& mask : MaskCatalog())
    if (SameNameIgnoringCase(mask.Name, name)) return &mask;
  return nullptr;
}

const BandLine* LineFor(const WifiMask& mask, WifiBand band) {
  for (const BandLine& line : mask.Bands)
    if (line.Band == band) return &line;
  return nullptr;
}

std::vector<int> MaskChannels(const WifiMask& mask, WifiBand band) {
  if (mask.Channels == ChannelRule::Arithmetic || !LineFor(mask, band)) return {};
  return BandChannels(band, mask.BandwidthMHz);
}

std::optional<double> MaskChannelCentreMHz(const WifiMask& mask, WifiBand band, double channel) {
  if (!LineFor(mask, band)) return std::nullopt;
  if (mask.Channels == ChannelRule::Arithmetic) {
    if (!std::isfinite(channel)) return std::nullopt;
    return ChannelArithmeticMHz(band, channel);
  }
  return ChannelCentreMHz(band, mask.BandwidthMHz, channel);
}

double MinimumSweepTimeS(double span_mhz, double rbw_khz, double vbw_khz) {
  const double span_hz = span_mhz * 1e6;
  const double rbw_hz = rbw_khz * 1e3;
  const double video_hz = std::min(rbw_khz, vbw_khz) * 1e3;
  return kSweepTimeFactor * span_hz / (rbw_hz * video_hz);
}

std::string LimitPointCommand(const LimitPoint& point) {
  return "LMTAINF " + DecimalText(point.OffsetMHz) + "MZ, " + DecimalText(point.LevelDbr) + "DB";
}

}  // namespace maskcheck
