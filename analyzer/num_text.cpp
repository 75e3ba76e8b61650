// Number <-> text helpers. Everything here is locale-independent: the
// conversions go through std::from_chars / std::to_chars, never through
// strtod, streams or printf, so a comma locale cannot leak into analyzer
// commands or break the reading of analyzer replies.
#include "analyzer/num_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace maskcheck {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// ParseVal skips these anywhere in the text, even between digits.
bool IsValBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// White space that ParseNum allows around the number (what isspace accepts
// in the "C" locale).
bool IsNumSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsExponentLetter(char c) {
  return c == 'e' || c == 'E' || c == 'd' || c == 'D';
}

// Reads a text the way ParseVal sees it: blanks skipped, a NUL or the end of
// the view ends it.
class ValCursor {
 public:
  explicit ValCursor(std::string_view text) : text_(text) { SkipBlanks(); }

  // The current character, '\0' at the end.
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

  void Next() {
    ++pos_;
    SkipBlanks();
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size() && IsValBlank(text_[pos_])) ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Value of a digit in the given radix (8 or 16), or -1.
int RadixDigit(char c, int radix) {
  int d = -1;
  if (IsDigit(c)) {
    d = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    d = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    d = c - 'A' + 10;
  }
  return d < radix ? d : -1;
}

// The &H / &O forms; the cursor stands on the letter after '&'.
std::optional<double> ReadRadixInteger(ValCursor& in, int radix) {
  in.Next();
  bool any = false;
  double value = 0.0;
  for (int d = RadixDigit(in.Peek(), radix); d >= 0; d = RadixDigit(in.Peek(), radix)) {
    value = value * radix + d;  // grows to +inf for absurdly long texts, never UB
    any = true;
    in.Next();
  }
  if (!any) return std::nullopt;
  return value;
}

// Converts a compact decimal text ("-123.45e-6", no '+', no blanks) that is
// known to be well formed; std::nullopt when it lies outside the double range.
std::optional<double> ConvertDecimal(const std::string& text) {
  double value = 0.0;
  const auto [ptr, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// Saturating accumulation of exponent digits, so that no text can overflow.
constexpr std::int64_t kExponentCap = 1'000'000'000;

}  // namespace

std::optional<double> ParseLeadingNumber(std::string_view text) {
  ValCursor in(text);

  if (in.Peek() == '&') {
    in.Next();
    const char kind = in.Peek();
    if (kind == 'h' || kind == 'H') return ReadRadixInteger(in, 16);
    if (kind == 'o' || kind == 'O') return ReadRadixInteger(in, 8);
    return std::nullopt;
  }

  std::string compact;  // what from_chars gets: sign, digits, point, exponent
  bool negative = false;
  if (in.Peek() == '+' || in.Peek() == '-') {
    negative = in.Peek() == '-';
    if (negative) compact += '-';
    in.Next();
  }

  // Mantissa. `magnitude` tracks the decimal position of the first non-zero
  // digit, to tell overflow from underflow when from_chars reports a range
  // error.
  bool any_digit = false;
  bool seen_nonzero = false;
  std::int64_t magnitude = 0;
  std::int64_t int_digits = 0;
  while (IsDigit(in.Peek())) {
    const char c = in.Peek();
    if (seen_nonzero || c != '0') {
      seen_nonzero = true;
      ++int_digits;
    }
    compact += c;
    any_digit = true;
    in.Next();
  }
  if (seen_nonzero) magnitude = int_digits - 1;
  if (in.Peek() == '.') {
    compact += '.';
    in.Next();
    std::int64_t position = 0;
    while (IsDigit(in.Peek())) {
      const char c = in.Peek();
      --position;
      if (!seen_nonzero && c != '0') {
        seen_nonzero = true;
        magnitude = position;
      }
      compact += c;
      any_digit = true;
      in.Next();
    }
  }
  if (!any_digit) return std::nullopt;

  // Exponent: a letter without digits after it ("1e", "1e+") is not part of
  // the number.
  std::int64_t exponent = 0;
  if (IsExponentLetter(in.Peek())) {
    in.Next();
    bool exp_negative = false;
    if (in.Peek() == '+' || in.Peek() == '-') {
      exp_negative = in.Peek() == '-';
      in.Next();
    }
    while (IsDigit(in.Peek())) {
      exponent = std::min<std::int64_t>(exponent * 10 + (in.Peek() - '0'), kExponentCap);
      in.Next();
    }
    if (exp_negative) exponent = -exponent;
    compact += 'e';
    compact += std::to_string(exponent);
  }

  if (!seen_nonzero) return negative ? -0.0 : 0.0;
  if (const auto value = ConvertDecimal(compact)) return value;
  // Out of range: too large gives an infinity, too small a zero.
  if (magnitude + exponent > 0) return negative ? -kInf : kInf;
  return negative ? -0.0 : 0.0;
}

double ParseVal(std::string_view text) {
  return ParseLeadingNumber(text).value_or(0.0);
}

std::optional<double> ParseNum(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsNumSpace(text[begin])) ++begin;
  while (end > begin && IsNumSpace(text[end - 1])) --end;
  const std::string_view body = text.substr(begin, end - begin);

  // Check the grammar here, since from_chars would also take "inf" or "nan".
  std::string compact;
  std::size_t i = 0;
  if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
    if (body[i] == '-') compact += '-';
    ++i;
  }
  bool any_digit = false;
  while (i < body.size() && IsDigit(body[i])) {
    compact += body[i++];
    any_digit = true;
  }
  if (i < body.size() && body[i] == '.') {
    compact += body[i++];
    while (i < body.size() && IsDigit(body[i])) {
      compact += body[i++];
      any_digit = true;
    }
  }
  if (!any_digit) return std::nullopt;
  if (i < body.size() && IsExponentLetter(body[i])) {
    compact += 'e';
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) compact += body[i++];
    bool any_exp_digit = false;
    while (i < body.size() && IsDigit(body[i])) {
      compact += body[i++];
      any_exp_digit = true;
    }
    if (!any_exp_digit) return std::nullopt;
  }
  if (i != body.size()) return std::nullopt;
  return ConvertDecimal(compact);
}

namespace {

// The decimal digits of a finite, non-zero magnitude rounded to 15
// significant digits, trailing zeros removed, and the decimal exponent of
// the first digit.
struct Digits {
  std::string digits;
  int exponent = 0;
};

Digits RoundTo15(double magnitude) {
  char buf[40];
  const auto result =
      std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
  const std::string_view text(buf, static_cast<std::size_t>(result.ptr - buf));
  // text is "d.ddddddddddddddesXX".
  const std::size_t e = text.find('e');
  Digits out;
  for (char c : text.substr(0, e)) {
    if (c != '.') out.digits += c;
  }
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  int exponent = 0;
  const std::string_view exp_text = text.substr(e + 1);
  std::from_chars(exp_text.data() + (exp_text.front() == '+' ? 1 : 0),
                  exp_text.data() + exp_text.size(), exponent);
  out.exponent = exponent;
  return out;
}

// Text of a finite, non-negative number; `zero_before_point` decides between
// "0.5" and ".5".
std::string MagnitudeText(double magnitude, bool zero_before_point) {
  if (magnitude == 0.0) return "0";
  const Digits d = RoundTo15(magnitude);
  const int count = static_cast<int>(d.digits.size());

  // Very large or very small magnitudes take the exponent form, "1.5E-05".
  if (d.exponent >= 15 || d.exponent < -4) {
    std::string out = d.digits.substr(0, 1);
    if (count > 1) out += '.' + d.digits.substr(1);
    out += d.exponent < 0 ? "E-" : "E+";
    const int abs_exp = d.exponent < 0 ? -d.exponent : d.exponent;
    if (abs_exp < 10) out += '0';
    out += std::to_string(abs_exp);
    return out;
  }

  if (d.exponent < 0) {
    std::string out = zero_before_point ? "0." : ".";
    out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    return out + d.digits;
  }
  const int int_count = d.exponent + 1;
  if (count <= int_count) {
    return d.digits + std::string(static_cast<std::size_t>(int_count - count), '0');
  }
  return d.digits.substr(0, static_cast<std::size_t>(int_count)) + '.' +
         d.digits.substr(static_cast<std::size_t>(int_count));
}

// Shared by NumText and StrText: `positive_sign` is what stands before a
// number that is not negative.
std::string FormatNumber(double value, const char* positive_sign, bool zero_before_point) {
  if (std::isnan(value)) return std::string(positive_sign) + "nan";
  // -0.0 counts as zero, not as a negative number.
  const bool negative = value < 0.0;
  const std::string sign = negative ? "-" : positive_sign;
  if (std::isinf(value)) return sign + "inf";
  return sign + MagnitudeText(std::fabs(value), zero_before_point);
}

}  // namespace

std::string NumText(double value) {
  return FormatNumber(value, "", true);
}

std::string StrText(double value) {
  return FormatNumber(value, " ", false);
}

std::optional<std::int16_t> RoundInt16(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // floor and the subtraction are exact, so ties are seen as ties.
  const double below = std::floor(value);
  const double fraction = value - below;
  double rounded = below;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) rounded = below + 1.0;
  if (rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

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
