// Sorting a record: the rows of every field of the record move together, ordered by one field.
#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "FeedwellImpl.h"
#include "RecordInfo.h"

namespace {

bool IsNumeric(int type) {
  return (type >= FIELD_LONG && type <= FIELD_DOUBLE) || (type >= FIELD_CONST_LONG && type <= FIELD_CONST_DOUBLE);
}

}  // namespace

// Finds the field's record and its index by comparing pointers, then leaves the sorting to the
// overload below. A field of another source, or one without a record, gives FALSE and moves
// nothing.
BOOL CFeedwellImpl::SortRecord(IField* field, int ascending) {
  if (!field || field->GetFeedwell() != static_cast<IFeedwell*>(this)) return FALSE;
  CRecordInfo* record = field->GetRecordInfo();
  if (!record) return FALSE;
  for (int f = 0; f < record->GetFieldCount(); ++f)
    if (record->GetField(f) == field) return SortRecord(record, f, ascending);
  return FALSE;
}

BOOL CFeedwellImpl::SortRecord(CRecordInfo* record, int fieldIndex, int ascending) {
  IField* key = record ? record->GetField(fieldIndex) : nullptr;
  if (!key) return FALSE;
  const int rows = static_cast<int>(key->GetCount());
  std::vector<int> order(rows);
  // After the sort, order[r] is the old row that belongs at row r: keys 30, 10, 20 ascending give
  // 1, 2, 0.
  std::iota(order.begin(), order.end(), 0);
  // Numeric keys are compared as doubles, so 9 comes before 10; as text "10" would come first.
  if (IsNumeric(key->GetType())) {
    std::vector<double> values(rows);
    for (int r = 0; r < rows; ++r) values[r] = key->GetAtDouble(r);
    // Rows with equal keys keep their order in both directions, because descending swaps the
    // operands instead of reversing the result.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return ascending ? values[a] < values[b] : values[b] < values[a]; });
  } else {
    std::vector<std::string> values(rows);
    for (int r = 0; r < rows; ++r) values[r] = key->GetAtStr(r);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return ascending ? values[a] < values[b] : values[b] < values[a]; });
  }
  for (int f = 0; f < record->GetFieldCount(); ++f) {
    IField* field = record->GetField(f);
    // A field shorter than the key grows first, so that order[r] is a row it has.
    if (field->GetCount() < rows) field->SetCount(rows);
    // All values are read out before the first is written; writing in place would overwrite rows
    // still to be moved.
    std::vector<std::string> values(rows);
    for (int r = 0; r < rows; ++r) values[r] = field->GetAtStr(order[r]);
    for (int r = 0; r < rows; ++r) field->SetAt(r, values[r].c_str());
  }
  SetIsNeedFullUpdate(1);
  UpdateField();
  return TRUE;
}
