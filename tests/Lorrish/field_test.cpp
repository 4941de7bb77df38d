// The field: values as text, numbers in and out, the display cache, change flags, growth and
// the index checks of the readers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Field.h"
#include "RecordInfo.h"
#include "lorrish_test_util.h"

namespace {

CField& Filled(CField& field, std::initializer_list<const char*> values) {
  for (const char* value : values) field.Add(value);
  return field;
}

TEST(Field, SameTextKeepsCachedFormatButSetsModified) {
  CField field;
  field.SetFieldFormat("COMMA(3)");
  field.Add("1234");
  EXPECT_STREQ(field.GetFmtAt(0), "1,234");
  field.SetModified(0);
  field.SetAt(0, "1234");
  EXPECT_EQ(field.ElementAt(0).IsChanged(), 0);  // the cached text stands
  EXPECT_EQ(field.IsModified(), 1);
  field.SetAt(0, "5678");
  EXPECT_EQ(field.ElementAt(0).IsChanged(), 1);
  EXPECT_STREQ(field.GetFmtAt(0), "5,678");
}

TEST(Field, NewFormatRecomputesEveryValue) {
  CField field;
  Filled(field, {"123456", "7890"});
  field.SetFieldFormat("COMMA(3)");
  EXPECT_STREQ(field.GetFmtAt(0), "123,456");
  field.SetModified(0);
  field.SetFieldFormat("COMMA(3)");
  EXPECT_EQ(field.IsModified(), 0);  // the same text is no change
  field.SetFieldFormat("COMMA(2)");
  EXPECT_EQ(field.IsModified(), 1);
  EXPECT_STREQ(field.GetFmtAt(0), "12,34,56");
  EXPECT_STREQ(field.GetFmtAt(1), "78,90");
  EXPECT_STREQ(field.GetFieldFormat(), "COMMA(2)");
}

TEST(Field, WithoutFormatGivesRawValueAndStaysChanged) {
  CField field;
  field.Add("001234");
  EXPECT_STREQ(field.GetFmtAt(0), "001234");
  EXPECT_EQ(field.ElementAt(0).IsChanged(), 1);
  field.SetFieldFormat("COMMA(3)");
  EXPECT_STREQ(field.GetFmtAt(0), "1,234");
}

TEST(Field, TypeCodesFromTenAreConstant) {
  const struct {
    int type;
    int isConst;
  } cases[] = {{0, 0}, {1, 0}, {9, 0}, {10, 1}, {12, 1}, {14, 1}};
  CField field;
  for (const auto& c : cases) {
    field.SetType(c.type);
    EXPECT_EQ(field.GetType(), c.type);
    EXPECT_EQ(field.IsConst(), c.isConst) << "type " << c.type;
  }
}

TEST(Field, FullNameJoinsSourceRecordAndField) {
  CField field;
  field.SetFieldName("Price");
  EXPECT_EQ(field.GetFieldFullName(), "..Price");
  FakeFeedwell source("DS");
  CRecordInfo record("Rec", 0, &source);
  field.SetFeedwell(&source);
  EXPECT_EQ(field.GetFieldFullName(), "DS..Price");
  field.SetRecordInfo(&record);
  EXPECT_EQ(field.GetFieldFullName(), "DS.Rec.Price");
  EXPECT_EQ(field.GetFeedwell(), &source);
  EXPECT_EQ(field.GetRecordInfo(), &record);
}

TEST(Field, GrowingSettersFillGapsWithEmptyValues) {
  CField field;
  field.SetAt(5, "x");
  ASSERT_EQ(field.GetCount(), 6);
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(field.GetAtStr(i), "");
  EXPECT_STREQ(field.GetAtStr(5), "x");

  CField inserted;
  Filled(inserted, {"a", "b"});
  inserted.InsertAt(0, "z");
  inserted.InsertAt(5, "end");
  const char* expected[] = {"z", "a", "b", "", "", "end"};
  ASSERT_EQ(inserted.GetCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(inserted.GetAtStr(i), expected[i]);
}

TEST(Field, SetAtRealMarksOnlyRealChanges) {
  CField field;
  field.Add("10");
  field.SetModified(0);
  field.SetAtReal(0, "10");
  EXPECT_EQ(field.IsRealTimeChanged(0), 0);
  EXPECT_EQ(field.IsModified(), 0);
  field.SetAtReal(0, 11L);
  EXPECT_EQ(field.IsRealTimeChanged(0), 1);
  EXPECT_EQ(field.IsModified(), 1);
  EXPECT_STREQ(field.GetAtStr(0), "11");
  field.ClearRealChangeFlag(0);
  EXPECT_EQ(field.IsRealTimeChanged(0), 0);

  field.SetAtReal(3, "");  // past the end: grows and marks even an empty text
  ASSERT_EQ(field.GetCount(), 4);
  EXPECT_EQ(field.IsRealTimeChanged(3), 1);
  EXPECT_EQ(field.IsRealTimeChanged(2), 0);
}

// What a reader of the real-time changes gets back: the indexes listed, or -1 for "ask every index".
std::vector<int> Changes(CField& field, unsigned long long& mark, int capacity = 16) {
  std::vector<int> indexes(static_cast<std::size_t>(capacity));
  const int count = field.GetRealChanges(&mark, indexes.data(), capacity);
  if (count < 0) return {-1};
  indexes.resize(static_cast<std::size_t>(count));
  return indexes;
}

TEST(Field, RealChangesAreListedForEachReaderSinceItsLastCall) {
  CField field;
  Filled(field, {"1", "2", "3", "4", "5", "6", "7", "8"});
  unsigned long long first = 0, second = 0;
  EXPECT_EQ(Changes(field, first), std::vector<int>{-1}) << "a first call cannot know what the reader saw";
  EXPECT_EQ(Changes(field, first), std::vector<int>{});
  field.SetAtReal(3, "30");
  field.SetAtReal(6, "7");  // the same text: no change
  field.SetAtReal(7, "70");
  field.SetAtReal(3, "31");
  field.SetAt(1, "20");  // not a real-time write
  field.ClearRealChangeFlag(7);
  EXPECT_EQ(Changes(field, first), (std::vector<int>{3, 7, 3}));
  EXPECT_EQ(Changes(field, first), std::vector<int>{});
  // Another reader has a place of its own; growing past the end is listed too.
  EXPECT_EQ(Changes(field, second), std::vector<int>{-1});
  field.SetAtReal(10, "100");
  EXPECT_EQ(Changes(field, second), std::vector<int>{10});
  EXPECT_EQ(Changes(field, first), std::vector<int>{10});
  // More changes than the reader has room for, or than the field keeps.
  for (int i = 0; i < 5; ++i) field.SetAtReal(i, std::to_string(500 + i).c_str());
  EXPECT_EQ(Changes(field, first, 4), std::vector<int>{-1});
  EXPECT_EQ(Changes(field, second, 5), (std::vector<int>{0, 1, 2, 3, 4}));
  for (int i = 0; i < CField::kRealChangesKept + 8; ++i) field.SetAtReal(i % 8, ("v" + std::to_string(i)).c_str());
  EXPECT_EQ(Changes(field, first, CField::kRealChangesKept + 8), std::vector<int>{-1});
  field.SetAtReal(2, "x");
  EXPECT_EQ(Changes(field, first), std::vector<int>{2}) << "the list goes on after it overflowed";
  // A mark of another field, say one deleted whose address a new field took, is never taken.
  CField later;
  Filled(later, {"a"});
  later.SetAtReal(0, "b");
  EXPECT_EQ(Changes(later, first), std::vector<int>{-1});
}

TEST(Field, ValuesThatMoveVoidTheListedChanges) {
  const struct {
    const char* what;
    std::function<void(CField&)> move;
    bool voids;
  } cases[] = {
      {"InsertAt", [](CField& f) { f.InsertAt(0, "new"); }, true},
      {"RemoveAt", [](CField& f) { f.RemoveAt(1, 1); }, true},
      {"RemoveAll", [](CField& f) { f.RemoveAll(); }, true},
      {"Swap", [](CField& f) { f.Swap(0, 2); }, true},
      {"SetCount smaller", [](CField& f) { f.SetCount(2); }, true},
      {"SetCount larger", [](CField& f) { f.SetCount(9); }, false},
      {"Add", [](CField& f) { f.Add("9"); }, false},
      {"Swap with itself", [](CField& f) { f.Swap(1, 1); }, false},
  };
  for (const auto& c : cases) {
    CField field;
    Filled(field, {"1", "2", "3", "4"});
    unsigned long long mark = 0;
    Changes(field, mark);
    field.SetAtReal(1, "20");
    c.move(field);
    EXPECT_EQ(Changes(field, mark), c.voids ? std::vector<int>{-1} : std::vector<int>{1}) << c.what;
  }
}

TEST(Field, SetCountResizesWithoutModifiedFlag) {
  CField field;
  Filled(field, {"a", "b", "c"});
  field.SetModified(0);
  field.SetCount(-1);
  EXPECT_EQ(field.GetCount(), 3);
  field.SetCount(5);
  EXPECT_EQ(field.GetCount(), 5);
  EXPECT_STREQ(field.GetAtStr(4), "");
  field.SetCount(0);
  EXPECT_EQ(field.GetCount(), 0);
  EXPECT_EQ(field.IsModified(), 0);
}

TEST(Field, SwapMovesValuesButNotRealTimeFlags) {
  CField field;
  field.SetFieldFormat("COMMA(3)");
  Filled(field, {"1000", "2000"});
  EXPECT_STREQ(field.GetFmtAt(0), "1,000");  // value 0 cached, value 1 not
  field.SetAtReal(1, "3000");
  field.SetModified(0);
  field.Swap(0, 1);
  EXPECT_STREQ(field.GetAtStr(0), "3000");
  EXPECT_STREQ(field.GetAtStr(1), "1000");
  EXPECT_EQ(field.ElementAt(1).IsChanged(), 0);
  EXPECT_STREQ(field.ElementAt(1).GetCachedValue(), "1,000");
  EXPECT_EQ(field.IsRealTimeChanged(0), 0);
  EXPECT_EQ(field.IsRealTimeChanged(1), 1);
  EXPECT_EQ(field.IsModified(), 0);
  EXPECT_STREQ(field.GetFmtAt(0), "3,000");
}


// A value keeps its display text and real-time mark when values are inserted or removed around
// it, wherever that happens (a new bar at the front, a row in the middle, the oldest dropped).
TEST(Field, ValuesKeepTheirMarksWhenOthersMove) {
  const struct {
    const char* what;
    std::function<void(CField&)> change;
    std::vector<const char*> values;
  } cases[] = {
      {"new value at the front", [](CField& f) { f.InsertAt(0, "9000"); }, {"9000", "1000", "2000", "3000"}},
      {"two at the front", [](CField& f) { f.InsertAt(0, "8000"), f.InsertAt(0, "9000"); }, {"9000", "8000", "1000", "2000", "3000"}},
      {"one in the middle", [](CField& f) { f.InsertAt(1, "9000"); }, {"1000", "9000", "2000", "3000"}},
      {"the newest removed", [](CField& f) { f.RemoveAt(0, 1); }, {"2000", "3000"}},
      {"the oldest removed", [](CField& f) { f.RemoveAt(2, 1); }, {"1000", "2000"}},
  };
  for (const auto& c : cases) {
    CField field;
    field.SetFieldFormat("COMMA(3)");
    Filled(field, {"1000", "2000", "3000"});
    EXPECT_STREQ(field.GetFmtAt(0), "1,000");
    field.SetAtReal(1, "2000.5");
    field.SetAtReal(1, "2000");
    c.change(field);
    ASSERT_EQ(field.GetCount(), static_cast<long>(c.values.size())) << c.what;
    for (int i = 0; i < field.GetCount(); ++i) {
      const std::string value = field.GetAtStr(i);
      EXPECT_EQ(value, c.values[i]) << c.what << " at " << i;
      EXPECT_EQ(field.IsRealTimeChanged(i), value == "2000" ? 1 : 0) << c.what << " at " << i;
      if (value == "1000") EXPECT_EQ(field.ElementAt(i).IsChanged(), 0) << c.what << ": the display text stands";
      EXPECT_EQ(field.GetFmtAt(i), value.substr(0, 1) + "," + value.substr(1)) << c.what << " at " << i;
    }
  }
}
TEST(Field, ConstantValueFeedsConstantSetters) {
  CField field;
  field.SetConstValue("K");
  field.AddConstValue();
  field.InsertAtConstValue(0);
  field.Add("x");
  ASSERT_EQ(field.GetCount(), 3);
  EXPECT_STREQ(field.GetAtStr(0), "K");
  EXPECT_STREQ(field.GetAtStr(1), "K");
  EXPECT_STREQ(field.GetConstValue(), "K");
}

TEST(Field, RemoveTakesRangesAndAll) {
  CField field;
  Filled(field, {"a", "b", "c", "d"});
  field.SetModified(0);
  field.RemoveAt(1, 2);
  ASSERT_EQ(field.GetCount(), 2);
  EXPECT_STREQ(field.GetAtStr(1), "d");
  EXPECT_EQ(field.IsModified(), 1);
  field.SetModified(0);
  field.RemoveAll();
  EXPECT_EQ(field.GetCount(), 0);
  EXPECT_EQ(field.IsModified(), 1);
}

// Which operations mark the field modified.
TEST(Field, ModifiedFlagFollowsValueChanges) {
  const struct {
    const char* name;
    std::function<void(CField&)> run;
    int modified;
  } cases[] = {
      {"SetAt", [](CField& f) { f.SetAt(0, "q"); }, 1},
      {"SetAtValid", [](CField& f) { EXPECT_EQ(f.SetAtValid(0, "q"), 1); }, 1},
      {"InsertAtValid", [](CField& f) { EXPECT_EQ(f.InsertAtValid(0, "q"), 1); }, 1},
      {"AddAtValid", [](CField& f) { EXPECT_EQ(f.AddAtValid("q"), 1); }, 1},
      {"Add(double)", [](CField& f) { f.Add(1.5); }, 1},
      {"InsertAt(long)", [](CField& f) { f.InsertAt(0, 7L); }, 1},
      {"SetCount", [](CField& f) { f.SetCount(9); }, 0},
      {"Swap", [](CField& f) { f.Swap(0, 1); }, 0},
      {"SetFieldName", [](CField& f) { f.SetFieldName("n"); }, 0},
      {"ClearRealChangeFlag", [](CField& f) { f.ClearRealChangeFlag(0); }, 0},
      {"SetValidRE", [](CField& f) { f.SetValidRE("x"); }, 0},
  };
  for (const auto& c : cases) {
    CField field;
    Filled(field, {"a", "b"});
    field.SetModified(0);
    c.run(field);
    EXPECT_EQ(field.IsModified(), c.modified) << c.name;
  }
}

// Numbers go in as text with 16 significant digits and come out as C's atol and strtod read.
TEST(Field, NumbersBecomeText) {
  CField field;
  field.Add(0.5);
  field.Add(4000000000UL);
  field.Add(-3L);
  field.Add(1e20);
  field.Add(1.5e-7);
  field.Add(1.0 / 3);
  field.Add(0.1f);  // widened to double first
  field.Add(1234.0);
  field.InsertAt(0, 123456789012345678.0);
  const char* expected[] = {"1.234567890123457e+17", "0.5", "4000000000", "-3", "1e+20",
                            "1.5e-07", "0.3333333333333333", "0.1000000014901161", "1234"};
  ASSERT_EQ(field.GetCount(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_STREQ(field.GetAtStr(i), expected[i]) << i;

  CFieldItem item;
  item = 42;
  EXPECT_STREQ(item, "42");
  EXPECT_EQ(static_cast<int>(item), 42);
  EXPECT_EQ(item.IsChanged(), 1);
}

TEST(Field, TextBecomesNumbersByItsLeadingPart) {
  const struct {
    const char* text;
    long asLong;
    double asDouble;
  } cases[] = {
      {" 42abc", 42, 42},   {"-7", -7, -7},         {"+7.9", 7, 7.9},        {"abc", 0, 0},
      {"", 0, 0},           {".5", 0, 0.5},         {"-.5", 0, -0.5},        {"1.5e3x", 1, 1500},
      {"0x1A", 0, 0},       {"inf", 0, 0},          {"nan", 0, 0},           {"1e-400", 1, 0},
      {"99999999999999999999", LONG_MAX, 1e20},     {"-99999999999999999999", LONG_MIN, -1e20},
  };
  CField field;
  for (const auto& c : cases) field.Add(c.text);
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    EXPECT_EQ(field.GetAtLong(i), cases[i].asLong) << cases[i].text;
    EXPECT_EQ(field.GetAtULong(i), cases[i].asLong) << cases[i].text;
    EXPECT_DOUBLE_EQ(field.GetAtDouble(i), cases[i].asDouble) << cases[i].text;
    EXPECT_FLOAT_EQ(field.GetAtFloat(i), static_cast<float>(cases[i].asDouble)) << cases[i].text;
  }
  field.Add("1e400");
  EXPECT_TRUE(std::isinf(field.GetAtDouble(field.GetCount() - 1)));
}

// Indexes outside the values are refused with a log line: readers give 0 or "", writers change
// nothing.
TEST(Field, IndexesOutsideTheValuesAreRefused) {
  LogCapture log;
  CField field;
  field.SetFieldName("Qty");
  Filled(field, {"1", "2", "3"});
  field.SetModified(0);
  for (int index : {-1, 3, 100, INT_MIN}) {
    EXPECT_STREQ(field.GetAtStr(index), "") << index;
    EXPECT_STREQ(field.GetFmtAt(index), "") << index;
    EXPECT_EQ(field.GetAtLong(index), 0) << index;
    EXPECT_EQ(field.GetAtULong(index), 0) << index;
    EXPECT_EQ(field.GetAtFloat(index), 0.0f) << index;
    EXPECT_EQ(field.GetAtDouble(index), 0.0) << index;
    EXPECT_EQ(field.IsRealTimeChanged(index), 0) << index;
    field.ClearRealChangeFlag(index);
    field.Swap(0, index);
    field.Swap(index, 0);
  }
  field.RemoveAt(1, 5);
  field.RemoveAt(-1, 1);
  field.RemoveAt(3, 0);
  field.RemoveAt(1, -1);
  field.RemoveAt(2, INT_MAX);
  field.SetAt(-1, "x");
  field.InsertAt(-2, "x");
  field.SetAtReal(-1, "x");
  field.SetAtValid(-1, "x");

  ASSERT_EQ(field.GetCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(field.GetAtLong(i), i + 1);
  EXPECT_EQ(field.IsModified(), 0);
  EXPECT_TRUE(log.Contains("GetAtStr : index 3 outside field Qty of 3 values"));
  EXPECT_TRUE(log.Contains("RemoveAt : 5 values from 1 outside field Qty of 3 values"));
  EXPECT_TRUE(log.Contains("SetAt : negative index -1 on field Qty"));
}

}  // namespace
