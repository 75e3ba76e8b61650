// Looking masks up by name, the --list-masks text and the locale-free decimal
// text of the points.
#include <gtest/gtest.h>

#include <clocale>
#include <sstream>
#include <string>

#include "analyzer/mask_catalog.h"
#include "analyzer/mask_listing.h"
#include "analyzer/num_text.h"

namespace maskcheck {
namespace {

TEST(MaskLookup, NamesWhateverTheCase) {
  const struct {
    const char* Typed;
    const char* Name;
  } cases[] = {
      {"11a", "11a"},       {"11B", "11b"},       {"11g", "11g"},     {"HT20", "ht20"},
      {"Ht40", "ht40"},     {"vht20", "vht20"},   {"VHT40", "vht40"}, {"vHt80", "vht80"},
      {"VHT160", "vht160"}, {"he20", "he20"},     {"HE40", "he40"},   {"He80", "he80"},
      {"HE160", "he160"},   {"EHT320", "eht320"},
  };
  for (const auto& c : cases) {
    const WifiMask* mask = FindMask(c.Typed);
    ASSERT_NE(mask, nullptr) << c.Typed;
    EXPECT_EQ(mask->Name, c.Name);
  }
}

TEST(MaskLookup, UnknownNamesAreRefused) {
  for (const char* typed : {"", "11", "11n", "ht", "he320", "eht160", "vht80+80", " he20", "he20 ",
                            "he2", "he200", "802.11a", "IEEE Std 802.11a"})
    EXPECT_EQ(FindMask(typed), nullptr) << '"' << typed << '"';
}

TEST(MaskLookup, NamesAreUniqueAndEveryMaskHasItsFields) {
  for (const WifiMask& mask : MaskCatalog()) {
    EXPECT_EQ(FindMask(mask.Name), &mask) << mask.Name;
    EXPECT_FALSE(mask.DisplayName.empty()) << mask.Name;
    EXPECT_EQ(mask.Clause.rfind("IEEE Std 802.11", 0), 0u) << mask.Name;
    EXPECT_FALSE(mask.Bands.empty()) << mask.Name;
  }
  EXPECT_EQ(FindMask("11a")->DisplayName, "IEEE Std 802.11a");
  EXPECT_EQ(FindMask("11b")->DisplayName, "IEEE Std 802.11b");
}

TEST(MaskListing, OneLinePerMaskWithClauseBandwidthBandsPoints) {
  EXPECT_EQ(MaskListingLine(*FindMask("11b")),
            "11b  IEEE Std 802.11-2020, 16.3.7.5  22 MHz  2.4 GHz  -40/-50 -22/-50 -22/-30 "
            "-11/-30 -11/0 11/0 11/-30 22/-30 22/-50 40/-50");
  EXPECT_EQ(MaskListingLine(*FindMask("11a")),
            "11a  IEEE Std 802.11-2020, 17.3.9.3  20 MHz  5 GHz  -40/-40 -30/-40 -20/-28 "
            "-11/-20 -9/0 9/0 11/-20 20/-28 30/-40 40/-40  floor -53 dBm/MHz from +-30 MHz");
  // The bands that share a line are listed together.
  EXPECT_EQ(MaskListingLine(*FindMask("he20")),
            "he20  IEEE Std 802.11ax-2021, 27.3.19.1  20 MHz  2.4/5/6 GHz  2.4 GHz: -40/-45 "
            "-30/-45 -20/-28 -10.5/-20 -9.75/0 9.75/0 10.5/-20 20/-28 30/-45 40/-45  floor -53 "
            "dBm/MHz | 5/6 GHz: -40/-40 -30/-40 -20/-28 -10.5/-20 -9.75/0 9.75/0 10.5/-20 "
            "20/-28 30/-40 40/-40  floor -53 dBm/MHz");

  std::istringstream listing(MaskListing());
  std::size_t count = 0;
  for (std::string line; std::getline(listing, line); ++count) {
    ASSERT_LT(count, MaskCatalog().size());
    EXPECT_EQ(line, MaskListingLine(MaskCatalog()[count]));
  }
  EXPECT_EQ(count, MaskCatalog().size());
}

TEST(DecimalText, ShortestRoundTripWithAFullStop) {
  const struct {
    double Value;
    const char* Text;
  } cases[] = {
      {-40, "-40"},
      {0, "0"},
      {-0.0, "0"},
      {-9.75, "-9.75"},
      {0.5, "0.5"},
      {159.5, "159.5"},
      {1280, "1280"},
      {1e6, "1000000"},
      {-39.87, "-39.87"},
      {0.1, "0.1"},
      {2.0 / 3, "0.6666666666666666"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecimalText(c.Value), c.Text) << c.Value;
}

// A decimal-comma locale changes nothing (skipped where it is not installed).
TEST(DecimalText, SameUnderACommaLocale) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 not installed";
  EXPECT_EQ(DecimalText(-9.75), "-9.75");
  EXPECT_EQ(LimitPointCommand({-160.5, -39.87}), "LMTAINF -160.5MZ, -39.87DB");
  std::setlocale(LC_ALL, before.c_str());
}

}  // namespace
}  // namespace maskcheck
