// Data sources and a bindable control for the designer dialogs' tests: "Quote" with an input
// record InRec (Code, a null entry, Count) and an output record Out (Bid, Ask, Vol), and "Other"
// with one output record R (X); the control has the items Bid, Ask and Vol.
#pragma once

#include <string>
#include <vector>

#include "CtrlBindableBase.h"
#include "FeedwellImpl.h"
#include "Field.h"
#include "FieldType.h"
#include "RecordInfo.h"
#include "TreeListCtrl.h"
#include "platform/display.h"
#include "platform/listview.h"

namespace pemberth_test {

struct QuoteSources {
  CFeedwellImpl quote;
  CFeedwellImpl other;
  CRecordInfo* in = nullptr;
  CRecordInfo* out = nullptr;

  QuoteSources() {
    quote.SetName("Quote");
    in = quote.AddRecord("InRec", 1, FALSE);
    Field(in, "Code", "code");
    in->AddField(nullptr);
    Field(in, "Count", "count");
    out = quote.AddRecord("Out", 0, TRUE);
    for (const char* name : {"Bid", "Ask", "Vol"}) Field(out, name, name);
    other.SetName("Other");
    CRecordInfo* r = other.AddRecord("R", 0, TRUE);
    other.AddField(r, "X", FIELD_STRING)->SetBindingName("X");
  }
  void Field(CRecordInfo* record, const char* name, const char* binding) {
    quote.AddField(record, name, FIELD_STRING)->SetBindingName(binding);
  }
};

class QuoteBoard : public CCtrlBindableBase {
 public:
  QuoteBoard() {
    for (const char* item : {"Bid", "Ask", "Vol"}) AddBindable(item, 0);
  }
};

// The tree list behind a dialog item.
inline CTreeListCtrl& TreeList(HWND dialog, int id) {
  return *static_cast<CTreeListCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, id)));
}

// The list's rows as shown: "text0|text1" each.
inline std::vector<std::string> ShownRows(const CTreeListCtrl& list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list.GetItemCount(); ++i)
    rows.push_back(list.GetItemText(i, 0).str() + "|" + list.GetItemText(i, 1).str());
  return rows;
}

// The centre of the shown item whose first text is `label`; fails the test when none is.
inline CPoint ItemCentre(const CTreeListCtrl& list, const char* label) {
  for (int i = 0; i < list.GetItemCount(); ++i) {
    if (list.GetItemText(i, 0) != label) continue;
    CRect rect;
    list.GetItemRect(i, &rect, LVIR_LABEL);
    return rect.CenterPoint();
  }
  ADD_FAILURE() << label << " is not shown";
  return CPoint(0, 0);
}

// The mouse pressed on one list item, moved onto another window's point and let go there.
inline void DragItem(const CTreeListCtrl& from, const char* label, HWND to, CPoint at) {
  const CPoint start = ItemCentre(from, label);
  orvex::display::MouseMove(from.m_hWnd, start.x, start.y);
  orvex::display::MouseButton(from.m_hWnd, start.x, start.y, 1, true);
  orvex::display::MouseMove(from.m_hWnd, start.x + 12, start.y + 2);
  orvex::display::MouseMove(to, at.x, at.y);
  orvex::display::MouseButton(to, at.x, at.y, 1, false);
  orvex::display::PumpUntilIdle();
}

}  // namespace pemberth_test
