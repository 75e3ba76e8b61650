// Number <-> text helpers with BASIC-style rules. NumText and ParseNum serve
// the analyzer (commands and replies) and always use the full stop; StrText
// and ParseVal serve the window and the log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace maskcheck {

// Value of the number at the start of `text`, 0 when there is none. Blanks,
// tabs and line feeds are ignored anywhere; sign, digits with one decimal
// point, exponent with E or D; &H / &O read hexadecimal / octal integers.
// A NUL ends the text. Too large for a double gives an infinity, too small 0.
double ParseVal(std::string_view text);

// As ParseVal, but no value when the text does not begin with a number
// (also "&H" or "&O" without a digit after it).
std::optional<double> ParseLeadingNumber(std::string_view text);

// The whole text as a number; white space before and after is allowed,
// anything else fails. Full stop as decimal point, whatever the locale;
// E or D exponent; no value outside the double range, nor for inf or nan.
std::optional<double> ParseNum(std::string_view text);

// General decimal text for analyzer commands: at most 15 significant digits,
// no trailing zeros, no leading blank, "0.5" below one, full stop always.
// From 1E+15 up and below 1E-04 the exponent form ("1.5E-05"); "inf",
// "-inf" and "nan" for values that are not finite.
std::string NumText(double value);

// Shortest text that reads back as the same double, fixed notation, full
// stop whatever the locale, for the catalogue's figures: "-40", "-9.75",
// "0.5", "1280"; negative zero is "0". Not for infinities or NaN (they come
// out as "inf", "-inf", "nan").
std::string DecimalText(double value);

// Sign-position text for the window and the log: a blank before a number
// that is not negative, no zero before the point below one (" .5", "-.5").
std::string StrText(double value);

// Nearest integer, halves to even; no value outside -32768..32767, nor for
// nan or an infinity.
std::optional<std::int16_t> RoundInt16(double value);

}  // namespace maskcheck
