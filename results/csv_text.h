// CSV text as RFC 4180 writes it: fields separated by commas, records ended
// by CR LF, a field quoted when it holds a comma, a quote or a line break,
// and a text a spreadsheet would take for a formula kept as text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace maskcheck {

// The field as it goes into a record: as it is, or in double quotes with
// each quote doubled. A text that starts with "=", "+", "-" or "@" and is
// not a number gets an apostrophe in front, inside the quotes.
std::string CsvField(std::string_view text);

// The fields joined by commas, with CR LF behind.
std::string CsvRecord(const std::vector<std::string>& fields);

}  // namespace maskcheck
