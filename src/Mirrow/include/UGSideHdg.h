// CUGSideHdg: the side heading of the grid engine, the heading columns (-1 next to the cell area,
// leftward) beside the body rows. It draws like the cell area, scrolls its pixels with the rows,
// repaints the titles of the old and new current row, and passes clicks to the cell types and
// the engine's side-heading notifications.
#pragma once

#include <memory>

#include "UGCell.h"
#include "UGDrawHint.h"
#include "platform/mfc.h"

class CUGCtrl;
class CUGGridInfo;

class CUGSideHdg : public CWnd {
  DECLARE_DYNAMIC(CUGSideHdg)

 public:
  CUGSideHdg();
  ~CUGSideHdg() override;

  void Update();
  void Moved();
  int GetSHColWidth(int col);
  int GetCellRect(int col, long row, RECT* rect);
  int GetCellRect(int* col, long* row, RECT* rect);
  int GetCellFromPoint(CPoint* point, int* col, long* row, RECT* rect);

  CUGCtrl* m_ctrl = nullptr;
  CUGGridInfo* m_GI = nullptr;
  CUGDrawHint m_drawHint;

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint pt) override;
  void OnLButtonUp(UINT flags, CPoint pt) override;
  void OnLButtonDblClk(UINT flags, CPoint pt) override;
  void OnRButtonDown(UINT flags, CPoint pt) override;
  void OnRButtonUp(UINT flags, CPoint pt) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void DrawCellsIntern(CDC* dc);

 private:
  void Press(int button, int updn, CPoint pt);

  std::unique_ptr<CUGCell> m_cell;
  long m_lastDrawnRow = 0;
};
