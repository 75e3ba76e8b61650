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
  if (e.standard && *e.standard != s.Standard) ApplyStandard(s, *e.standard);
  if (e.mask) {
    if (const WifiMask* mask = FindMask(*e.mask)) ApplyMask(s, *mask, e.band);
  }
  if (e.channel) {
    s.Channel = *e.channel;
    // A channel the mask's band does not have leaves the centre frequency.
    if (const std::optional<std::string> cf = ChannelCentreText(s.Channel, s)) s.CF = *cf;
  }
  Take(s.CF, e.cf);
  Take(s.RBW, e.rbw);
  Take(s.VBW, e.vbw);
  Take(s.SP, e.span);
  Take(s.RL, e.ref_level);
  Take(s.ATT, e.att);
  Take(s.DET, e.detector);
  Take(s.TRC, e.trace_calc);
  Take(s.AVT, e.sweeps);
  if (e.reference) s.RefMode = *e.reference;
  Take(s.MeasTimes, e.times);
}

}  // namespace maskcheck
