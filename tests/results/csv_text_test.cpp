// RFC 4180 quoting of fields and records.
#include "results/csv_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace maskcheck {
namespace {

TEST(CsvText, FieldQuotedOnlyWhenNeeded) {
  struct Case {
    std::string text, field;
  };
  const std::vector<Case> cases = {
      {"Pass", "Pass"},
      {"", ""},
      {" 5005", " 5005"},
      {"Max Hold", "Max Hold"},
      {"1,5", "\"1,5\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\rhere", "\"cr\rhere\""},
      {"no reply to \"PFJ?\"", "\"no reply to \"\"PFJ?\"\"\""},
      {"a;b'c", "a;b'c"},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

TEST(CsvText, RecordJoinsWithCommasAndEndsWithCrLf) {
  EXPECT_EQ(CsvRecord({"a", "b,c", ""}), "a,\"b,c\",\r\n");
  EXPECT_EQ(CsvRecord({""}), "\r\n");
  EXPECT_EQ(CsvRecord({"", ""}), ",\r\n");
}

}  // namespace
}  // namespace maskcheck
