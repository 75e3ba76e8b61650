// ResultsColumns, IsoLocalTime and ResultsFields.
#include "results_row.h"

#include <cstdio>
#include <cstdlib>

#include "measurement/mask_choice.h"

namespace maskcheck {

namespace {

// The channel text without the blanks around it.
std::string TrimmedChannel(const std::string& channel) {
  const auto first = channel.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return channel.substr(first, channel.find_last_not_of(" \t") - first + 1);
}

}  // namespace

const std::vector<std::string>& ResultsColumns() {
  static const std::vector<std::string> columns = {
      "time",
      "standard",
      "channel",
      "centre_frequency_mhz",
      "span_mhz",
      "reference_level_dbm",
      "attenuation_db",
      "rbw_khz",
      "vbw_khz",
      "detector",
      "trace_calculation",
      "sweep_count",
      "reference",
      "pass",
      "passes",
      "verdict",
      "reason",
      "dut",
      "run",
      "mask",
      "mask_channel",
  };
  return columns;
}

std::string IsoLocalTime(std::chrono::system_clock::time_point when) {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  const auto since_epoch = duration_cast<milliseconds>(when.time_since_epoch()).count();
  const long long millis = ((since_epoch % 1000) + 1000) % 1000;
  const std::time_t time = static_cast<std::time_t>((since_epoch - millis) / 1000);
  std::tm local{};
  localtime_r(&time, &local);
  char stamp[32];
  const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
  const long offset_min = local.tm_gmtoff / 60;
  char zone[48];
  std::snprintf(zone, sizeof zone, ".%03lld%c%02ld:%02ld", millis, offset_min < 0 ? '-' : '+',
                std::labs(offset_min) / 60, std::labs(offset_min) % 60);
  return std::string(stamp, length) + zone;
}

std::vector<std::string> ResultsFields(const std::string& time, const MaskSettings& s,
                                       const PassOutcome& outcome, const RunLabels& labels) {
  return {
      time,
      ChoosesCatalogMask(s)                    ? std::string(ChosenMask(s).DisplayName)
      : s.Standard == WlanStandard::Ieee80211b ? "802.11b"
                                               : "802.11a",
      s.Channel,
      s.CF,
      s.SP,
      s.RL,
      s.ATT,
      s.RBW,
      s.VBW,
      s.DET,
      s.TRC,
      s.AVT,
      RefModeName(s.RefMode),
      std::to_string(outcome.pass),
      std::to_string(outcome.passes),
      VerdictWord(outcome.verdict),
      outcome.reason,
      labels.dut,
      labels.run,
      std::string(ChosenMaskName(s)),
      std::string(BandName(ChosenBand(s))) + " " + TrimmedChannel(s.Channel),
  };
}

}  // namespace maskcheck
