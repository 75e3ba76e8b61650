// The simulation's knobs, read from GPIBSIM_* environment variables: speed-up,
// transmitter profile and frequency, random seed and injected faults.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/model/transmitter.h"

namespace gpibsim {

struct Faults {
  bool absent = false;                 // nothing listens at the analyzer's address
  bool mute = false;                   // takes writes, never replies
  bool avg_never_ends = false;         // single averaging never raises its event
  bool avg_error = false;              // averaging ends in an execution error
  bool garbage_ml = false;             // "ML?" answers something that is not a number
  bool garbage_pfj = false;            // "PFJ?" answers something that is not a number
  bool garbage_stb = false;            // "*STB?" answers an out-of-range number
  std::optional<int> register_result;  // what thread registration returns
};

inline constexpr std::uint64_t kDefaultSeed = 488;

// The largest GPIBSIM_SPEED: simulated time grows by the speed times the
// real time, and at this factor a day of running still keeps steps of a few
// microseconds apart in a double.
inline constexpr double kMaxSpeed = 1e5;
// The smallest: a sweep of 100 s then takes about a day.
inline constexpr double kMinSpeed = 1e-3;

struct SimOptions {
  double speed = 1.0;  // divides every simulated duration
  // The transmitter as far as GPIBSIM_DUT, GPIBSIM_DUT_MHZ,
  // GPIBSIM_DUT_SIGNAL, GPIBSIM_DUT_BW and GPIBSIM_DUT_DBM say.
  TransmitterConfig transmitter;
  std::uint64_t seed = kDefaultSeed;
  Faults faults;
  std::vector<std::string> warnings;  // values that were not understood
};

// Looks a variable up; nullptr when it is not set.
using EnvLookup = std::function<const char*(const char* name)>;

// Reads GPIBSIM_SPEED, the GPIBSIM_DUT* variables, GPIBSIM_SEED and
// GPIBSIM_FAULTS, blanks around each value left out. A value that is not
// understood keeps the default and adds a warning.
SimOptions ReadOptions(const EnvLookup& env);

// Only GPIBSIM_FAULTS (the registration call needs no more).
Faults ReadFaults(const EnvLookup& env, std::vector<std::string>* warnings);

// The process environment.
EnvLookup ProcessEnv();

}  // namespace gpibsim
