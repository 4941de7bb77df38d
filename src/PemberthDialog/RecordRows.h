// The record list that the binding dialog and the field picker show of a data source: for each
// input record, then each output record, a row "input record" or "output record" naming the
// record in its second column, and one row per field below it.
#pragma once

#include <utility>

#include "TreeListCtrl.h"

class CRecordInfo;
class IFeedwell;
class IField;

namespace pemberth {

// The library's image strip: 16-pixel images, magenta transparent.
inline constexpr UINT kImageStrip = 4037;
inline constexpr int kRecordImage = 1;
inline constexpr int kFieldImage = 2;

// The two texts of a field's row.
using FieldRowTexts = std::pair<CString, CString> (*)(const CRecordInfo& record, IField& field);

// Replaces the rows with the source's records and fields and shows the fields; a source without
// records (or none) leaves the list empty.
void FillRecordRows(CTreeListCtrl& list, IFeedwell* source, FieldRowTexts texts);
// The label of a record row, which is not a field.
bool IsRecordRow(const CString& label);
// Two left-aligned columns.
void AddColumns(CListCtrl& list, const char* first, int firstWidth, const char* second, int secondWidth);

}  // namespace pemberth
