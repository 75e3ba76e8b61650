// Parsing of the GPIBSIM_* environment variables.
#include "sim/model/options.h"

#include <cstdlib>
#include <string_view>

#include "sim/model/num_io.h"

namespace gpibsim {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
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
  if (const char* text = env("GPIBSIM_SPEED")) {
    const auto speed = ParseDecimal(text);
    if (speed && *speed > 0 && *speed <= kMaxSpeed) {
      options.speed = *speed;
    } else {
      options.warnings.push_back(std::string("GPIBSIM_SPEED: not a number above 0 and at most ") +
                                 WholeText(static_cast<long long>(kMaxSpeed)) + ": '" + text + "'");
    }
  }
  if (const char* text = env("GPIBSIM_DUT")) {
    const std::string_view value(text);
    if (value == "compliant") {
      options.dut = DutProfile::kCompliant;
    } else if (value == "failing") {
      options.dut = DutProfile::kFailing;
    } else if (value == "off") {
      options.dut = DutProfile::kOff;
    } else {
      options.warnings.push_back(std::string("GPIBSIM_DUT: unknown profile '") + text + "'");
    }
  }
  if (const char* text = env("GPIBSIM_DUT_MHZ")) {
    const auto mhz = ParseDecimal(text);
    if (mhz && *mhz > 0) {
      options.dut_hz = *mhz * 1e6;
    } else {
      options.warnings.push_back(std::string("GPIBSIM_DUT_MHZ: not a positive number: '") + text +
                                 "'");
    }
  }
  if (const char* text = env("GPIBSIM_SEED")) {
    const auto seed = ParseWhole(text);
    if (seed && *seed >= 0) {
      options.seed = static_cast<std::uint64_t>(*seed);
    } else {
      options.warnings.push_back(std::string("GPIBSIM_SEED: not a whole number: '") + text + "'");
    }
  }
  options.faults = ReadFaults(env, &options.warnings);
  return options;
}

EnvLookup ProcessEnv() {
  return [](const char* name) -> const char* { return std::getenv(name); };
}

}  // namespace gpibsim
