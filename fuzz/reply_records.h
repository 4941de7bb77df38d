// The output records the reply targets parse into, and the checks every parse must pass: all
// fields of a record hold the same number of values (row replies), and a refused reply changes
// nothing.
#pragma once

#include <string>
#include <vector>

#include "FeedwellImpl.h"
#include "Field.h"
#include "FuzzSupport.h"
#include "RecordInfo.h"

namespace fuzz {

// "DS": a single record Quote (Code, Name of 10 bytes, Price) and an array record Ticks (Time of
// 6 bytes, a constant Kind, Price), each starting with one row so that appends show.
struct ReplyRecords {
  CFeedwellImpl ds;
  std::vector<CRecordInfo*> records;

  ReplyRecords() {
    ds.SetName("DS");
    CRecordInfo* quote = ds.AddRecord("Quote", 1, TRUE);
    ds.AddField(quote, "Code", FIELD_STRING)->SetFieldLength(6);
    ds.AddField(quote, "Name", FIELD_STRING)->SetFieldLength(10);
    ds.AddField(quote, "Price", FIELD_LONG)->SetFieldLength(8);
    CRecordInfo* ticks = ds.AddRecord("Ticks", 0, TRUE);
    ds.AddField(ticks, "Time", FIELD_STRING)->SetFieldLength(6);
    ds.AddField(ticks, "Kind", FIELD_CONST_LONG)->SetFieldLength(2);
    ds.AddField(ticks, "Price", FIELD_DOUBLE)->SetFieldLength(8);
    records = {quote, ticks};
    for (CRecordInfo* record : records)
      for (int f = 0; f < record->GetFieldCount(); ++f) record->GetField(f)->Add("1");
  }

  std::vector<std::vector<std::string>> Snapshot() {
    std::vector<std::vector<std::string>> values;
    for (CRecordInfo* record : records)
      for (int f = 0; f < record->GetFieldCount(); ++f) {
        IField* field = record->GetField(f);
        std::vector<std::string>& column = values.emplace_back();
        for (int i = 0; i < field->GetCount(); ++i) column.emplace_back(field->GetAtStr(i));
      }
    return values;
  }

  void CheckEqualLengths() {
    for (CRecordInfo* record : records)
      for (int f = 1; f < record->GetFieldCount(); ++f)
        if (record->GetField(f)->GetCount() != record->GetField(0)->GetCount())
          Finding("the fields of a record hold different numbers of values");
  }
};

// Parses and checks; `parse` gives the parser's answer. Column replies (each field its own
// array) may leave fields of one record at different lengths.
template <class Parse>
void CheckReply(Parse parse, bool rowsOfEqualLength = true) {
  ReplyRecords r;
  const auto before = r.Snapshot();
  const int accepted = parse(r.ds);
  if (rowsOfEqualLength) r.CheckEqualLengths();
  if (!accepted && r.Snapshot() != before) Finding("a refused reply changed the records");
}

}  // namespace fuzz
