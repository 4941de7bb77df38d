/*
 * Flattens a data source's parse info into a two-level list: a level 0 row per record, a level 1
 * row per field, with field texts supplied by the caller's function.
 */
#include "RecordRows.h"

#include "Feedwell.h"
#include "Field.h"
#include "ParseInfo.h"
#include "RecordInfo.h"

namespace pemberth {

namespace {
constexpr const char* kInputRecord = "input record";
constexpr const char* kOutputRecord = "output record";
}  // namespace

void FillRecordRows(CTreeListCtrl& list, IFeedwell* source, FieldRowTexts texts) {
  // Emptied before the source is checked, so a null source or one without parse info leaves no old
  // rows.
  list.DeleteAllItems();
  CParseInfo* info = source ? source->GetParseInfo() : nullptr;
  if (!info) return;
  for (const auto& [label, records] : {std::pair{kInputRecord, &info->GetInput()}, std::pair{kOutputRecord, &info->GetOutput()}}) {
    for (INT_PTR r = 0; r < records->GetSize(); ++r) {
      CRecordInfo* record = (*records)[r];
      if (!record) continue;
      list.SetItemText(list.AddItem(label, kRecordImage, 0), 1, record->GetName());
      for (int f = 0; f < record->GetFieldCount(); ++f) {
        IField* field = record->GetField(f);
        if (!field) continue;
        const auto [first, second] = texts(*record, *field);
        list.SetItemText(list.AddItem(first, kFieldImage, 1), 1, second);
      }
    }
  }
  list.ExpandTopLevel();
}

// Compares text alone, so a field row whose first text equals either label also counts as a record
// row.
bool IsRecordRow(const CString& label) { return label == kInputRecord || label == kOutputRecord; }

void AddColumns(CListCtrl& list, const char* first, int firstWidth, const char* second, int secondWidth) {
  list.InsertColumn(0, first, LVCFMT_LEFT, firstWidth);
  list.InsertColumn(1, second, LVCFMT_LEFT, secondWidth);
}

}  // namespace pemberth
