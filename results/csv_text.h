// CSV text as RFC 4180 writes it: fields separated by commas, records ended
// by CR LF, a field quoted when it holds a comma, a quote or a line break.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace maskcheck {

// The field as it goes into a record: as it is, or in double quotes with
// each quote doubled.
std::string CsvField(std::string_view text);

// The fields joined by commas, with CR LF behind.
std::string CsvRecord(const std::vector<std::string>& fields);

}  // namespace maskcheck
