// The absolute-floor rule of the masks.
#include "analyzer/mask_floor.h"

#include <cmath>

namespace maskcheck {
namespace {

// Up to the next 0.01 dB; values already on the grid (to within rounding
// noise) stay.
double CeilToHundredth(double value) {
  return std::ceil(value * 100.0 - 1e-6) / 100.0;
}

}  // namespace

double FloorLevelDbr(double floor_dbm_per_mhz, double reference_dbm, double rbw_khz) {
  return floor_dbm_per_mhz + 10.0 * std::log10(rbw_khz / 1000.0) - reference_dbm;
}

LimitLine ApplyAbsoluteFloor(const BandLine& line, double reference_dbm, double rbw_khz) {
  LimitLine points = line.Points;
  if (!line.Floor) return points;
  const double floor_dbr =
      CeilToHundredth(FloorLevelDbr(line.Floor->DbmPerMHz, reference_dbm, rbw_khz));
  for (LimitPoint& point : points) {
    if (std::abs(point.OffsetMHz) < line.Floor->FromOffsetMHz) continue;
    if (point.LevelDbr < floor_dbr) point.LevelDbr = floor_dbr;
  }
  return points;
}

std::optional<LimitLine> FlooredPoints(const WifiMask& mask, WifiBand band, double reference_dbm,
                                       double rbw_khz) {
  const BandLine* line = LineFor(mask, band);
  if (!line) return std::nullopt;
  return ApplyAbsoluteFloor(*line, reference_dbm, rbw_khz);
}

}  // namespace maskcheck
