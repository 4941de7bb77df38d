// CBindingDlg ("Pemberth.Binding.1"): binds the bindable items of one control to fields of a data
// source. The control's items are listed on the left; the records of the chosen data source and
// their fields on the right, from where fields are dragged onto the items. The control changes
// only on OK, through its IBindable.
//
// Values set before the run: pointers "BINDABLE" (IBindable*), "STRINGS" (CStringArray* of the
// item names, in the order shown), "FEEDWELL" (IFeedwell*, optional: else the form's first data
// source) and "FORMCTRL" (IFormCtrl*, optional: without it only the given source is offered).
#pragma once

#include "DragDrop.h"
#include "ThessalDialog/ComDialogBase.h"
#include "TreeListCtrl.h"
#include "platform/array.h"
#include "platform/combobox.h"

class IBindable;
class IFeedwell;
class IFormCtrl;

class CBindingDlg : public CComDialogBase {
 public:
  explicit CBindingDlg(CWnd* parent);

  int SetValuePtr(const char* name, void* value) override;
  // Always empty: the bindings are applied to the control on OK.
  int GetValueString(const char* name, CString& value) override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  // Names the form's data sources (or the given one) in the combo; false when there is no
  // data source at all.
  bool FillSources();
  void FillBindables();
  void FillRecords();
  // Drags the field of the record-list row at the position by its full name.
  void BeginDrag(const NMLISTVIEW& drag);
  void OnSourceChanged();

  IBindable* m_pBindable = nullptr;
  IFeedwell* m_pFeedwell = nullptr;
  CStringArray* m_pStrings = nullptr;
  IFormCtrl* m_pFormCtrl = nullptr;

  CTreeListCtrl m_bindList;
  CTreeListCtrl m_recordList;
  CComboBox m_sourceCombo;
  CDropTarget m_dropTarget;
};
