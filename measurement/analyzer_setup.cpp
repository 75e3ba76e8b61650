// SetUpAnalyzer: the fixed setup sequence, with the operator's parameter
// texts passed on as typed, between a "*CLS" and one "*ESR?".
#include "analyzer_setup.h"

#include "analyzer/analyzer_protocol.h"
#include "mask_choice.h"

namespace maskcheck {

SetupReport SetUpAnalyzer(const MaskSettings& s, GpibDevice& device) {
  SetupReport report;
  report.start = device.Mark();
  SpectrumAnalyzer analyzer(device);
  analyzer.Open();
  analyzer.ClearStatus();
  analyzer.Preset();
  analyzer.SetFrequency(s.CF, s.SP);
  analyzer.SetLevel(s.RL, s.ATT);
  analyzer.SetBandwidths(s.RBW, s.VBW);
  analyzer.SetSweepTime(s.SweepTime);
  analyzer.SetDetector(s.DET);
  analyzer.LoadLimitLine(
      s.RefMode == RefMode::Peak ? LimitReference::Absolute : LimitReference::DisplayLine,
      ChosenLine(s).Points, ChosenChannelPowerWidth(s));
  // Nobody to answer once the bus is dead: no read that waits out its
  // time-out (the dead-bus reason wins anyway).
  if (!device.DeadBusSince(report.start)) report.event_status = analyzer.EventStatus();
  return report;
}

}  // namespace maskcheck
