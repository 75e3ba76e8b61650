// How bytes on the bus are shown in text: the bus trace and the wording of a
// failed call.
#pragma once

#include <string>
#include <string_view>

namespace maskcheck {

// Escapes bytes for the bus trace: \\ \t \n \r and \xNN for anything that is
// not printable ASCII.
std::string EscapeBusBytes(std::string_view bytes);

}  // namespace maskcheck
