// Locale-free decimal text for the limit-line commands: the shortest text that
// reads back as the same double, fixed notation, full stop whatever the locale.
#pragma once

#include <string>

namespace maskcheck {

// "-40", "-9.75", "0.5", "1280"; negative zero is "0". Not for infinities or
// NaN (the catalogue holds none): they come out as "inf", "-inf", "nan".
std::string DecimalText(double value);

}  // namespace maskcheck
