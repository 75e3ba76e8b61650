// Parsing of the GPIBSIM_* environment variables.
#include "sim/model/options.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "sim/model/num_io.h"

namespace gpibsim {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Any 64-bit unsigned value, in base 10, with an optional plus sign.
std::optional<std::uint64_t> ParseSeed(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  std::uint64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// The variable's value with the blanks around it left out; none when unset.
std::optional<std::string_view> Value(const EnvLookup& env, const char* name) {
  const char* text = env(name);
  if (text == nullptr) return std::nullopt;
  return Trim(text);
}

void ReadTransmitter(const EnvLookup& env, SimOptions& options) {
  TransmitterConfig& t = options.transmitter;
  auto& warnings = options.warnings;
  if (const auto value = Value(env, "GPIBSIM_DUT")) {
    if (*value == "compliant") {
      t.profile = DutProfile::kCompliant;
    } else if (*value == "failing") {
      t.profile = DutProfile::kFailing;
    } else if (*value == "off") {
      t.profile = DutProfile::kOff;
    } else {
      warnings.push_back("GPIBSIM_DUT: unknown profile '" + std::string(*value) + "'");
    }
  }
  if (const auto value = Value(env, "GPIBSIM_DUT_MHZ")) {
    const auto mhz = ParseDecimal(*value);
    if (mhz && *mhz > 0 && *mhz <= 26.5e3) {
      t.hz = *mhz * 1e6;
    } else {
      warnings.push_back("GPIBSIM_DUT_MHZ: not a frequency above 0 and at most 26500: '" +
                         std::string(*value) + "'");
    }
  }
  if (const auto value = Value(env, "GPIBSIM_DUT_SIGNAL")) {
    if (*value == "dsss") {
      t.kind = SignalKind::kDsss;
    } else if (*value == "ofdm") {
      t.kind = SignalKind::kOfdmLegacy;
    } else if (*value == "ht" || *value == "vht") {
      t.kind = SignalKind::kOfdmHt;
    } else if (*value == "he" || *value == "eht") {
      t.kind = SignalKind::kOfdmHe;
    } else {
      warnings.push_back("GPIBSIM_DUT_SIGNAL: unknown signal '" + std::string(*value) + "'");
    }
  }
  if (const auto value = Value(env, "GPIBSIM_DUT_BW")) {
    const auto mhz = ParseDecimal(*value);
    const SignalKind kind = t.kind.value_or(SignalKind::kOfdmHe);
    if (mhz && ValidBandwidth(kind, *mhz * 1e6)) {
      t.bandwidth_hz = *mhz * 1e6;
    } else {
      warnings.push_back("GPIBSIM_DUT_BW: not a channel width of this signal (MHz): '" +
                         std::string(*value) + "'");
    }
  }
  if (const auto value = Value(env, "GPIBSIM_DUT_DBM")) {
    const auto dbm = ParseDecimal(*value);
    if (dbm && *dbm >= -100 && *dbm <= 40) {
      t.power_dbm = *dbm;
    } else {
      warnings.push_back("GPIBSIM_DUT_DBM: not a power from -100 to 40 dBm: '" +
                         std::string(*value) + "'");
    }
  }
}

}  // namespace

Faults ReadFaults(const EnvLookup& env, std::vector<std::string>* warnings) {
  Faults faults;
  const char* text = env("GPIBSIM_FAULTS");
  if (text == nullptr) return faults;
  std::string_view rest(text);
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    const std::string_view item = Trim(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (item.empty()) continue;
    if (item == "absent") {
      faults.absent = true;
    } else if (item == "mute") {
      faults.mute = true;
    } else if (item == "avg-never-ends") {
      faults.avg_never_ends = true;
    } else if (item == "avg-error") {
      faults.avg_error = true;
    } else if (item == "garbage-ml") {
      faults.garbage_ml = true;
    } else if (item == "garbage-pfj") {
      faults.garbage_pfj = true;
    } else if (item == "garbage-stb") {
      faults.garbage_stb = true;
    } else if (item.substr(0, 9) == "register=") {
      const auto n = ParseWhole(item.substr(9));
      if (n && *n >= -2147483647LL - 1 && *n <= 2147483647LL) {
        faults.register_result = static_cast<int>(*n);
      } else if (warnings) {
        warnings->push_back("GPIBSIM_FAULTS: bad register result in '" + std::string(item) + "'");
      }
    } else if (warnings) {
      warnings->push_back("GPIBSIM_FAULTS: unknown fault '" + std::string(item) + "'");
    }
  }
  return faults;
}

SimOptions ReadOptions(const EnvLookup& env) {
  SimOptions options;
  if (const auto value = Value(env, "GPIBSIM_SPEED")) {
    const auto speed = ParseDecimal(*value);
    if (speed && *speed >= kMinSpeed && *speed <= kMaxSpeed) {
      options.speed = *speed;
    } else {
      options.warnings.push_back("GPIBSIM_SPEED: not a number from 0.001 to " +
                                 WholeText(static_cast<long long>(kMaxSpeed)) + ": '" +
                                 std::string(*value) + "'");
    }
  }
  ReadTransmitter(env, options);
  if (const auto value = Value(env, "GPIBSIM_SEED")) {
    if (const auto seed = ParseSeed(*value)) {
      options.seed = *seed;
    } else {
      options.warnings.push_back("GPIBSIM_SEED: not a whole number from 0 to " +
                                 std::to_string(~std::uint64_t{0}) + ": '" + std::string(*value) +
                                 "'");
    }
  }
  options.faults = ReadFaults(env, &options.warnings);
  return options;
}

EnvLookup ProcessEnv() {
  return [](const char* name) -> const char* { return std::getenv(name); };
}

}  // namespace gpibsim
