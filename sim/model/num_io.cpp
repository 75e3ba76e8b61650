// Number conversions through std::from_chars / std::to_chars, which never
// look at the locale.
#include "sim/model/num_io.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace gpibsim {
namespace {

// from_chars takes no '+'; a '+' before a digit or full stop is a sign.
std::string_view DropPlus(std::string_view text) {
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+')
    text.remove_prefix(1);
  return text;
}

}  // namespace

std::optional<double> ParseDecimal(std::string_view text) {
  text = DropPlus(text);
  if (text.empty()) return std::nullopt;
  // from_chars would also take "inf" and "nan": only digits, a full stop,
  // signs and an exponent mark may occur.
  for (const char c : text) {
    const bool ok =
        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    if (!ok) return std::nullopt;
  }
  double value = 0;
  const char* const end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<long long> ParseWhole(std::string_view text) {
  text = DropPlus(text);
  if (text.empty()) return std::nullopt;
  long long value = 0;
  const char* const end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string FixedText(double value, int digits) {
  char buf[400];  // the largest double in fixed notation, 2 digits: 312 chars
  const auto [ptr, ec] =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, digits);
  if (ec != std::errc()) return {};
  return std::string(buf, ptr);
}

std::string WholeText(long long value) {
  char buf[24];
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;  // 24 chars hold every long long
  return std::string(buf, ptr);
}

}  // namespace gpibsim
