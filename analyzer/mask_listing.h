// The text of --list-masks: one line per mask of the catalogue.
#pragma once

#include <string>

#include "analyzer/mask_catalog.h"

namespace maskcheck {

// One mask's line: name, clause, bandwidth, bands, then its points as
// offset/level pairs (per band where they differ) and its absolute floor:
//   "he20  IEEE Std 802.11ax-2021, 27.3.19.1  20 MHz  2.4/5/6 GHz  2.4 GHz:
//    -40/-45 ... | 5/6 GHz: -40/-40 ...  floor -53 dBm/MHz"   (one line)
std::string MaskListingLine(const WifiMask& mask);

// Every mask's line, each ended by "\n", in catalogue order.
std::string MaskListing();

}  // namespace maskcheck
