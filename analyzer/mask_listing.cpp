// The --list-masks text.
#include "analyzer/mask_listing.h"

#include <string_view>
#include <vector>

#include "analyzer/num_text.h"

namespace maskcheck {
namespace {

// "2.4/5/6 GHz" from the bands' names.
std::string BandsText(const std::vector<WifiBand>& bands) {
  std::string text;
  for (WifiBand band : bands) {
    std::string_view name = BandName(band);
    name.remove_suffix(std::string_view(" GHz").size());
    if (!text.empty()) text += '/';
    text += name;
  }
  return text + " GHz";
}

std::string PointsText(const LimitLine& points) {
  std::string text;
  for (const LimitPoint& point : points) {
    if (!text.empty()) text += ' ';
    text += DecimalText(point.OffsetMHz) + "/" + DecimalText(point.LevelDbr);
  }
  return text;
}

std::string FloorText(const AbsoluteFloor& floor) {
  std::string text = "floor " + DecimalText(floor.DbmPerMHz) + " dBm/MHz";
  if (floor.FromOffsetMHz > 0) text += " from +-" + DecimalText(floor.FromOffsetMHz) + " MHz";
  return text;
}

bool SameFloor(const std::optional<AbsoluteFloor>& a, const std::optional<AbsoluteFloor>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->DbmPerMHz == b->DbmPerMHz && a->FromOffsetMHz == b->FromOffsetMHz);
}

// The bands that share one line and floor, in the mask's order.
struct LineGroup {
  std::vector<WifiBand> Bands;
  const BandLine* Line;
};

std::vector<LineGroup> GroupLines(const WifiMask& mask) {
  std::vector<LineGroup> groups;
  for (const BandLine& line : mask.Bands) {
    bool joined = false;
    for (LineGroup& group : groups) {
      if (group.Line->Points == line.Points && SameFloor(group.Line->Floor, line.Floor)) {
        group.Bands.push_back(line.Band);
        joined = true;
        break;
      }
    }
    if (!joined) groups.push_back({{line.Band}, &line});
  }
  return groups;
}

}  // namespace

std::string MaskListingLine(const WifiMask& mask) {
  std::vector<WifiBand> bands;
  for (const BandLine& line : mask.Bands) bands.push_back(line.Band);
  std::string text = std::string(mask.Name) + "  " + std::string(mask.Clause) + "  " +
                     std::to_string(mask.BandwidthMHz) + " MHz  " + BandsText(bands) + "  ";
  const std::vector<LineGroup> groups = GroupLines(mask);
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (i > 0) text += " | ";
    if (groups.size() > 1) text += BandsText(groups[i].Bands) + ": ";
    text += PointsText(groups[i].Line->Points);
    if (groups[i].Line->Floor) text += "  " + FloorText(*groups[i].Line->Floor);
  }
  return text;
}

std::string MaskListing() {
  std::string text;
  for (const WifiMask& mask : MaskCatalog()) text += MaskListingLine(mask) + "\n";
  return text;
}

}  // namespace maskcheck
