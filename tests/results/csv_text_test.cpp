// RFC 4180 quoting of fields and records, and texts a spreadsheet would
// take for a formula kept as text.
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
      // Formulas: an apostrophe in front, inside quotes; numbers stay.
      {"=1+2", "\"'=1+2\""},
      {"+SUM(A1)", "\"'+SUM(A1)\""},
      {"-cmd|' /C calc'!A0", "\"'-cmd|' /C calc'!A0\""},
      {"@x", "\"'@x\""},
      {"=HYPERLINK(\"a\",\"b\")", "\"'=HYPERLINK(\"\"a\"\",\"\"b\"\")\""},
      {"-", "\"'-\""},
      {"-5", "-5"},
      {"+1.5e3", "+1.5e3"},
      {"-.5", "-.5"},
      {"-inf", "\"'-inf\""},
      {"-1e", "\"'-1e\""},
      {" =1", " =1"},
      {"a=1", "a=1"},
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
