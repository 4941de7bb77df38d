// CUGSideHdg: the side heading of the grid engine, the heading columns (-1 next to the cell area,
// leftward) beside the body rows. It draws like the cell area, scrolls its pixels with the rows,
// repaints the titles of the old and new current row, and passes clicks to the cell types and
// the engine's side-heading notifications. Dragging a side column's right edge sizes that column
// and the side heading; dragging a row's bottom edge sizes the row (every row while rows are of
// one height).
#pragma once

#include <memory>

#include "UGCell.h"
#include "UGDrawHint.h"
#include "UGTips.h"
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
  void OnMouseMove(UINT flags, CPoint pt) override;
  void OnLButtonDown(UINT flags, CPoint pt) override;
  void OnLButtonUp(UINT flags, CPoint pt) override;
  void OnLButtonDblClk(UINT flags, CPoint pt) override;
  void OnRButtonDown(UINT flags, CPoint pt) override;
  void OnRButtonUp(UINT flags, CPoint pt) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DrawCellsIntern(CDC* dc);
  void CheckForUserResize(CPoint* point);

 private:
  // A heading cell gets a click: the cell type's OnLClicked or OnRClicked, then the engine.
  void Press(int button, int typeButton, int updn, CPoint pt);
  bool SideColumnEdgeAt(CPoint point);
  bool RowEdgeAt(CPoint point);
  void SizeTo(CPoint point);
  void FinishSizing();
  void MoveMarker(int y);

  std::unique_ptr<CUGCell> m_cell;
  CUGTips m_tips;
  long m_lastDrawnRow = 0;
  int m_sizing = 0;
  int m_canSize = 0;
  int m_sizingKind = 0;  // 0 a side column's width, 1 a row's height
  long m_sizingIndex = 0;
  int m_startSize = 0;
  int m_startPos = 0;
  int m_startSideWidth = 0;
  int m_uniformDivisor = 0;
  RECT m_dropMarker{-1, -1, -1, -1};
};
