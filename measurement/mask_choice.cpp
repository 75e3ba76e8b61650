// The chosen mask and its band, channel and floor rules.
#include "measurement/mask_choice.h"

#include <cctype>
#include <cmath>

#include "analyzer/mask_floor.h"
#include "analyzer/num_text.h"

namespace maskcheck {

namespace {

const WifiMask* NamedMask(const MaskSettings& s) {
  return s.Mask.empty() ? nullptr : FindMask(s.Mask);
}

bool IsStandardMask(const WifiMask& mask) {
  return &mask == &MaskOf(WlanStandard::Ieee80211a) || &mask == &MaskOf(WlanStandard::Ieee80211b);
}

}  // namespace

const WifiMask& ChosenMask(const MaskSettings& s) {
  const WifiMask* named = NamedMask(s);
  return named ? *named : MaskOf(s.Standard);
}

bool ChoosesCatalogMask(const MaskSettings& s) {
  const WifiMask* named = NamedMask(s);
  return named && !IsStandardMask(*named);
}

WifiBand ChosenBand(const MaskSettings& s) {
  const WifiMask& mask = ChosenMask(s);
  if (s.Band && LineFor(mask, *s.Band)) return *s.Band;
  return mask.Bands.front().Band;
}

const BandLine& ChosenLine(const MaskSettings& s) {
  return *LineFor(ChosenMask(s), ChosenBand(s));
}

std::string_view ChosenChannelPowerWidth(const MaskSettings& s) {
  return ChosenMask(s).ChannelPowerWidthMHz;
}

std::string_view ChosenMaskName(const MaskSettings& s) {
  return ChosenMask(s).Name;
}

std::optional<std::string> ChannelCentreText(const std::string& channel, const MaskSettings& s) {
  if (!ChoosesCatalogMask(s)) return ChannelToCf(channel, s.Standard);
  const std::optional<double> number = ParseNum(channel);
  if (!number) return std::nullopt;
  const std::optional<double> mhz = MaskChannelCentreMHz(ChosenMask(s), ChosenBand(s), *number);
  if (!mhz) return std::nullopt;
  return StrText(*mhz);
}

std::optional<std::string> CentreChannelText(const std::string& cf, const MaskSettings& s) {
  if (!ChoosesCatalogMask(s)) return CfToChannel(cf, s.Standard);
  const double mhz = ParseVal(cf);
  const WifiMask& mask = ChosenMask(s);
  const WifiBand band = ChosenBand(s);
  for (const int channel : MaskChannels(mask, band)) {
    const std::optional<double> centre = MaskChannelCentreMHz(mask, band, channel);
    if (centre && std::fabs(*centre - mhz) < 1e-6) return StrText(channel);
  }
  return std::nullopt;
}

void ApplyMask(MaskSettings& s, const WifiMask& mask, std::optional<WifiBand> band) {
  if (IsStandardMask(mask)) {
    const WlanStandard standard = &mask == &MaskOf(WlanStandard::Ieee80211b)
                                      ? WlanStandard::Ieee80211b
                                      : WlanStandard::Ieee80211a;
    const bool from_other_mask = ChoosesCatalogMask(s);
    s.Mask.clear();
    s.Band.reset();
    if (from_other_mask) {
      // Back from a mask that set span and detector: the standard's own.
      const StandardPreset preset = PresetOf(standard);
      s.SP = std::string(preset.span_mhz);
      s.DET = std::string(preset.detector);
    }
    if (from_other_mask || standard != s.Standard) ApplyStandard(s, standard);
    return;
  }
  s.Mask = std::string(mask.Name);
  s.Band = band && LineFor(mask, *band) ? *band : mask.Bands.front().Band;
  const MaskPresets& p = mask.Presets;
  s.SP = std::string(p.SpanMHz);
  s.RBW = std::string(p.RbwKHz);
  s.VBW = std::string(p.VbwKHz);
  s.SweepTime = p.SweepTimeS;
  s.DET = std::string(p.Detector);
  if (const std::optional<std::string> cf = ChannelCentreText(s.Channel, s)) s.CF = *cf;
}

std::optional<WifiBand> ParseBand(std::string_view text) {
  std::string t;
  for (const char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) t += static_cast<char>(std::tolower(c));
  if (t.size() > 3 && t.ends_with("ghz")) t.resize(t.size() - 3);
  if (t == "2.4") return WifiBand::Ghz2_4;
  if (t == "5") return WifiBand::Ghz5;
  if (t == "6") return WifiBand::Ghz6;
  return std::nullopt;
}

std::optional<LimitLine> FloorRaisedLine(const MaskSettings& s, double reference_dbm) {
  const std::optional<double> rbw = ParseNum(s.RBW);
  if (!rbw || !(*rbw > 0) || !std::isfinite(reference_dbm)) return std::nullopt;
  const BandLine& line = ChosenLine(s);
  const LimitLine raised = ApplyAbsoluteFloor(line, reference_dbm, *rbw);
  if (raised == line.Points) return std::nullopt;
  return raised;
}

}  // namespace maskcheck
