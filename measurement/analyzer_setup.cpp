// SetUpAnalyzer: the fixed setup sequence, with the operator's parameter
// texts passed on as typed.
#include "analyzer_setup.h"

#include "analyzer/spectrum_analyzer.h"
#include "mask_choice.h"

namespace maskcheck {

void SetUpAnalyzer(const MaskSettings& s, GpibDevice& device) {
  SpectrumAnalyzer analyzer(device);
  analyzer.Open();
  analyzer.Preset();
  analyzer.SetFrequency(s.CF, s.SP);
  analyzer.SetLevel(s.RL, s.ATT);
  analyzer.SetBandwidths(s.RBW, s.VBW);
  analyzer.SetSweepTime(s.SweepTime);
  analyzer.SetDetector(s.DET);
  analyzer.LoadLimitLine(
      s.RefMode == RefMode::Peak ? LimitReference::Absolute : LimitReference::DisplayLine,
      ChosenLine(s).Points, ChosenChannelPowerWidth(s));
}

}  // namespace maskcheck
