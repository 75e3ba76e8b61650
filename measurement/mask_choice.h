// The mask a run checks against, taken from the settings: the catalogue's
// entry the settings name (or the standard's own, 11a or 11b), its band, the
// channel rule of that band, the presets it brings, and the limit line the
// setup loads and the reference step may raise to the absolute floor.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "analyzer/mask_catalog.h"
#include "analyzer/wifi_channels.h"
#include "mask_settings.h"

namespace maskcheck {

// The chosen mask: settings.Mask when it names one, else the standard's.
const WifiMask& ChosenMask(const MaskSettings& settings);

// True when the settings name a mask other than the standard's own.
bool ChoosesCatalogMask(const MaskSettings& settings);

// The band the run is in: settings.Band when the mask applies there, else
// the mask's first band.
WifiBand ChosenBand(const MaskSettings& settings);

// The chosen mask's line in the chosen band, as the setup loads it.
const BandLine& ChosenLine(const MaskSettings& settings);

// The "WDX" width of the chosen mask ("16.6").
std::string_view ChosenChannelPowerWidth(const MaskSettings& settings);

// The catalogue name of the chosen mask ("11a", "he80").
std::string_view ChosenMaskName(const MaskSettings& settings);

// The centre-frequency text for `channel` by the chosen mask's band rule,
// as the window writes it (" 5210"). 11a and 11b take any number as they
// always did; a channelised mask only its channels (the whole text a
// number): none for any other text.
std::optional<std::string> ChannelCentreText(const std::string& channel,
                                             const MaskSettings& settings);

// The channel whose centre the text `cf` is, by the chosen mask's rule; for
// a channelised mask none when no channel of its band lies there.
std::optional<std::string> CentreChannelText(const std::string& cf, const MaskSettings& settings);

// Chooses `mask` in `band` (none: its first; a band it does not apply to
// too). 11a and 11b are chosen as their box does (ApplyStandard, when the
// standard changes) and clear settings.Mask. Any other mask brings all its
// presets (span, RBW, VBW, sweep time, detector) and sets the centre
// frequency from the channel when the channel exists for it; else the
// centre frequency stays as it was.
void ApplyMask(MaskSettings& settings, const WifiMask& mask,
               std::optional<WifiBand> band = std::nullopt);

// Parses a band's name: "2.4", "5", "6" (with or without " GHz"/"GHz").
std::optional<WifiBand> ParseBand(std::string_view text);

// The chosen line with the absolute floor applied for a line whose 0 dBr
// sits at `reference_dbm`, measured with the settings' RBW; none when the
// floor raises no point (or the RBW is not a positive number).
std::optional<LimitLine> FloorRaisedLine(const MaskSettings& settings, double reference_dbm);

}  // namespace maskcheck
