// FindTransmitterCall, TransmitterFor and ConfigureTransmitter.
#include "sim_transmitter.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "analyzer/num_text.h"
#include "measurement/mask_choice.h"

namespace maskcheck {

namespace {

// The simulator's signal kind of a catalogue mask, by its name's family.
int SignalOf(std::string_view name) {
  if (name == "11b") return GPIBSIM_SIGNAL_DSSS;
  if (name == "11a" || name == "11g") return GPIBSIM_SIGNAL_OFDM;
  if (name.starts_with("ht") || name.starts_with("vht")) return GPIBSIM_SIGNAL_HT;
  return GPIBSIM_SIGNAL_HE;  // he*, eht*
}

}  // namespace

TransmitterCallFn FindTransmitterCall(const DriverLibrary& driver) {
  return reinterpret_cast<TransmitterCallFn>(driver.OptionalSymbol(GPIBSIM_TRANSMITTER_SYMBOL));
}

gpibsim_transmitter TransmitterFor(const MaskSettings& settings) {
  gpibsim_transmitter t{};
  t.version = GPIBSIM_TRANSMITTER_VERSION;
  t.profile = GPIBSIM_TX_DEFAULT;
  t.signal = GPIBSIM_SIGNAL_DEFAULT;
  t.power_dbm = std::nan("");
  if (!ChoosesCatalogMask(settings)) return t;
  const WifiMask& mask = ChosenMask(settings);
  t.profile = GPIBSIM_TX_COMPLIANT;
  t.signal = SignalOf(mask.Name);
  t.bandwidth_hz = mask.BandwidthMHz * 1e6;
  // The transmitter sends on the channel under test: a centre frequency
  // typed away from it shows the analyzer mistuned, as on a real bench.
  const std::optional<std::string> channel_cf = ChannelCentreText(settings.Channel, settings);
  const double cf_mhz = ParseVal(channel_cf ? *channel_cf : settings.CF);
  if (std::isfinite(cf_mhz) && cf_mhz > 0) t.center_hz = cf_mhz * 1e6;
  return t;
}

void ConfigureTransmitter(TransmitterCallFn call, const MaskSettings& settings) {
  if (call == nullptr) return;
  gpibsim_transmitter t = TransmitterFor(settings);
  call(&t);
}

}  // namespace maskcheck
