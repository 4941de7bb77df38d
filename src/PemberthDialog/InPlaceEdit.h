// CInPlaceEdit: the one-line edit opened over one cell of a list to change its text. It ends when
// it loses the focus (Enter, Escape, a click elsewhere, Up or Down): it tells the list's parent
// with the end-of-label-edit notification (no text after Escape), posts kCellChanged to the list
// when the text changed, and deletes itself with its window.
#pragma once

#include "platform/edit.h"

class CInPlaceEdit : public CEdit {
 public:
  // Posted to the list with the row and the column when the edit's final text differs from the
  // text it opened with.
  static constexpr UINT kCellChanged = 30100;

  CInPlaceEdit(int row, int column, const char* initialText);

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnKillFocus(CWnd* newWnd) override;
  void PostNcDestroy() override;

 private:
  // Widens the edit to its text, up to the right edge of the list.
  void FitText();

  int m_nRow;
  int m_nColumn;
  CString m_strInitText;
  BOOL m_bESC = FALSE;
};
