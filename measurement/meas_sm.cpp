// MeasSM: one measurement run from the header line to the offline. Every
// pass is logged; a pass whose judgement cannot be trusted is an "Error".
#include "meas_sm.h"

#include <optional>
#include <string>

#include "num_text.h"
#include "wait_status.h"

namespace maskcheck {

namespace {

constexpr std::size_t kReplyBufferSize = 50;

// The verdict of a judgement reply, Error for anything but 0 and 1.
Verdict VerdictOf(std::optional<double> judgement) {
  if (judgement == 0.0) return Verdict::Pass;
  if (judgement == 1.0) return Verdict::Fail;
  return Verdict::Error;  // 4 (no valid judgement), other values, or no number
}

// Writes `query` and reads its reply into a blank-filled buffer. No value
// when the write or the read failed or no byte came back.
std::optional<std::string> Ask(GpibDevice& device, const char* query) {
  std::string buffer(kReplyBufferSize, ' ');
  device.Write(query);
  const bool write_failed = device.Status().Failed();
  device.Read(buffer);
  if (write_failed || device.Status().Failed() || device.Status().ibcnt <= 0) return std::nullopt;
  return buffer;
}

// Peak reference: shift the limit line by the marker level plus 1 dB.
// False when the level could not be read, so no shift was made.
bool ReferenceToPeak(GpibDevice& device) {
  device.Write("TS");
  device.Write("PS");
  const std::optional<std::string> reply = Ask(device, "ML?");
  const std::optional<double> level = reply ? ParseNum(*reply) : std::nullopt;
  if (level) {
    device.Write("LIMAS ON");
    device.Write("LIMASFT" + NumText(*level + 1) + "DB");
  }
  device.Write("LMTA ON");
  return level.has_value();
}

// The sweeps of one pass by the trace calculation. False when an averaging
// wait ended with an error or a time-out.
bool Sweep(const MaskSettings& s, GpibDevice& device, const RunHooks& hooks) {
  const std::string trc = s.TRC;
  if (trc == "Write") {
    device.Write("TS");
  } else if (trc == "Max Hold") {
    device.Write("CALCA MAX");
    const double sweeps = ParseVal(s.AVT);
    for (double i = 1; i <= sweeps; ++i) device.Write("TS");
  } else if (trc == "Average") {
    device.Write("CALCA AVG");
    device.Write("AG " + s.AVT);
    device.Write("AGC");
    device.Write("AGSGL");
    device.Write("AAVG ON");
    device.Write("CONTS");
    return WaitAvgEnd(device, hooks) == kWaitOk;
  }
  return true;
}

}  // namespace

void MeasSM(const MaskSettings& s, GpibDevice& device, ResultLog& log, const RunHooks& hooks) {
  log.Insert("\r\nTransmit Spectrum Mask check  " + hooks.clock.DateText() + "  " +
             hooks.clock.TimeText() + "\r\n");
  const RefMode ref_mode = s.RefMode;
  const std::string meas_times = s.MeasTimes;

  device.Write("PWCHON");
  bool reference_ok = true;
  if (ref_mode == RefMode::RefPeak) {
    reference_ok = ReferenceToPeak(device);
  } else {
    device.Write("LMTA ON");
    device.Write("TS");
  }
  device.Write("PFC ON");

  // A count that is not a 16-bit number makes no passes; an int counter
  // steps past 32767 without overflow.
  const int passes = RoundInt16(ParseVal(meas_times)).value_or(0);
  for (int k = 1; k <= passes; ++k) {
    if (hooks.pass_started) hooks.pass_started(k, passes);
    const bool sweep_ok = Sweep(s, device, hooks);
    const std::optional<std::string> reply = Ask(device, "PFJ?");
    PassOutcome outcome{k, passes, VerdictOf(reply ? ParseLeadingNumber(*reply) : std::nullopt), {}};
    if (!reference_ok || !sweep_ok) outcome.verdict = Verdict::Error;
    log.Insert(StrText(k) + " times        " + VerdictWord(outcome.verdict) + "\r\n");
    if (hooks.pass_ended) hooks.pass_ended(outcome);
    device.Write("CALCA WRITE");
    if (hooks.stop_requested && hooks.stop_requested()) break;
  }

  device.Write("PFC OFF");
  device.Write("LMTA OFF");
  device.Write("PWCHOFF");
  device.Write("CONTS");
  device.Offline(device.SaDev());
  device.Offline(0);
}

}  // namespace maskcheck
