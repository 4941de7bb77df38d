// The small parts: pointer list, repaint hints, string functions, the grid host's CSV reader.
#include <gtest/gtest.h>

#include "GridCsv.h"
#include "UGDrawHint.h"
#include "UGPtrList.h"
#include "UGStr.h"

namespace {

TEST(PtrList, IndexesStayAndFreedOnesAreReused) {
  CUGPtrList list;
  int items[11];
  for (int i = 0; i < 11; ++i) EXPECT_EQ(list.AddPointer(&items[i], i), i);
  EXPECT_EQ(list.GetMaxCount(), 20);
  EXPECT_EQ(list.DeletePointer(3), 0);
  EXPECT_EQ(list.GetPointer(3), nullptr);
  EXPECT_EQ(list.UpdateParam(3, 1), 2);
  EXPECT_EQ(list.UpdateParam(30, 1), 1);
  EXPECT_EQ(list.AddPointer(&items[3]), 3);
  EXPECT_EQ(list.GetPointerIndex(&items[7]), 7);
  EXPECT_EQ(list.GetParam(7), 7);
  EXPECT_EQ(list.GetCount(), 11);
  EXPECT_EQ(list.DeletePointer(-1), 1);
  list.EmptyList();
  EXPECT_EQ(list.GetMaxCount(), 0);
}

TEST(DrawHint, RangesJoinedCellsAndBounds) {
  CUGDrawHint hints;
  EXPECT_EQ(hints.IsInvalid(0, 0), 0);
  hints.AddHint(2, 3);
  hints.AddHint(-1, 10, 0, 12);
  EXPECT_EQ(hints.IsInvalid(2, 3), 1);
  EXPECT_EQ(hints.IsInvalid(-1, 11), 1);
  EXPECT_EQ(hints.IsInvalid(1, 5), 0) << "inside the bounds, in no range";
  hints.AddToHint(5, 5);
  EXPECT_EQ(hints.IsInvalid(4, 4), 1) << "the first range grew";
  int c1 = 0, c2 = 0;
  long r1 = 0, r2 = 0;
  EXPECT_EQ(hints.GetTotalRange(&c1, &r1, &c2, &r2), 1);
  EXPECT_EQ(std::vector<long>({c1, r1, c2, r2}), std::vector<long>({-1, 3, 5, 12}));
  hints.SetAsValid(2, 3);
  EXPECT_EQ(hints.IsValid(2, 3), 1);
  hints.ClearHints();
  EXPECT_EQ(hints.IsValid(2, 3), 0);
  EXPECT_EQ(hints.GetTotalRange(&c1, &r1, &c2, &r2), 0);
}

TEST(UGStr, BoundedCopiesNeverCutACharacter) {
  char small[6];
  UGStr::tcscpy(small, sizeof small, "한글abc");
  EXPECT_STREQ(small, "한");
  UGStr::tcscpy(small, sizeof small, "ab");
  UGStr::tcscat(small, sizeof small, "cdefg");
  EXPECT_STREQ(small, "abcde");
  UGStr::tcsncpy(small, sizeof small, "xyz", 2);
  EXPECT_STREQ(small, "xy");
  int point = 0, sign = 0;
  EXPECT_EQ(UGStr::fcvt(-12.345, 2, &point, &sign), "1235");
  EXPECT_EQ(point, 2);
  EXPECT_EQ(sign, 1);
  char text[] = "a,b,,c";
  std::vector<std::string> tokens;
  for (char* t = UGStr::tcstok(text, ","); t; t = UGStr::tcstok(nullptr, ",")) tokens.emplace_back(t);
  EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b", "c"}));
  char16_t wide[4];
  EXPECT_EQ(UGStr::mbstowcs(wide, 4, "가나다라", 10), 3u);
  EXPECT_EQ(wide[0], u'가');
}

struct CsvCase {
  const char* text;
  bool ok;
  gridhost::CsvRows rows;
};

class Csv : public ::testing::TestWithParam<CsvCase> {};

TEST_P(Csv, ReadsFieldsOrRefusesWithAReason) {
  gridhost::CsvRows rows;
  std::string error;
  gridhost::CsvLimits limits;
  limits.maxCols = 4;
  limits.maxRows = 3;
  const bool ok = gridhost::ParseCsv(GetParam().text, rows, error, limits);
  EXPECT_EQ(ok, GetParam().ok) << error;
  if (ok) EXPECT_EQ(rows, GetParam().rows);
  else EXPECT_TRUE(rows.empty() && error.rfind("line ", 0) == 0) << error;
}

INSTANTIATE_TEST_SUITE_P(GridHost, Csv,
                         ::testing::Values(CsvCase{"a,b\r\n1,2\n", true, {{"a", "b"}, {"1", "2"}}},
                                           CsvCase{"\xEF\xBB\xBF\"x,\"\"y\"\"\",\n", true, {{"x,\"y\"", ""}}},
                                           CsvCase{"\"two\nlines\",z", true, {{"two\nlines", "z"}}},
                                           CsvCase{"한글,값", true, {{"한글", "값"}}},
                                           CsvCase{"\"open", false, {}}, CsvCase{"a\"b", false, {}},
                                           CsvCase{"\"a\"b", false, {}}, CsvCase{"1,2,3,4,5", false, {}},
                                           CsvCase{"1\n2\n3\n4", false, {}}, CsvCase{"", true, {}}));

}  // namespace
