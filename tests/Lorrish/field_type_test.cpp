// The script object of a field: its surface, index access, list methods, real-time writes and a
// dump that never shows a secret.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Field.h"
#include "FieldType.h"
#include "RecordInfo.h"
#include "lorrish_test_util.h"

namespace {

class FieldTypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    field.SetFieldName("Price");
    for (const char* value : {"1", "2.5", "abc"}) field.Add(value);
    owned = std::make_unique<CFieldType>(&field, &script);
  }
  int Call(int (CFieldType::*method)(void*, const char*, void*&), std::vector<std::string> args,
           const char* format) {
    script.args = std::move(args);
    void* result = nullptr;
    return (object().*method)(nullptr, format, result);
  }

  CFieldType& object() { return *owned; }

  CField field;
  FakeScript script;
  std::unique_ptr<CFieldType> owned;
};

TEST_F(FieldTypeTest, DeclaresItsScriptSurface) {
  EXPECT_EQ(object().GetClassName(), "Feedwell.Field.1");
  EXPECT_EQ(object().GetClassID(), "{0B8D5D34-C617-49ae-B14E-9101CE841B12}");
  EXPECT_EQ(object().GetTag(), "field");
  EXPECT_EQ(object().GetName(), "Price");
  CTypeInfo* count = object().GetTypeInfo("Count");
  ASSERT_NE(count, nullptr);
  EXPECT_TRUE(count->IsReadOnly());
  EXPECT_EQ(count->GetEditor(), EDITOR_READONLY);
  EXPECT_EQ(count->GetPropText(&object()), "3");
  const struct {
    const char* name;
    const char* signature;
    const char* format;
  } methods[] = {{"Add", "(value)", "s"},      {"InsertAt", "(idx, value)", "is"}, {"RemoveAt", "(idx, count)", "i|i"},
                 {"RemoveAll", "()", ""},      {"Sum", "()", ""},                   {"Dump", "()", ""}};
  for (const auto& m : methods) {
    CTypeInfo* entry = object().GetTypeInfo(m.name);
    ASSERT_NE(entry, nullptr) << m.name;
    EXPECT_TRUE(entry->IsMethod()) << m.name;
    EXPECT_EQ(entry->GetSignature(), m.signature) << m.name;
    EXPECT_EQ(entry->GetFormat(), m.format) << m.name;
  }
}

TEST_F(FieldTypeTest, IndexAccessChecksReadsAndGrowsOnWrites) {
  LogCapture log;
  CString text;
  EXPECT_EQ(object().ArrGetItem(1, text), 1);
  EXPECT_EQ(text, "2.5");
  EXPECT_EQ(object().ArrGetItem(3, text), 0);
  EXPECT_TRUE(log.Contains("Invalid index"));
  CString value = "x";
  EXPECT_EQ(object().ArrSetItem(-1, value), 0);
  EXPECT_EQ(object().ArrSetItem(5, value), 1);
  EXPECT_EQ(field.GetCount(), 6);
  EXPECT_STREQ(field.GetAtStr(5), "x");
  EXPECT_EQ(field.IsRealTimeChanged(5), 0);  // no real-time source: a plain write
  EXPECT_TRUE(log.Contains("FieldType"));
}

TEST_F(FieldTypeTest, WritesThroughARealTimeSourceCountAsPushes) {
  FakeFeedwell source("DS");
  source.livetick = 1;
  field.SetFeedwell(&source);
  CString value = "9";
  EXPECT_EQ(object().ArrSetItem(0, value), 1);
  EXPECT_EQ(field.IsRealTimeChanged(0), 1);
  CString same = "2.5";
  EXPECT_EQ(object().ArrSetItem(1, same), 1);
  EXPECT_EQ(field.IsRealTimeChanged(1), 0);  // an equal text is no push
}

TEST_F(FieldTypeTest, ListMethodsEditTheField) {
  LogCapture log;
  EXPECT_EQ(Call(&CFieldType::fnAdd, {"4"}, "s"), 1);
  EXPECT_EQ(Call(&CFieldType::fnInsertAt, {"0", "0"}, "is"), 1);
  ASSERT_EQ(field.GetCount(), 5);
  EXPECT_STREQ(field.GetAtStr(0), "0");
  EXPECT_STREQ(field.GetAtStr(4), "4");

  EXPECT_EQ(Call(&CFieldType::fnRemoveAt, {"1"}, "i|i"), 1);  // count defaults to 1
  EXPECT_EQ(field.GetCount(), 4);
  EXPECT_STREQ(field.GetAtStr(1), "2.5");
  EXPECT_EQ(Call(&CFieldType::fnRemoveAt, {"1", "5"}, "i|i"), 1);
  EXPECT_EQ(field.GetCount(), 4);
  EXPECT_TRUE(log.Contains("Invalid field Index "));

  EXPECT_EQ(Call(&CFieldType::fnRemoveAt, {"one"}, "i|i"), 0);
  EXPECT_EQ(Call(&CFieldType::fnInsertAt, {"0"}, "is"), 0);
  EXPECT_TRUE(log.Contains("Argument Parsing Error"));

  EXPECT_EQ(Call(&CFieldType::fnRemoveAll, {}, ""), 1);
  EXPECT_EQ(field.GetCount(), 0);
}

TEST_F(FieldTypeTest, SumReadsEachValueAsANumber) {
  EXPECT_EQ(Call(&CFieldType::fnSum, {}, ""), 1);
  EXPECT_DOUBLE_EQ(script.lastDouble, 3.5);
  field.RemoveAll();
  EXPECT_EQ(Call(&CFieldType::fnSum, {}, ""), 1);
  EXPECT_DOUBLE_EQ(script.lastDouble, 0);
}

TEST_F(FieldTypeTest, DumpListsValuesAndMasksSecrets) {
  FakeFeedwell source("DS");
  CRecordInfo record("Rec", 0, &source);
  field.SetFeedwell(&source);
  field.SetRecordInfo(&record);
  {
    LogCapture log;
    void* result = nullptr;
    EXPECT_EQ(object().fnDump(nullptr, "", result), 1);
    EXPECT_EQ(script.lastString, "[0] : [1]\n[1] : [2.5]\n[2] : [abc]\n");
    EXPECT_EQ(script.delivered, 1);  // the base's answer was given back
    EXPECT_TRUE(log.Contains("Field Name : DS.Rec.Price"));
    EXPECT_TRUE(log.Contains("    [1] : [2.5]"));
  }
  field.SetAt(1, "hunter2");
  field.SetSecret(1);
  LogCapture log;
  void* result = nullptr;
  EXPECT_EQ(object().fnDump(nullptr, "", result), 1);
  EXPECT_EQ(script.lastString, "[0] : [********]\n[1] : [********]\n[2] : [********]\n");
  EXPECT_FALSE(log.Contains("hunter2"));
  EXPECT_TRUE(log.Contains("    [1] : [********]"));
}

TEST(FieldTypeWithoutField, FailsQuietly) {
  FakeScript script;
  CFieldType object(nullptr, &script);
  CString text = "x";
  EXPECT_EQ(object.ArrGetItem(0, text), 0);
  EXPECT_EQ(object.ArrSetItem(0, text), 0);
  std::u16string count;
  EXPECT_EQ(object.getCount(count), 0);
  void* result = nullptr;
  EXPECT_EQ(object.fnSum(nullptr, "", result), 0);
  EXPECT_EQ(object.fnRemoveAll(nullptr, "", result), 0);
}

}  // namespace
