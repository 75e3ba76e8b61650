// Parser of the analyzer's program messages: commands separated by ';', each a
// mnemonic (an optional '*', letters, an optional '?') followed by
// comma-separated parameters, each a number with an optional unit word or a
// keyword. Blanks between the parts are free.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gpibsim {

enum class Unit { kNone, kFrequency, kLevel, kTime };

struct Param {
  bool is_number = false;
  double value = 0;  // in Hz, dB or s once a unit word is applied
  Unit unit = Unit::kNone;
  std::string word;  // the keyword, upper case
};

struct Command {
  std::string mnemonic;  // upper case, with '*' and '?' as written
  std::vector<Param> params;
};

// None when the message does not parse; then no part of it is carried out.
std::optional<std::vector<Command>> ParseMessage(std::string_view message);

}  // namespace gpibsim
