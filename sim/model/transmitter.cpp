// Resolving the transmitter's configuration, and its tone plans.
#include "sim/model/transmitter.h"

#include <cmath>

namespace gpibsim {
namespace {

struct TonePlan {
  SignalKind kind;
  double bandwidth_mhz;
  int outer;  // the outermost used subcarrier
  int inner;  // the innermost used subcarrier (the ones inside are null)
};

constexpr double kWideSpacingHz = 312.5e3;
constexpr double kHeSpacingHz = 78.125e3;

// Used subcarriers: 802.11a/g -26..26; HT20 -28..28; HT40 -58..58 without
// -1..1; VHT80 -122..122 without -1..1; VHT160 -250..250 without -5..5 (two
// 80 MHz halves); HE20 -122..122 without -1..1; HE40 -244..244 and HE80
// -500..500 without -2..2; HE160 -1012..1012 and EHT320 -2036..2036
// without -11..11. The gaps between resource units are left out.
constexpr TonePlan kPlans[] = {
    {SignalKind::kOfdmLegacy, 20, 26, 1}, {SignalKind::kOfdmHt, 20, 28, 1},
    {SignalKind::kOfdmHt, 40, 58, 2},     {SignalKind::kOfdmHt, 80, 122, 2},
    {SignalKind::kOfdmHt, 160, 250, 6},   {SignalKind::kOfdmHe, 20, 122, 2},
    {SignalKind::kOfdmHe, 40, 244, 3},    {SignalKind::kOfdmHe, 80, 500, 3},
    {SignalKind::kOfdmHe, 160, 1012, 12}, {SignalKind::kOfdmHe, 320, 2036, 12},
};

const TonePlan* FindPlan(SignalKind kind, double bandwidth_hz) {
  for (const auto& plan : kPlans) {
    if (plan.kind == kind && std::fabs(plan.bandwidth_mhz * 1e6 - bandwidth_hz) < 1.0) return &plan;
  }
  return nullptr;
}

}  // namespace

TransmitterConfig TransmitterConfig::Overlaid(const TransmitterConfig& over) const {
  TransmitterConfig c = *this;
  if (over.profile) c.profile = over.profile;
  if (over.hz) c.hz = over.hz;
  if (over.kind) c.kind = over.kind;
  if (over.bandwidth_hz) c.bandwidth_hz = over.bandwidth_hz;
  if (over.power_dbm) c.power_dbm = over.power_dbm;
  return c;
}

Transmitter Resolve(const TransmitterConfig& config, std::optional<double> fallback_hz) {
  Transmitter t;
  t.profile = config.profile.value_or(DutProfile::kCompliant);
  t.hz = config.hz ? config.hz : fallback_hz;
  t.kind_follows_hz = !config.kind.has_value();
  t.kind = config.kind.value_or(SignalKind::kOfdmLegacy);
  t.bandwidth_hz = config.bandwidth_hz.value_or(20e6);
  t.power_default = !config.power_dbm.has_value();
  t.power_dbm = config.power_dbm.value_or(kOfdmPowerDbm);
  return t;
}

SignalKind KindAt(const Transmitter& t, double centre_hz) {
  if (!t.kind_follows_hz) return t.kind;
  return centre_hz > kOfdmAboveHz ? SignalKind::kOfdmLegacy : SignalKind::kDsss;
}

double PowerDbmAt(const Transmitter& t, double centre_hz) {
  if (!t.power_default) return t.power_dbm;
  return KindAt(t, centre_hz) == SignalKind::kDsss ? kDsssPowerDbm : kOfdmPowerDbm;
}

bool ValidBandwidth(SignalKind kind, double bandwidth_hz) {
  if (kind == SignalKind::kDsss)
    return std::fabs(bandwidth_hz - 20e6) < 1.0 || std::fabs(bandwidth_hz - 22e6) < 1.0;
  return FindPlan(kind, bandwidth_hz) != nullptr;
}

double OccupiedWidthHz(SignalKind kind, double bandwidth_hz) {
  if (kind == SignalKind::kDsss) return 22e6;
  const TonePlan* plan = FindPlan(kind, bandwidth_hz);
  if (plan == nullptr) plan = &kPlans[0];
  const double spacing = plan->kind == SignalKind::kOfdmHe ? kHeSpacingHz : kWideSpacingHz;
  return (2 * plan->outer + 1) * spacing;
}

// Used by the spectrum: the edges of the used subcarriers.
bool OfdmEdges(SignalKind kind, double bandwidth_hz, double* inner_hz, double* outer_hz,
               double* spacing_hz) {
  const TonePlan* plan = FindPlan(kind, bandwidth_hz);
  if (plan == nullptr) return false;
  *spacing_hz = plan->kind == SignalKind::kOfdmHe ? kHeSpacingHz : kWideSpacingHz;
  *inner_hz = (plan->inner - 0.5) * *spacing_hz;
  *outer_hz = (plan->outer + 0.5) * *spacing_hz;
  return true;
}

}  // namespace gpibsim
