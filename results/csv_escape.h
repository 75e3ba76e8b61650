// Spreadsheet safety of CSV fields: a text that a spreadsheet would take for
// a formula is marked so that it is shown as text (OWASP's advice for CSV).
#pragma once

#include <string>
#include <string_view>

namespace maskcheck {

// True for a decimal number as the settings hold them: an optional sign,
// digits with an optional point, an optional exponent ("-5", "+1.5e3").
bool IsPlainNumber(std::string_view text);

// True when `text` starts with "=", "+", "-" or "@" and is not a number.
bool LooksLikeFormula(std::string_view text);

// `text` with a leading apostrophe when it looks like a formula, else as is.
std::string FormulaSafe(std::string_view text);

}  // namespace maskcheck
