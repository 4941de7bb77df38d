// CComboCtrlBase: what the form's combo controls share: an owner-drawn combo box that is a bindable
// control, whose item height follows the form's zoom, whose hit rectangle is its edit field,
// whose edit field takes the control's colours, and which holds the arrow keys while its list
// is dropped down.
#pragma once

#include <functional>
#include <string>

#include "CtrlBindableBase.h"
#include "platform/combobox.h"
#include "platform/gdiobject.h"

class CComboCtrlBase : public CComboBox, public CCtrlBindableBase {
 public:
  CComboCtrlBase();

  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
  void OnParentZoom(double factor) override;
  int NeedUpDownKey() override;
  void GetRectForHitTest(RECT* rect) override;
  void GetGrapRectForHitTest(RECT* rect) override;
  int setBackColor(const std::u16string& text) override;

 protected:
  BOOL OnEraseBkgnd(CDC* dc) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  // The item height at the form's zoom.
  int ZoomedItemHeight() const;
  // The edit field's height: the window's, or the item height before there is a window.
  int FieldHeight() const;
  // Logs a script call whose arguments did not parse; FALSE.
  BOOL ParseFailed();
  // GetKey and GetValue: the text of the item at the index argument (the selection when it is
  // missing or negative) as the script's result. Outside the items it logs "combobox <name>
  // index error [low limit]" or "[up limit]" and fails. `given` and `checked`, when set, trace
  // the index as the script passed it and once it is known not to be negative.
  struct ItemLookup {
    const char* name;
    int count;
    std::function<CString(int)> text;
    const char* given = nullptr;
    const char* checked = nullptr;
  };
  BOOL ReturnItemText(void* args, const char* format, void*& result, const ItemLookup& lookup);
  // The script surface both combos share: FindKey, GetKey, GetValue, GetCount and the selection,
  // Enter and focus events.
  template <class H>
  void AddKeyListSurface(H findKey, H getKey, H getValue, H getCount) {
    AddMethod("FindKey", "(strKey[, bNoSel])", "s|b", findKey, "fint key and locate");
    AddMethod("GetKey", "([nIdx])", "|i", getKey, "get combobox key");
    AddMethod("GetValue", "([nIdx])", "|i", getValue, "get combobox value");
    AddMethod("GetCount", "()", "", getCount, "get number of items");
    AddEvent("OnSelchange", "(self, nIdx, strKey)", "Invoked when selection is changed");
    AddEvent("OnEnter", "(self)", "Invoked when enter key is pressed");
    AddEvent("OnKillFocus", "(self)", "Invoked when it lose focus");
  }

  int m_nItemHeight = 16;
  CBrush m_brEdit;  // the edit field's background

 private:
  HBRUSH OnCtrlColorEdit(CDC* dc);
  void RemakeEditBrush();
};
