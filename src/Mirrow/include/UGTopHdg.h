// CUGTopHdg: the top heading of the grid engine, the heading rows (-1 next to the cell area,
// upward) above the body columns. It draws its cells like the cell area, each by its cell type,
// passes clicks on heading cells to the cell types and the engine's heading notifications, lets
// the user size a column by dragging its right edge (fit it by a double click there; an edge
// dragged past the column's left edge hides the column, and the same edge pulls it open again)
// and, with column swapping on, drag a column to a new place, scrolling the view at the edges.
#pragma once

#include <memory>

#include "UGCell.h"
#include "UGDrawHint.h"
#include "UGTips.h"
#include "platform/mfc.h"

class CUGCtrl;
class CUGGridInfo;

class CUGTopHdg : public CWnd {
  DECLARE_DYNAMIC(CUGTopHdg)

 public:
  CUGTopHdg();
  ~CUGTopHdg() override;

  virtual void Update();
  virtual void Moved();
  // 0 with the heading cell under the point and its rectangle; 1 (col and row -1) off the cells.
  int GetCellFromPoint(CPoint* point, int* col, int* row, RECT* rect);
  int GetTHRowHeight(int row);
  int GetCellRect(int col, long row, RECT* rect);
  int GetCellRect(int* col, long* row, RECT* rect);

  CUGCtrl* m_ctrl = nullptr;
  CUGGridInfo* m_GI = nullptr;
  CUGDrawHint m_drawHint;
  int m_swapStartCol = -1;
  int m_swapEndCol = -1;

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override { return TRUE; }
  void OnMouseMove(UINT flags, CPoint pt) override;
  void OnLButtonDown(UINT flags, CPoint pt) override;
  void OnLButtonUp(UINT flags, CPoint pt) override;
  void OnLButtonDblClk(UINT flags, CPoint pt) override;
  void OnRButtonDown(UINT flags, CPoint pt) override;
  void OnRButtonUp(UINT flags, CPoint pt) override;
  void OnTimer(UINT_PTR id) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The rows this heading shows: the top heading's -count .. -1, the tail's 0 .. count - 1.
  virtual long FirstRow() const;
  virtual long EndRow() const;
  virtual int RowHeight(long row);
  virtual int Tail() const { return 0; }
  virtual int Section() const { return UG_TOPHEADING; }
  virtual void Clicked(int button, int col, long row, int updn, RECT* rect, POINT* point, int processed);
  virtual void DoubleClicked(int col, long row, RECT* rect, POINT* point, int processed);
  void DrawCellsIntern(CDC* dc);
  // Arms column sizing when the pointer rests on a column's right edge.
  void CheckForUserResize(CPoint* point);

 private:
  // The column whose right edge is within 3 pixels of x (display order), or -1.
  int EdgeAt(int x, int* edge);
  void SizeTo(int x);
  void FinishSizing();
  void DragColumn(CPoint pt);
  void FinishSwap();
  void ResetSwap();
  void MoveMarker(int x, int width);

  std::unique_ptr<CUGCell> m_cell;
  CUGTips m_tips;
  int m_sizing = 0;
  int m_canSize = 0;
  int m_sizingCol = -1;
  int m_startWidth = 0;
  int m_startX = 0;
  int m_scrollStep = 0;  // -1 or 1 while a dragged column scrolls the view
  RECT m_dropMarker{-1, -1, -1, -1};
};
