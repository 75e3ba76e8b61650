// ApplyEdits: the window's edit rules applied to a set of edits at once.
#include "settings_edits.h"

namespace maskcheck {

namespace {

void Take(std::string& field, const std::optional<std::string>& edit) {
  if (edit) field = *edit;
}

}  // namespace

void ApplyEdits(MaskSettings& s, const SettingsEdits& e) {
  if (e.Standard && *e.Standard != s.Standard) ApplyStandard(s, *e.Standard);
  if (e.Channel) {
    s.Channel = *e.Channel;
    s.CF = ChannelToCf(s.Channel, s.Standard);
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
