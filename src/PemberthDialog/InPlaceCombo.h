// CInPlaceCombo: the drop-down list a record tree opens over a cell whose editor kind is the
// drop-down. It ends when it loses the focus (Enter, Escape, the list closed, a click
// elsewhere): it reports the chosen text to the tree as an end-of-label-edit (no text after
// Escape), posts the cell-changed message to the tree and closes itself.
#pragma once

#include <vector>

#include "platform/combobox.h"

class CInPlaceCombo : public CComboBox {
 public:
  CInPlaceCombo(int row, int column, const std::vector<CString>& choices);

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnKillFocus(CWnd* newWnd) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void PostNcDestroy() override { delete this; }

 private:
  void ReturnFocusToList();

  int m_nRow;
  int m_nColumn;
  std::vector<CString> m_choices;
  BOOL m_bESC = FALSE;
  BOOL m_bEnded = FALSE;
};
