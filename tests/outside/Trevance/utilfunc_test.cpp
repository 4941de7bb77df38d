/*
 * Pins down how separated text is split into parts and joined again. A table of texts fixes the
 * splitting rule, then the tests check that splitting appends to the array it is given and that
 * joining restores the text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UtilFunc.h"

namespace {

std::vector<CString> Parts(const CStringArray& array) { return {array.begin(), array.end()}; }

}  // namespace

TEST(UtilFunc, GetArgsSplitsByTheOneRule) {
  struct Case {
    const char* text;
    char separator;
    std::vector<CString> parts;
  };
  // A separator ends a part: "A,B," has two parts and "," has one empty part, while empty text has
  // none.
  const Case cases[] = {
      {"", ',', {}},
      {"A", ',', {"A"}},
      {"A,B,C", ',', {"A", "B", "C"}},
      {"A,,B", ',', {"A", "", "B"}},         // an empty part in the middle keeps its place
      {",A", ',', {"", "A"}},                // so does a leading one
      {"A,B,", ',', {"A", "B"}},             // a trailing separator adds no part
      {",", ',', {""}},
      {",,", ',', {"", ""}},
      {"acct,,1,2", ',', {"acct", "", "1", "2"}},
      {"Tname|Evalue|", '|', {"Tname", "Evalue"}},
      {"a\tb\tc", '\t', {"a", "b", "c"}},
      {"line1\nline2\n", '\n', {"line1", "line2"}},
      {"가,나;다", ';', {"가,나", "다"}},
  };
  for (const Case& c : cases) {
    CStringArray out;
    EXPECT_EQ(CUtilFunc::GetArgs(c.text, out, c.separator), static_cast<int>(c.parts.size())) << c.text;
    EXPECT_EQ(Parts(out), c.parts) << c.text;
  }
}

TEST(UtilFunc, GetArgsAppendsToWhatTheArrayHolds) {
  CStringArray out;
  out.Add("old");
  // The return value counts the two parts added, not the three the array now holds.
  EXPECT_EQ(CUtilFunc::GetArgs("x;y", &out, ';'), 2);
  EXPECT_EQ(Parts(out), (std::vector<CString>{"old", "x", "y"}));
  EXPECT_EQ(CUtilFunc::GetArgs("x", static_cast<CStringArray*>(nullptr), ';'), 0);
}

TEST(UtilFunc, JoinStrIsTheInverseForTextsWithoutATrailingEmptyPart) {
  // "A,B," is not in the list because it splits like "A,B" and would come back without its last
  // comma.
  for (const char* text : {"", "A", "A,B,C", "A,,B", ",A"}) {
    CStringArray parts;
    CUtilFunc::GetArgs(text, parts, ',');
    EXPECT_EQ(CUtilFunc::JoinStr(parts, ','), text);
  }
}
