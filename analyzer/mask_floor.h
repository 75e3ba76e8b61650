// The absolute floor of a mask ("the maximum of -40 dBr and -53 dBm/MHz"):
// the limit line, relative to the run's reference, with the points that an
// absolute density would hold higher raised to it.
//
// The analyzer shifts the line so that 0 dBr sits at the reference: the
// measured peak in the RBW ("Peak") or the channel power ("CH.Power"), in dBm.
// A density of F dBm/MHz reads F + 10 log10(RBW / 1 MHz) dBm in the RBW, so on
// that line it is the level F + 10 log10(RBW / 1 MHz) - reference dBr. Each
// point the floor covers (|offset| >= the floor's offset) whose level lies
// below that is raised to it, rounded up to 0.01 dB so the command text stays
// short and the line never dips under the floor.
#pragma once

#include <optional>

#include "analyzer/mask_catalog.h"

namespace maskcheck {

// F + 10 log10(RBW / 1 MHz) - reference, in dBr.
double FloorLevelDbr(double floor_dbm_per_mhz, double reference_dbm, double rbw_khz);

// The band line's points with the floor applied; the points unchanged when
// the line has no floor.
LimitLine ApplyAbsoluteFloor(const BandLine& line, double reference_dbm, double rbw_khz);

// As above for the mask's line in the band; none when the mask does not
// apply to the band.
std::optional<LimitLine> FlooredPoints(const WifiMask& mask, WifiBand band, double reference_dbm,
                                       double rbw_khz);

}  // namespace maskcheck
