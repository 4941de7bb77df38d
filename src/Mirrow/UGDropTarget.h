// CUGDropTarget: the grid's drop target on its cell area. The engine's OnDragEnter, OnDragOver
// and OnDragDrop decide; text dropped where OnDragDrop agrees is pasted from the cell under the
// drop, as tab- and line-separated cells. Near an edge of the cell area the view scrolls toward
// it while the drag goes on.
#pragma once

#include "DragDrop.h"

class CUGCtrl;

class CUGDropTarget : public CDropTarget {
 public:
  explicit CUGDropTarget(CUGCtrl* ctrl) : m_ctrl(ctrl) {}

  DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  BOOL OnDrop(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  // Scrolls the view one column or row toward an edge the point is near; always no effect.
  DROPEFFECT OnDragScroll(CWnd* window, DWORD keyState, CPoint point);

 private:
  CUGCtrl* m_ctrl;
};
