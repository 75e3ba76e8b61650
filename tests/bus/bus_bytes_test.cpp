// EscapeBusBytes: every byte of a bus message written readably for the
// trace and the failure texts.
#include "bus/bus_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace maskcheck {
namespace {

TEST(EscapeBusBytes, WritesEveryByteReadably) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"LMTAINF -40MZ, -40DB", "LMTAINF -40MZ, -40DB"},
      {"a\\b", "a\\\\b"},
      {"\t\n\r", "\\t\\n\\r"},
      {std::string("\0\x01\x7F", 3), "\\x00\\x01\\x7F"},
      {"\xC3\xA9", "\\xC3\\xA9"},
      {" ~", " ~"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeBusBytes(c.in), c.out);
}

}  // namespace
}  // namespace maskcheck
