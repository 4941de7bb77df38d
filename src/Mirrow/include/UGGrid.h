// CUGGrid: the cell area of the grid engine. It owns no data: it shows the visible cells of the
// current sheet, each drawn by its cell type, repainting only the cells in its hint list; a
// scroll moves the pixels already shown and draws the uncovered strip. Mouse and key input turn
// into the engine's moves and notifications, offered first to the cell type of the cell.
#pragma once

#include <memory>

#include "UGCell.h"
#include "UGDrawHint.h"
#include "UGTips.h"
#include "platform/gdi.h"
#include "platform/mfc.h"

class CUGCtrl;
class CUGGridInfo;

class CUGGrid : public CWnd {
  DECLARE_DYNAMIC(CUGGrid)

 public:
  CUGGrid();
  ~CUGGrid() override;

  void RedrawCell(int col, long row);
  void RedrawRow(long row);
  void RedrawCol(int col);
  void RedrawRange(int startCol, long startRow, int endCol, long endRow);
  // Brings the window up to date after the view or the current cell moved.
  void Moved();
  void Update();
  // Paints the hinted cells at once; `rect` null: the hinted cells wherever they are.
  void PaintDrawHintsNow(const RECT* rect);
  void DrawCellsIntern(CDC* dc, CDC* buffer);
  int SetDoubleBufferMode(int mode);
  int GetDoubleBufferMode() const { return m_doubleBufferMode; }
  void TempDisableFocusRect() { m_bTempDisableFocusRect = 1; }
  CScrollBar* GetScrollBarCtrl(int bar) const override;
  // The cell tip's window; null until a tip was first wanted.
  HWND GetTipWindow() const { return m_tips.Window(); }

  CUGCtrl* m_ctrl = nullptr;
  CUGGridInfo* m_GI = nullptr;
  CUGDrawHint m_drawHint;

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnLButtonDown(UINT flags, CPoint pt) override;
  void OnLButtonUp(UINT flags, CPoint pt) override;
  void OnLButtonDblClk(UINT flags, CPoint pt) override;
  void OnRButtonDown(UINT flags, CPoint pt) override;
  void OnRButtonUp(UINT flags, CPoint pt) override;
  void OnMouseMove(UINT flags, CPoint pt) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint pt) override;
  void OnTimer(UINT_PTR id) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnKillFocus(CWnd* newWnd) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  UINT OnGetDlgCode() override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;

 private:
  // Paints the hinted cells through `dc` (and the off-screen bitmap in double-buffer mode).
  void PaintHinted(CDC* dc);
  void SetHintWindow();
  // The cell under `pt` and its rectangle; false, with -1, -1, off the cells.
  bool CellAt(CPoint pt, int* col, long* row, RECT* rect);
  void DragLoop(CPoint pt);
  void AddCurrentCellHint();
  int KeyStep();
  void MoveByKey(UINT key, int step);
  bool ForwardToEditor(UINT message, WPARAM wParam, LPARAM lParam);

  CUGTips m_tips;
  std::unique_ptr<CBitmap> m_bitmap;
  int m_doubleBufferMode = 0;
  std::unique_ptr<CUGCell> m_cell;
  int m_keyRepeatCount = 0;
  int m_hasFocus = 0;
  int m_cellTypeCapture = 0;
  int m_bTempDisableFocusRect = 0;
  int m_buttonDown = 0;
  int m_pressedCol = -1;
  long m_pressedRow = -1;
  CPoint m_dragPoint;
  // The sheet and row count for which the bottom last asked for more rows while it stayed in view.
  const CUGGridInfo* m_bottomAskedSheet = nullptr;
  long m_bottomAskedRows = -1;
};
