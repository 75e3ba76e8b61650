// ApplyEdits: the window's edit rules applied to a set of edits at once.
#include "settings_edits.h"

#include "mask_choice.h"

namespace maskcheck {

namespace {

void Take(std::string& field, const std::optional<std::string>& edit) {
  if (edit) field = *edit;
}

}  // namespace

void ApplyEdits(MaskSettings& s, const SettingsEdits& e) {
  if (e.Standard && *e.Standard != s.Standard) ApplyStandard(s, *e.Standard);
  if (e.Mask) {
    if (const WifiMask* mask = FindMask(*e.Mask)) ApplyMask(s, *mask, e.Band);
  }
  if (e.Channel) {
    s.Channel = *e.Channel;
    // A channel the mask's band does not have leaves the centre frequency.
    if (const std::optional<std::string> cf = ChannelCentreText(s.Channel, s)) s.CF = *cf;
  }
  Take(s.CF, e.CF);
  Take(s.RBW, e.RBW);
  Take(s.VBW, e.VBW);
  Take(s.SP, e.SP);
  Take(s.RL, e.RL);
  Take(s.ATT, e.ATT);
  Take(s.DET, e.DET);
  Take(s.TRC, e.TRC);
  Take(s.AVT, e.AVT);
  if (e.RefMode) s.RefMode = *e.RefMode;
  Take(s.MeasTimes, e.MeasTimes);
}

}  // namespace maskcheck
