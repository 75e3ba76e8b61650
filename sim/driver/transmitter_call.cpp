// ConfigureTransmitterOn: the transmitter's configuration call on one bus,
// the process's own or the shared bench's (which runs it for a client).
#include <cmath>

#include "sim/driver/gpibsim_transmitter.h"
#include "sim/driver/transmitter_call.h"
#include "sim/model/transmitter.h"

namespace {

using gpibsim::DutProfile;
using gpibsim::SignalKind;

bool ReadConfig(const gpibsim_transmitter& in, gpibsim::TransmitterConfig* out) {
  gpibsim::TransmitterConfig c;
  switch (in.profile) {
    case GPIBSIM_TX_DEFAULT:
      break;
    case GPIBSIM_TX_COMPLIANT:
      c.profile = DutProfile::kCompliant;
      break;
    case GPIBSIM_TX_FAILING:
      c.profile = DutProfile::kFailing;
      break;
    case GPIBSIM_TX_OFF:
      c.profile = DutProfile::kOff;
      break;
    default:
      return false;
  }
  switch (in.signal) {
    case GPIBSIM_SIGNAL_DEFAULT:
      break;
    case GPIBSIM_SIGNAL_DSSS:
      c.kind = SignalKind::kDsss;
      break;
    case GPIBSIM_SIGNAL_OFDM:
      c.kind = SignalKind::kOfdmLegacy;
      break;
    case GPIBSIM_SIGNAL_HT:
      c.kind = SignalKind::kOfdmHt;
      break;
    case GPIBSIM_SIGNAL_HE:
      c.kind = SignalKind::kOfdmHe;
      break;
    default:
      return false;
  }
  if (!(in.center_hz >= 0 && in.center_hz <= 26.5e9)) return false;
  if (in.center_hz > 0) c.hz = in.center_hz;
  if (!(in.bandwidth_hz >= 0)) return false;
  if (in.bandwidth_hz > 0) {
    // Without a signal kind a width needs one that has it: HE has them all.
    if (!gpibsim::ValidBandwidth(c.kind.value_or(SignalKind::kOfdmHe), in.bandwidth_hz))
      return false;
    c.bandwidth_hz = in.bandwidth_hz;
  }
  if (!std::isnan(in.power_dbm)) {
    if (!(in.power_dbm >= -100 && in.power_dbm <= 40)) return false;
    c.power_dbm = in.power_dbm;
  }
  *out = c;
  return true;
}

}  // namespace

namespace gpibsim {

int ConfigureTransmitterOn(SimBus& bus, gpibsim_transmitter* transmitter) {
  if (transmitter == nullptr || transmitter->version < 1) return -1;
  gpibsim::TransmitterConfig config;
  if (!ReadConfig(*transmitter, &config)) return -2;
  transmitter->version = GPIBSIM_TRANSMITTER_VERSION;
  bus.Change([&](gpibsim::Analyzer& analyzer) {
    analyzer.SetTransmitterConfig(config);
    // The width of the signal as it stands now, the environment included.
    const gpibsim::Transmitter t = analyzer.CurrentTransmitter();
    const double at = t.hz.value_or(analyzer.State().cf_hz);
    transmitter->occupied_hz = gpibsim::OccupiedWidthHz(gpibsim::KindAt(t, at), t.bandwidth_hz);
  });
  return 0;
}

}  // namespace gpibsim
