// Shortest round-trip decimal text through std::to_chars.
#include "analyzer/decimal_text.h"

#include <array>
#include <charconv>

namespace maskcheck {

std::string DecimalText(double value) {
  if (value == 0.0) return "0";
  // Fixed notation of a double needs at most 309 integer digits plus sign,
  // point and 17 significant fraction digits; 400 leaves room.
  std::array<char, 400> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  return std::string(buffer.data(), result.ptr);
}

}  // namespace maskcheck
