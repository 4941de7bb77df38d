// CUGLstBox: the list the drop-list cell type drops below its cell. It holds the mouse while it
// is up; Enter or a click on an item chooses it (the cell type is told 102 with the index and
// 101 with the text, and the text becomes the cell's when 101 is answered non-zero, then 103),
// Escape, a click elsewhere or losing the focus closes it without a choice. The cell type's
// column and row become -1 after a choice and -2 after a close without one.
#pragma once

#include "platform/listbox.h"

class CUGCtrl;
class CUGCellType;

class CUGLstBox : public CListBox {
  DECLARE_DYNAMIC(CUGLstBox)

 public:
  // Chooses the current item, as Enter does.
  void Select();

  CUGCtrl* m_ctrl = nullptr;
  CUGCellType* m_cellType = nullptr;
  int m_cellTypeId = -1;
  int* m_col = nullptr;
  long* m_row = nullptr;
  int m_HasFocus = 0;
  int m_selected = 0;

 protected:
  void OnSetFocus(CWnd* oldWnd) override;
  void OnKillFocus(CWnd* newWnd) override;
  void OnLButtonDown(UINT flags, CPoint pt) override;
  void OnLButtonUp(UINT flags, CPoint pt) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message) override;
  UINT OnGetDlgCode() override;

 private:
  void Close();
};
