// Locale-free number reading and writing for the simulator: the bus, the
// replies and the GPIBSIM_* variables always use a full stop, whatever
// locale the program that loaded the simulator has set.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gpibsim {

// The whole of `text` as a finite decimal number (optional sign, digits,
// optional fraction and exponent); none for anything else.
std::optional<double> ParseDecimal(std::string_view text);

// The whole of `text` as a base-10 integer with an optional sign.
std::optional<long long> ParseWhole(std::string_view text);

// `value` with `digits` digits after the full stop, as "%.*f" in the C locale.
std::string FixedText(double value, int digits);

// `value` in base 10.
std::string WholeText(long long value);

}  // namespace gpibsim
