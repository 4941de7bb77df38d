/*
 * Paints a grid's cell area and turns its keyboard, mouse, wheel and focus messages into calls on
 * m_ctrl. Repaint requests collect cell ranges in m_drawHint; Moved, OnPaint and PaintDrawHintsNow
 * lead them to DrawCellsIntern, which draws the hinted cells in view and clears the hints. Each
 * pass also records m_rightCol and m_bottomRow, which scrolling and dragging rely on afterwards.
 * Key and click handlers ask the cell's type first and then tell m_ctrl whether it processed the
 * event. The input handlers use m_ctrl and m_GI unchecked, so both must be set before input
 * arrives.
 */
#include "UGGrid.h"
#include "UGXPThemes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "CellType.h"
#include "UGCtrl.h"
#include "UGCellPaint.h"
#include "UGSideHdg.h"
#include "platform/scrollbar.h"

IMPLEMENT_DYNAMIC(CUGGrid, CWnd)

namespace {

constexpr UINT_PTR kDragScrollTimer = 0x5547;  // auto-scroll while the left button is held outside
// In milliseconds, so a drag held outside scrolls about 25 times a second at most, unless DragLoop
// picks a ballistic pause.
constexpr UINT kDragScrollInterval = 40;

// A device context on the window, released when it goes.
class WindowDC {
 public:
  // GetDC can fail, in which case get() returns null; callers test it before drawing.
  explicit WindowDC(CWnd* wnd) : m_wnd(wnd), m_dc(wnd->GetDC()) {}
  ~WindowDC() {
    if (m_dc) m_wnd->ReleaseDC(m_dc);
  }
  CDC* get() const { return m_dc; }

 private:
  CWnd* m_wnd;
  CDC* m_dc;
};

// The off-screen bitmap selected into a memory DC for one drawing pass.
class BufferDC {
 public:
  // Without a bitmap or a compatible DC the object stays not ready and get() returns null, which
  // makes DrawCellsIntern draw straight to the screen.
  BufferDC(CDC* screen, CBitmap* bitmap) {
    if (!bitmap || !m_dc.CreateCompatibleDC(screen)) return;
    m_old = m_dc.SelectObject(bitmap);
    m_ready = true;
  }
  ~BufferDC() {
    // Puts the former bitmap back, so that ours is free to be selected into another DC on the next
    // pass.
    if (m_ready && m_old) m_dc.SelectObject(m_old);
  }
  CDC* get() { return m_ready ? &m_dc : nullptr; }

 private:
  CDC m_dc;
  CBitmap* m_old = nullptr;
  bool m_ready = false;
};

// Callback handed to ReadCell. It returns false for a cell outside any join; otherwise it fills
// the rectangle from the cell as passed in, and only then replaces the position with the join's
// start.
bool JoinedBlock(CUGCtrl* ctrl, void*, int* col, long* row, RECT* rect) {
  int c = *col;
  long r = *row;
  if (ctrl->GetJoinStartCell(&c, &r) != 0) return false;
  ctrl->GetCellRect(*col, *row, rect);
  *col = c;
  *row = r;
  return true;
}

// Right and bottom edges are exclusive, so a cell that begins at x 50 does not overlap one whose
// right is 50.
bool Overlaps(const RECT& a, const RECT& b) { return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom; }

}  // namespace

CUGGrid::CUGGrid() : m_cell(std::make_unique<CUGCell>()) {}

CUGGrid::~CUGGrid() = default;

BOOL CUGGrid::PreCreateWindow(CREATESTRUCT& cs) {
  // Clipping children keeps cell painting from running over child windows placed on the grid, and
  // clipping siblings does the same for overlapping neighbours.
  cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  return CWnd::PreCreateWindow(cs);
}

CScrollBar* CUGGrid::GetScrollBarCtrl(int bar) const {
  return m_ctrl ? m_ctrl->GetScrollBarCtrl(bar ? SB_VERT : SB_HORZ) : nullptr;
}

// ---- repaint requests ----------------------------------------------------------------------------

void CUGGrid::RedrawCell(int col, long row) {
  // Paints before returning, through Moved, rather than waiting for a paint message. With no
  // window, or with paint mode 0, Moved discards the hint and nothing is drawn later for it.
  m_drawHint.AddHint(col, row);
  Moved();
}

void CUGGrid::RedrawRow(long row) {
  m_drawHint.AddHint(0, row, m_GI->m_numberCols - 1, row);
  Moved();
}

void CUGGrid::RedrawCol(int col) {
  m_drawHint.AddHint(col, 0, col, m_GI->m_numberRows - 1);
  Moved();
}

void CUGGrid::RedrawRange(int startCol, long startRow, int endCol, long endRow) {
  m_drawHint.AddHint(startCol, startRow, endCol, endRow);
  Moved();
}

void CUGGrid::Update() {
  Invalidate(TRUE);
  UpdateWindow();
}

void CUGGrid::AddCurrentCellHint() {
  // With row highlighting, a change of focus or current cell affects the look of the whole row, so
  // the hint covers all its columns.
  if (m_GI->m_highlightRowFlag)
    m_drawHint.AddHint(0, m_GI->m_currentRow, m_GI->m_numberCols, m_GI->m_currentRow);
  else
    m_drawHint.AddHint(m_GI->m_currentCol, m_GI->m_currentRow);
}

// Returns 0 on success. When the bitmap cannot be made it returns 1 and switches back to direct
// drawing. Before the window exists the mode is only remembered, and OnSize makes the bitmap
// later.
int CUGGrid::SetDoubleBufferMode(int mode) {
  m_bitmap.reset();
  m_doubleBufferMode = mode ? 1 : 0;
  if (!m_doubleBufferMode || !m_hWnd) return 0;
  CRect client;
  GetClientRect(&client);
  WindowDC screen(this);
  auto bitmap = std::make_unique<CBitmap>();
  // A window without a client area still asks for a bitmap of at least 1 by 1 pixel.
  if (!screen.get() ||
      !bitmap->CreateCompatibleBitmap(screen.get(), std::max(1, client.Width()), std::max(1, client.Height()))) {
    m_doubleBufferMode = 0;
    return 1;
  }
  m_bitmap = std::move(bitmap);
  return 0;
}

void CUGGrid::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // The bitmap has the size of the client area, so every size change replaces it.
  if (m_doubleBufferMode) SetDoubleBufferMode(1);
}

// Reports the background as erased without touching it. DrawCellsIntern fills the areas beyond the
// cells itself, and skipping the erase avoids flicker.
BOOL CUGGrid::OnEraseBkgnd(CDC*) { return TRUE; }

// ---- painting ----------------------------------------------------------------------------------------

void CUGGrid::OnPaint() {
  PAINTSTRUCT ps;
  CDC* dc = BeginPaint(&ps);
  // Even when nothing may be drawn, BeginPaint and EndPaint run as a pair; they validate the
  // update region, without which Windows would keep sending paint messages.
  if (!dc || !m_GI || m_GI->m_paintMode == 0) {
    if (dc) EndPaint(&ps);
    return;
  }
  const RECT& update = ps.rcPaint;
  if (update.left || update.top || update.right || update.bottom) {
    int startCol = 0, endCol = m_GI->m_numberCols;
    long startRow = 0, endRow = m_GI->m_numberRows;
    int col = 0;
    long row = 0;
    // The corners of the update rectangle are turned into a cell range. A corner that hits no cell
    // leaves that end at the grid's limit, so the range errs towards drawing too much.
    if (m_ctrl->GetCellFromPoint(update.left, update.top, &col, &row) == 0) {
      startCol = col;
      startRow = row;
    }
    // Right and bottom are exclusive in a RECT, hence the last pixel inside is looked up.
    if (m_ctrl->GetCellFromPoint(update.right - 1, update.bottom - 1, &col, &row) == 0) {
      endCol = col;
      endRow = row;
      CUGCell end;
      int isStart = 0, joinCol = 0;
      long joinRow = 0;
      if (m_ctrl->GetCell(col, row, &end) == 0 && end.GetJoinInfo(&isStart, &joinCol, &joinRow) == 0 && !isStart) {
        endCol += joinCol;
        endRow += joinRow;
      }
    }
    // Locked columns and rows lie left of and above the scrolled ones.
    if (m_GI->m_numLockCols > 0) startCol = std::min(startCol, 0);
    if (m_GI->m_numLockRows > 0) startRow = std::min(startRow, 0L);
    m_drawHint.AddHint(startCol, startRow, endCol, endRow);
    const bool currentInside = m_GI->m_currentCol >= startCol && m_GI->m_currentCol <= endCol &&
                               m_GI->m_currentRow >= startRow && m_GI->m_currentRow <= endRow;
    // DrawCellsIntern learns the focus rectangle only from cells it draws, so the current cell
    // takes part even when it lies outside the update area.
    if (!currentInside) AddCurrentCellHint();
  } else {
    m_drawHint.AddHint(0, 0, m_GI->m_numberCols, m_GI->m_numberRows);
  }
  PaintHinted(dc);
  EndPaint(&ps);
}

void CUGGrid::PaintHinted(CDC* dc) {
  if (m_doubleBufferMode && m_bitmap) {
    BufferDC buffer(dc, m_bitmap.get());
    DrawCellsIntern(dc, buffer.get());
  } else {
    DrawCellsIntern(dc, nullptr);
  }
  m_drawHint.ClearHints();
}

// Draws the hinted cells at once, clipped to one rectangle: the caller's if given, otherwise the
// bounds of the visible hinted cells. The hints are gone on return, drawn or not.
void CUGGrid::PaintDrawHintsNow(const RECT* rect) {
  if (!m_hWnd || !m_GI || m_GI->m_paintMode == 0) {
    m_drawHint.ClearHints();
    return;
  }
  // Painting waiting elsewhere in the window is done first, so that this pass leaves nothing stale.
  RECT pending;
  if (GetUpdateRect(&pending, FALSE)) UpdateWindow();
  // The bounds of the visible hinted cells: the pass draws those cells alone, and a single
  // rectangle keeps the clipping of every drawing call cheap.
  RECT area{0, 0, 0, 0};
  if (rect) {
    area = *rect;
  } else {
    CRect client;
    GetClientRect(&client);
    int startCol = 0, endCol = 0;
    long startRow = 0, endRow = 0;
    SetHintWindow();
    if (m_drawHint.GetTotalRange(&startCol, &startRow, &endCol, &endRow)) {
      // Locked cells stay in view however far the rest is scrolled, so the scan starts at 0 when
      // there are any. The two skips below leave out the cells hidden between the locked and the
      // scrolled part: with 2 locked rows and top row 10, rows 2 to 9.
      const int firstCol = m_GI->m_numLockCols > 0 ? 0 : m_GI->m_leftCol;
      const long firstRow = m_GI->m_numLockRows > 0 ? 0 : m_GI->m_topRow;
      // m_rightCol and m_bottomRow come from the latest drawing pass, which bounds the scan to
      // what was in view then.
      const int lastCol = std::min(endCol, m_GI->m_rightCol);
      const long lastRow = std::min(endRow, m_GI->m_bottomRow);
      for (long row = std::max(startRow, firstRow); row <= lastRow; ++row) {
        if (row >= m_GI->m_numLockRows && row < m_GI->m_topRow) continue;
        for (int col = std::max(startCol, firstCol); col <= lastCol; ++col) {
          if (col >= m_GI->m_numLockCols && col < m_GI->m_leftCol) continue;
          if (!m_drawHint.IsInvalid(col, row)) continue;
          RECT cell;
          m_ctrl->GetCellRect(col, row, &cell);
          if (!Overlaps(cell, client)) continue;
          if (IsRectEmpty(&area))
            area = cell;
          else
            UnionRect(&area, &area, &cell);
        }
      }
    }
  }
  if (IsRectEmpty(&area)) {
    m_drawHint.ClearHints();
    return;
  }
  // Invalidating and calling BeginPaint straight away gives a DC clipped to this area and
  // validates it again, so no paint message is left behind for it.
  InvalidateRect(&area, FALSE);
  PAINTSTRUCT ps;
  CDC* dc = BeginPaint(&ps);
  if (dc) {
    PaintHinted(dc);
    EndPaint(&ps);
  }
  m_drawHint.ClearHints();
}

// The scrolled cells in view: the window the hint table of a pass covers.
void CUGGrid::SetHintWindow() {
  CUGGridInfo* gi = m_GI;
  // Ends one past the last column in view. With 50 pixels of locked columns, a grid 200 wide, left
  // column 3 and columns of 60, x runs 50, 110, 170, 230 and col stops at 6, while column 5 is the
  // last one visible. Rows work the same way.
  int col = gi->m_leftCol;
  for (int x = gi->m_lockColWidth; col < gi->m_numberCols - 1 && x <= gi->m_gridWidth; ++col) x += m_ctrl->GetColWidth(col);
  long row = gi->m_topRow;
  for (int y = gi->m_lockRowHeight; row < gi->m_numberRows - 1 && y <= gi->m_gridHeight; ++row) y += m_ctrl->GetRowHeight(row);
  m_drawHint.SetWindow(gi->m_leftCol, gi->m_topRow, col, row);
}

// Walks the visible rows and columns, drawing hinted cells and measuring the others, then fills
// the blank margins, draws the focus and copies the buffer if there is one. Its calls into m_ctrl
// may add rows during the walk, so the counts are read anew from gi instead of being kept in
// locals.
void CUGGrid::DrawCellsIntern(CDC* screen, CDC* buffer) {
  CUGGridInfo* gi = m_GI;
  SetHintWindow();
  CDC* dc = buffer ? buffer : screen;
  if (gi->m_defFont) {
    screen->SelectObject(gi->m_defFont);
    if (buffer) buffer->SelectObject(gi->m_defFont);
  }
  m_ctrl->OnScreenDCSetup(screen, buffer, UG_GRID);
  CRect client;
  GetClientRect(&client);
  const int width = gi->m_gridWidth > 0 ? gi->m_gridWidth : client.Width();
  const int height = gi->m_gridHeight > 0 ? gi->m_gridHeight : client.Height();

  // The column and row counts stand for "everything fits". They are replaced below when a column
  // or row runs past the edge, and other methods compare against the counts to tell the two cases
  // apart.
  gi->m_rightCol = gi->m_numberCols;
  gi->m_bottomRow = gi->m_numberRows;
  // A negative left means that no current cell has been drawn in this pass.
  RECT focus{-1, -1, -1, -1};
  int blankRight = -1, blankBottom = -1;
  RECT drawn{0, 0, 0, 0};  // what this pass changed, for the copy from the buffer
  auto touched = [&](const RECT& r) {
    if (IsRectEmpty(&drawn))
      drawn = r;
    else
      UnionRect(&drawn, &drawn, &r);
  };

  int y = 0;
  bool allRowsDrawn = true;
  long lastDrawnRow = -1;
  for (long row = 0; row < gi->m_numberRows; ++row) {
    // Jumps from the locked rows to the first scrolled one while y runs on: with 2 locked rows and
    // top row 10, rows 0, 1, 10, 11 are stacked without a gap. Columns do the same below.
    if (row == gi->m_numLockRows && gi->m_topRow > row) row = gi->m_topRow;
    if (row >= gi->m_numberRows) break;
    const int rowHeight = m_ctrl->GetRowHeight(row);
    // Rows without height take no space and are not drawn; the column loop treats zero widths
    // alike.
    if (rowHeight <= 0) continue;
    const int rowTop = y;
    y += rowHeight;
    int x = 0;
    bool rowEnded = false, rowDrawn = false;
    for (int col = 0; col < gi->m_numberCols; ++col) {
      if (col == gi->m_numLockCols && gi->m_leftCol > col) col = gi->m_leftCol;
      if (col >= gi->m_numberCols) break;
      const int colWidth = m_ctrl->GetColWidth(col);
      if (colWidth <= 0) continue;
      RECT rect{x, rowTop, x + colWidth, y};
      x += colWidth;
      // The width has already been added to x, since cells without a hint must still count towards
      // the right edge and the blank margin.
      if (m_drawHint.IsInvalid(col, row)) {
        rowDrawn = true;
        CUGCell* cell = m_cell.get();
        int drawCol = col;
        long drawRow = row;
        if (mirrow::ReadCell(m_ctrl, m_drawHint, *cell, rect, drawCol, drawRow, 0, &JoinedBlock, nullptr)) {
          // Current cell and selection are judged by drawCol and drawRow, which may name the start
          // of a join, while the lock lines below go by the loop's own col and row.
          const bool isCurrent = drawCol == gi->m_currentCol && drawRow == gi->m_currentRow;
          const bool inCurrentRow = gi->m_highlightRowFlag && drawRow == gi->m_currentRow;
          int selected = 0, current = 0;
          if (isCurrent) {
            current = 1;
          } else if (inCurrentRow) {
            // A pushed change keeps its mark on the highlighted row: the row picked still shows
            // what just moved.
            selected = cell->IsRealTimeMarked() ? 0 : 1;
          } else {
            int block = 0;
            // IsSelected reports a block number that may be 0, so 1 is added to keep 0 free for
            // "not selected".
            if (gi->m_multiSelect->IsSelected(drawCol, drawRow, &block)) selected = block + 1;
          }
          mirrow::DrawCell(m_ctrl, dc, *cell, rect, drawCol, drawRow, selected, current);
          if (gi->m_numLockCols > 0) {
            dc->SelectStockObject(BLACK_PEN);
            // Both sides of the border draw the same line: when the last locked column ends at 100
            // and the first scrolled one starts there, each draws at x 99. Redrawing either cell
            // alone therefore restores it. The row border below works likewise.
            if (col == gi->m_leftCol) {
              dc->MoveTo(rect.left - 1, rect.top);
              dc->LineTo(rect.left - 1, rect.bottom + 1);
            }
            if (col == gi->m_numLockCols - 1) {
              dc->MoveTo(rect.right - 1, rect.top);
              dc->LineTo(rect.right - 1, rect.bottom + 1);
            }
          }
          if (gi->m_numLockRows > 0) {
            dc->SelectStockObject(BLACK_PEN);
            if (row == gi->m_topRow) {
              dc->MoveTo(rect.left, rect.top - 1);
              dc->LineTo(rect.right + 1, rect.top - 1);
            }
            if (row == gi->m_numLockRows - 1) {
              dc->MoveTo(rect.left, rect.bottom - 1);
              dc->LineTo(rect.right + 1, rect.bottom - 1);
            }
          }
          touched(rect);
          if (isCurrent || inCurrentRow) {
            // With row highlighting the rectangle grows over every drawn cell of the current row;
            // otherwise it is the current cell's alone.
            if (focus.left < 0 || !inCurrentRow)
              focus = rect;
            else
              UnionRect(&focus, &focus, &rect);
          }
        }
      }
      // The test is strict, so m_rightCol is the first column to run past the edge. At width 200
      // with columns of 100, column 1 ends exactly on the edge and column 2 becomes m_rightCol.
      if (x > width) {
        gi->m_rightCol = col;
        rowEnded = true;
        break;
      }
    }
    // Set only when the columns end within the width, so a grid that fills the window has no right
    // margin to paint.
    if (!rowEnded) blankRight = x;
    lastDrawnRow = row;
    if (y > height) {
      gi->m_bottomRow = row;
      allRowsDrawn = false;
      break;
    }
    // The last row, when it comes into view, asks the data source and the grid for more; rows
    // they add are drawn now and ask again. Later repaints of a bottom still in view (a marquee's
    // tick, a pushed price) ask nothing: the view did not reach the bottom anew.
    const bool askedHere = m_bottomAskedSheet == gi && m_bottomAskedRows == gi->m_numberRows;
    if (rowDrawn && row >= gi->m_numberRows - 1 && !askedHere) {
      const long before = gi->m_numberRows;
      // Recorded before the call below, so that a repaint set off from within it finds this row
      // count already asked about and does not ask again.
      m_bottomAskedSheet = gi;
      m_bottomAskedRows = before;
      // Names the row after the last: with 100 rows, the pass at row 99 asks for row 100. If the
      // count grows, the row loop carries on into the new rows, which need hints to be drawn.
      long next = row + 1;
      m_ctrl->VerifyCurrentRow(&next);
      if (gi->m_numberRows > before) m_drawHint.AddHint(0, before, gi->m_numberCols, gi->m_numberRows - 1);
    }
  }
  if (allRowsDrawn && y < height) blankBottom = y;
  // The bottom has left the view, so the next time it appears the question is asked again.
  if (!allRowsDrawn) m_bottomAskedSheet = nullptr;
  (void)lastDrawnRow;

  const COLORREF blank = m_ctrl->OnGetDefBackColor(UG_GRID);
  if (blankRight >= 0 && blankRight < client.right) {
    // Stops where the bottom margin begins; that one spans the full width, so the corner is not
    // filled twice.
    RECT r{blankRight, 0, client.right, blankBottom >= 0 ? blankBottom : client.bottom};
    dc->FillSolidRect(&r, blank);
    touched(r);
  }
  if (blankBottom >= 0 && blankBottom < client.bottom) {
    RECT r{0, blankBottom, client.right, client.bottom};
    dc->FillSolidRect(&r, blank);
    touched(r);
  }

  // The find dialog takes the focus away from the grid, yet the found cell should stay marked, so
  // either condition will do. An edit in progress suppresses the rectangle.
  const bool showFocus = !m_bTempDisableFocusRect && (m_hasFocus || m_ctrl->m_findDialogRunning) &&
                         !m_ctrl->m_editInProgress && focus.left >= 0;
  if (showFocus) {
    if (gi->m_highlightRowFlag) {
      focus.left = 0;
      if (focus.right > width) focus.right = width;
    }
    // Drawn into the buffer in double-buffer mode, so that the buffer stays what the screen shows.
    m_ctrl->OnDrawFocusRect(dc, &focus);
  }
  // The suppression lasts for one pass only, whether or not there was a rectangle to draw.
  m_bTempDisableFocusRect = 0;
  // Copies only the bounds of what this pass drew. Pixels changed in the buffer by other means
  // reach the screen only if hints cover them, which Moved sees to after scrolling.
  if (buffer && !IsRectEmpty(&drawn)) {
    screen->BitBlt(drawn.left, drawn.top, drawn.right - drawn.left, drawn.bottom - drawn.top, buffer, drawn.left,
                   drawn.top, SRCCOPY);
  }
  m_drawHint.ClearHints();
}

// Brings the screen up to date after a change of view or current cell. Where it can, it shifts the
// existing pixels and redraws only the uncovered cells plus the former and the new current one;
// otherwise it repaints everything.
void CUGGrid::Moved() {
  if (!m_hWnd || !m_GI || m_GI->m_paintMode == 0) {
    m_drawHint.ClearHints();
    return;
  }
  CUGGridInfo* gi = m_GI;
  const bool viewMoved = gi->m_leftCol != gi->m_lastLeftCol || gi->m_topRow != gi->m_lastTopRow;
  RECT pending;
  if (GetUpdateRect(&pending, FALSE)) {
    // A scroll under a pending repaint would leave the rest of the window stale: repaint it all.
    if (viewMoved) Invalidate(FALSE);
    UpdateWindow();
    return;
  }
  // In these modes no pixels are shifted; the whole window is repainted.
  if (m_ctrl->m_findDialogRunning || gi->m_enableVScrollHints || gi->m_enableHScrollHints) {
    Invalidate(TRUE);
    UpdateWindow();
    return;
  }
  CRect client;
  GetClientRect(&client);
  const int width = gi->m_gridWidth > 0 ? gi->m_gridWidth : client.Width();
  const int height = gi->m_gridHeight > 0 ? gi->m_gridHeight : client.Height();
  int dx = 0;
  if (gi->m_leftCol != gi->m_lastLeftCol && gi->m_lastLeftCol >= 0) {
    const int from = std::min(gi->m_leftCol, gi->m_lastLeftCol), to = std::max(gi->m_leftCol, gi->m_lastLeftCol);
    // Adds up the widths of the columns scrolled past: from left column 3 to 5 with widths of 60,
    // dx is 120, and back again it is -120. The sum may stop once it exceeds the view, as nothing
    // on screen is then worth shifting.
    for (int c = from; c < to && dx <= width; ++c) dx += m_ctrl->GetColWidth(c);
    if (gi->m_leftCol < gi->m_lastLeftCol) dx = -dx;
  }
  int dy = 0;
  if (gi->m_topRow != gi->m_lastTopRow && gi->m_lastTopRow >= 0) {
    const long from = std::min(gi->m_topRow, gi->m_lastTopRow), to = std::max(gi->m_topRow, gi->m_lastTopRow);
    for (long r = from; r < to && dy <= height; ++r) dy += m_ctrl->GetRowHeight(r);
    if (gi->m_topRow < gi->m_lastTopRow) dy = -dy;
  }
  // A negative last position means there is no earlier view whose pixels could be shifted.
  bool everything = (gi->m_leftCol != gi->m_lastLeftCol && gi->m_lastLeftCol < 0) ||
                    (gi->m_topRow != gi->m_lastTopRow && gi->m_lastTopRow < 0);
  if (std::abs(dx) > width) {
    everything = true;
    dx = 0;
    dy = 0;
  }
  if (std::abs(dy) > height) {
    everything = true;
    dx = dy = 0;
  }
  WindowDC screen(this);
  if (!screen.get()) return;
  std::unique_ptr<BufferDC> buffer;
  if (m_doubleBufferMode && m_bitmap) buffer = std::make_unique<BufferDC>(screen.get(), m_bitmap.get());
  CDC* target = buffer && buffer->get() ? buffer->get() : screen.get();
  if (everything) {
    m_drawHint.AddHint(0, 0, gi->m_numberCols, gi->m_numberRows);
  } else if (dx || dy) {
    RECT area{0, 0, width, height};
    // Keeps the locked cells still: a vertical scroll leaves out the locked rows but takes the
    // locked columns along, a horizontal one does the reverse, and a diagonal one leaves out both.
    if (dx == 0) area.top = gi->m_lockRowHeight;
    if (dy == 0) area.left = gi->m_lockColWidth;
    if (dx && dy) {
      area.left = gi->m_lockColWidth;
      area.top = gi->m_lockRowHeight;
    }
    // Positive dx or dy means the view went forward, so the pixels go back. The same rectangle
    // serves as clip, which keeps moved pixels off the locked cells.
    target->ScrollDC(-dx, -dy, &area, &area, nullptr, nullptr);
    // m_rightCol still holds the value of the previous pass here. That column may have been cut
    // off at the edge, so it is redrawn along with those after it; m_bottomRow is used the same
    // way.
    if (dx > 0) m_drawHint.AddHint(gi->m_rightCol, 0, gi->m_numberCols, gi->m_numberRows);
    if (dx < 0) m_drawHint.AddHint(0, 0, gi->m_lastLeftCol, gi->m_numberRows);
    if (dy > 0) m_drawHint.AddHint(0, gi->m_bottomRow, gi->m_numberCols, gi->m_numberRows);
    if (dy < 0) m_drawHint.AddHint(0, 0, gi->m_numberCols, gi->m_lastTopRow);
    // The whole moved area reaches the screen, not only the cells drawn anew.
    if (buffer && buffer->get()) m_drawHint.AddHint(0, 0, gi->m_numberCols, gi->m_numberRows);
  }
  // The former position is redrawn to remove its highlight or focus rectangle, the new one to show
  // it.
  if (gi->m_highlightRowFlag) {
    m_drawHint.AddHint(0, gi->m_lastRow, gi->m_numberCols, gi->m_lastRow);
    m_drawHint.AddHint(0, gi->m_currentRow, gi->m_numberCols, gi->m_currentRow);
  } else {
    m_drawHint.AddHint(gi->m_lastCol, gi->m_lastRow);
    m_drawHint.AddHint(gi->m_currentCol, gi->m_currentRow);
  }
  DrawCellsIntern(screen.get(), buffer ? buffer->get() : nullptr);
}

// ---- keys ------------------------------------------------------------------------------------------

int CUGGrid::KeyStep() {
  const int mode = m_GI->m_ballisticKeyMode;
  if (mode <= 0) return 1;
  ++m_keyRepeatCount;
  const int level = m_keyRepeatCount / mode;
  if (level == 0 && m_keyRepeatCount > 1 && m_GI->m_ballisticKeyDelay > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(m_GI->m_ballisticKeyDelay));
  return level * level * level + 1;
}

void CUGGrid::MoveByKey(UINT key, int step) {
  CUGGridInfo* gi = m_GI;
  const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
  // Moves to the start of the join that holds the target and returns false if there is none,
  // leaving the plain move to the caller. The offset from the current cell is applied to the drag
  // cell: with drag column 6, current 4 and start 3, it goes to 5.
  auto gotoStart = [&](int col, long row) {
    int startCol = col;
    long startRow = row;
    if (m_ctrl->GetJoinStartCell(&startCol, &startRow) != 0) return false;
    m_ctrl->GotoCell(gi->m_dragCol + startCol - gi->m_currentCol, gi->m_dragRow + startRow - gi->m_currentRow);
    return true;
  };
  // Counts the columns or rows a join adds beyond its start, so that Right and Down leave the
  // block in one step. In a join over columns 2 to 4 this is 2; a step of 1 becomes 3 and leads
  // from column 2 to 5.
  auto joinExtent = [&](bool columns) {
    int c = gi->m_currentCol, endCol = 0;
    long r = gi->m_currentRow, endRow = 0;
    if (m_ctrl->GetJoinRange(&c, &r, &endCol, &endRow) != 0) return 0L;
    return columns ? static_cast<long>(endCol - c) : endRow - r;
  };
  switch (key) {
    case VK_PRIOR:
      m_ctrl->MoveCurrentRow(UG_PAGEUP);
      break;
    case VK_NEXT:
      m_ctrl->MoveCurrentRow(UG_PAGEDOWN);
      break;
    case VK_HOME:
      ctrl ? m_ctrl->MoveCurrentRow(UG_TOP) : m_ctrl->MoveCurrentCol(UG_TOP);
      break;
    case VK_END:
      ctrl ? m_ctrl->MoveCurrentRow(UG_BOTTOM) : m_ctrl->MoveCurrentCol(UG_BOTTOM);
      break;
    case VK_LEFT: {
      const int target = gi->m_currentCol - step;
      if (target < 0 || !gotoStart(target, gi->m_currentRow)) m_ctrl->GotoCol(gi->m_dragCol - step);
      break;
    }
    case VK_UP: {
      const long target = gi->m_currentRow - step;
      if (target < 0 || !gotoStart(gi->m_currentCol, target)) m_ctrl->GotoRow(gi->m_dragRow - step);
      break;
    }
    case VK_RIGHT: {
      step += static_cast<int>(joinExtent(true));
      const int target = gi->m_currentCol + step;
      if (target >= gi->m_numberCols || !gotoStart(target, gi->m_currentRow)) m_ctrl->GotoCol(gi->m_dragCol + step);
      break;
    }
    case VK_DOWN: {
      step += static_cast<int>(joinExtent(false));
      const long target = gi->m_currentRow + step;
      if (target >= gi->m_numberRows || !gotoStart(gi->m_currentCol, target)) m_ctrl->GotoRow(gi->m_dragRow + step);
      break;
    }
  }
}

// Keys and characters that were already on their way to the cell area when an edit began
// belong to the editor.
bool CUGGrid::ForwardToEditor(UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* editor = m_ctrl->m_editInProgress ? m_ctrl->m_editCtrl : nullptr;
  // An editor that has no window yet, or is hidden, takes nothing, and the caller goes on to
  // handle the message itself.
  if (!editor || !editor->m_hWnd || !editor->IsWindowVisible()) return false;
  editor->SendMessage(message, wParam, lParam);
  return true;
}

LRESULT CUGGrid::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (message == WM_THEMECHANGED) UGXPThemes::CleanUp();
  if (message == WM_NOTIFY && m_ctrl && m_tips.OnNotify(m_ctrl, UG_GRID, lParam, &result)) return result;
  // The point is packed in lParam. When it hits no cell, the help ID is asked for with column and
  // row -1.
  if (message == WM_HELPHITTEST && m_ctrl) {
    int col = -1;
    long row = -1;
    RECT rect;
    CellAt(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), &col, &row, &rect);
    return m_ctrl->OnGetContextHelpID(col, row, UG_GRID);
  }
  // Input method messages follow the same route as plain keys, so a composition begun while the
  // editor opens lands in the editor.
  const bool composition = message == WM_IME_STARTCOMPOSITION || message == WM_IME_COMPOSITION ||
                           message == WM_IME_ENDCOMPOSITION;
  if (composition && m_ctrl && ForwardToEditor(message, wParam, lParam)) return 0;
  return CWnd::WindowProc(message, wParam, lParam);
}

void CUGGrid::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // The repeat count goes in the low word and the flags in the high word, the layout a key message
  // has in its lParam.
  if (ForwardToEditor(WM_KEYDOWN, key, MAKELPARAM(repeat, flags))) return;
  m_GI->m_moveType = UG_SELKIND_KEY;
  const int step = KeyStep();
  UINT vk = key;
  // The cell type and then m_ctrl receive the key by pointer and may change it. Setting it to 0
  // consumes it, and no move follows.
  int processed = m_ctrl->GetCellType(m_GI->m_currentCol, m_GI->m_currentRow, 0)
                      ->OnKeyDown(m_GI->m_currentCol, m_GI->m_currentRow, &vk);
  m_ctrl->OnKeyDown(&vk, processed);
  if (vk) MoveByKey(vk, step);
}

void CUGGrid::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (ForwardToEditor(WM_KEYUP, key, MAKELPARAM(repeat, flags))) return;
  // Ends the run of repeats, so the next key press starts again at one cell.
  m_keyRepeatCount = 0;
  UINT vk = key;
  int processed =
      m_ctrl->GetCellType(m_GI->m_currentCol, m_GI->m_currentRow, 0)->OnKeyUp(m_GI->m_currentCol, m_GI->m_currentRow, &vk);
  m_ctrl->OnKeyUp(&vk, processed);
}

void CUGGrid::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (ForwardToEditor(WM_CHAR, ch, MAKELPARAM(repeat, flags))) return;
  UINT key = ch;
  int processed = m_ctrl->GetCellType(m_GI->m_currentCol, m_GI->m_currentRow, 0)
                      ->OnCharDown(m_GI->m_currentCol, m_GI->m_currentRow, &key);
  m_ctrl->OnCharDown(&key, processed);
}

// Inside a dialog, arrows, Tab and Enter would otherwise serve to move between controls. While a
// child window has the focus, only these two flags are returned.
UINT CUGGrid::OnGetDlgCode() {
  HWND focus = ::GetFocus();
  if (focus && ::IsChild(m_hWnd, focus)) return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
  return CWnd::OnGetDlgCode() | DLGC_WANTARROWS | DLGC_WANTALLKEYS;
}

// ---- mouse -------------------------------------------------------------------------------------------

bool CUGGrid::CellAt(CPoint pt, int* col, long* row, RECT* rect) {
  *rect = RECT{0, 0, 0, 0};
  if (m_ctrl->GetCellFromPoint(pt.x, pt.y, col, row, rect) == 0) return true;
  *col = -1;
  *row = -1;
  return false;
}

void CUGGrid::OnLButtonDown(UINT flags, CPoint pt) {
  // SetFocus sends its messages before it returns, so whatever the focus change does to an edit is
  // settled when the next line checks for one.
  if (::GetFocus() != m_hWnd) SetFocus();
  if (m_ctrl->m_editInProgress) return;
  // With the capture, moves and the release still arrive when the pointer leaves the window;
  // dragging outside depends on it.
  SetCapture();
  m_GI->m_moveType = UG_SELKIND_LCLICK;
  m_GI->m_moveFlags = flags;
  int col;
  long row;
  RECT rect;
  int processed = 0;
  if (CellAt(pt, &col, &row, &rect)) {
    // The cell is made current first, so its type receives the click with the cell already
    // current.
    m_ctrl->GotoCell(col, row);
    processed = m_ctrl->GetCellType(col, row, 0)->OnLClicked(col, row, 1, &rect, &pt);
    // A type that processes the press also gets the moves that follow, and OnMouseMove then starts
    // no drag.
    if (processed) m_cellTypeCapture = 1;
  }
  m_ctrl->OnLClicked(col, row, 1, &rect, &pt, processed);
  m_GI->m_moveType = UG_SELKIND_KEY;
  m_buttonDown = 1;
  m_pressedCol = col;
  m_pressedRow = row;
}

void CUGGrid::OnLButtonUp(UINT flags, CPoint pt) {
  KillTimer(kDragScrollTimer);
  // The second release of a double click ends here: OnLButtonDblClk does not set m_buttonDown, and
  // the first release cleared it.
  if (!m_buttonDown) return;
  int col;
  long row;
  RECT rect;
  const bool samePlace = CellAt(pt, &col, &row, &rect) && col == m_pressedCol && row == m_pressedRow;
  int processed = 0;
  if (samePlace)
    processed = m_ctrl->GetCellType(col, row, 0)->OnLClicked(col, row, 0, &rect, &pt);
  else if (m_cellTypeCapture && m_pressedCol >= 0)
    // The type that took the press hears where the button came up, as it heard the moves.
    m_ctrl->GetCellType(m_pressedCol, m_pressedRow, 0)->OnLClicked(col, row, 0, &rect, &pt);
  ::ReleaseCapture();
  // m_ctrl hears of the release only when it falls on the pressed cell; after a drag it does not.
  if (samePlace) m_ctrl->OnLClicked(col, row, 0, &rect, &pt, processed);
  // The drag cell returns to the current cell, from which the next key move or drag then starts.
  m_GI->m_dragCol = m_GI->m_currentCol;
  m_GI->m_dragRow = m_GI->m_currentRow;
  m_cellTypeCapture = 0;
  m_buttonDown = 0;
}

void CUGGrid::OnLButtonDblClk(UINT flags, CPoint pt) {
  int col;
  long row;
  RECT rect;
  int processed = 0;
  if (CellAt(pt, &col, &row, &rect)) processed = m_ctrl->GetCellType(col, row, 0)->OnDClicked(col, row, &rect, &pt);
  m_ctrl->OnDClicked(col, row, &rect, &pt, processed);
}

void CUGGrid::OnRButtonDown(UINT flags, CPoint pt) {
  if (m_ctrl->m_editInProgress) return;
  // The form's menu asks the control that has the focus for its entries, as after a press on
  // a heading: a right click on a body cell is meant for the grid as much as one on its heading.
  if (::GetFocus() != m_hWnd) SetFocus();
  m_GI->m_moveType = UG_SELKIND_RCLICK;
  m_GI->m_moveFlags = flags;
  int col;
  long row;
  RECT rect;
  int processed = 0;
  if (CellAt(pt, &col, &row, &rect)) {
    m_ctrl->GotoCell(col, row);
    processed = m_ctrl->GetCellType(col, row, 0)->OnRClicked(col, row, 1, &rect, &pt);
  }
  m_ctrl->OnRClicked(col, row, 1, &rect, &pt, processed);
  m_GI->m_moveType = UG_SELKIND_KEY;
  // Shared with the left button: either release handler clears it, and each ignores a release that
  // finds it clear.
  m_buttonDown = 1;
  if (m_GI->m_enablePopupMenu) {
    // The menu is given a screen position, whereas mouse messages carry client coordinates.
    CPoint screen = pt;
    ClientToScreen(&screen);
    m_ctrl->StartMenu(col, row, &screen, UG_GRID);
  }
}

void CUGGrid::OnRButtonUp(UINT flags, CPoint pt) {
  if (!m_buttonDown) return;
  int col;
  long row;
  RECT rect;
  int processed = 0;
  // Unlike the left button, the release is reported wherever it occurs, without comparing it with
  // the pressed cell.
  if (CellAt(pt, &col, &row, &rect)) processed = m_ctrl->GetCellType(col, row, 0)->OnRClicked(col, row, 0, &rect, &pt);
  m_ctrl->OnRClicked(col, row, 0, &rect, &pt, processed);
  m_GI->m_dragCol = m_GI->m_currentCol;
  m_GI->m_dragRow = m_GI->m_currentRow;
  m_buttonDown = 0;
}

void CUGGrid::OnMouseMove(UINT flags, CPoint pt) {
  if (m_GI->m_enableHints) {
    int col = -1;
    long row = -1;
    RECT rect;
    // A held button counts as no hit, so tips are not tied to a cell while dragging.
    const bool hit = !(flags & (MK_LBUTTON | MK_RBUTTON)) && CellAt(pt, &col, &row, &rect);
    m_tips.Relay(this, m_ctrl, WM_MOUSEMOVE, flags, MAKELPARAM(pt.x, pt.y), hit, col, row);
  }
  if (m_ctrl->m_editInProgress) return;
  CUGGridInfo* gi = m_GI;
  // The type that took the press is addressed through the current cell, not the one under the
  // pointer, so it goes on receiving moves after the pointer has left it.
  if (m_cellTypeCapture) {
    int processed = m_ctrl->GetCellType(gi->m_currentCol, gi->m_currentRow, 0)
                        ->OnMouseMove(gi->m_currentCol, gi->m_currentRow, &pt, flags);
    m_ctrl->OnMouseMove(gi->m_currentCol, gi->m_currentRow, &pt, flags, processed);
    return;
  }
  gi->m_moveType = UG_SELKIND_MOVE;
  gi->m_moveFlags = flags;
  int col = -1;
  long row = -1;
  if (m_ctrl->GetCellFromPoint(pt.x, pt.y, &col, &row) == 0) {
    int processed = m_ctrl->GetCellType(col, row, 0)->OnMouseMove(col, row, &pt, flags);
    m_ctrl->OnMouseMove(col, row, &pt, flags, processed);
  }
  if ((flags & MK_LBUTTON) && m_buttonDown) {
    // Kept for OnTimer, which repeats the drag step from this point while the mouse stands still.
    m_dragPoint = pt;
    DragLoop(pt);
  }
  gi->m_moveType = UG_SELKIND_KEY;
}

void CUGGrid::OnTimer(UINT_PTR id) {
  if (id != kDragScrollTimer) {
    CWnd::OnTimer(id);
    return;
  }
  // The drag may end without a release reaching this window, for instance when another window
  // takes the capture; the timer then stops itself.
  if (!m_buttonDown || ::GetCapture() != m_hWnd) {
    KillTimer(kDragScrollTimer);
    return;
  }
  // Sets the same move type and flags as a real mouse move, so m_ctrl treats the timed step as
  // part of the drag.
  m_GI->m_moveType = UG_SELKIND_MOVE;
  m_GI->m_moveFlags = MK_LBUTTON;
  DragLoop(m_dragPoint);
  m_GI->m_moveType = UG_SELKIND_KEY;
}

// One step of a drag with the left button held: the current cell follows the pointer; outside the
// cell area (or on its partly shown last row or column) the view keeps moving on a timer, faster
// the farther away the pointer is when ballistic mode is on.
void CUGGrid::DragLoop(CPoint pt) {
  CUGGridInfo* gi = m_GI;
  CRect client;
  GetClientRect(&client);
  const int width = gi->m_gridWidth > 0 ? gi->m_gridWidth : client.Width();
  const int height = gi->m_gridHeight > 0 ? gi->m_gridHeight : client.Height();
  int col = -1;
  long row = -1;
  const bool onCell = m_ctrl->GetCellFromPoint(pt.x, pt.y, &col, &row) == 0;
  bool scrolling = false;
  if (onCell) {
    // m_rightCol equals the column count when all columns fit, so the last column then does not
    // count as an edge. The row test is alike.
    const bool edgeCol = col >= gi->m_rightCol && gi->m_rightCol < gi->m_numberCols;
    const bool edgeRow = row >= gi->m_bottomRow && gi->m_bottomRow < gi->m_numberRows;
    if (gi->m_numLockCols > 0 || gi->m_numLockRows > 0) {
      // The pointer is over the locked columns, but the drag cell is still in the scrolled part.
      // Going one column back at a time scrolls the hidden columns into view instead of jumping
      // over them.
      if (gi->m_numLockCols > 0 && gi->m_dragCol >= gi->m_numLockCols && col < gi->m_numLockCols)
        m_ctrl->MoveCurrentCol(UG_LINEUP);
      else
        m_ctrl->GotoCol(col);
      if (gi->m_numLockRows > 0 && gi->m_dragRow >= gi->m_numLockRows && row < gi->m_numLockRows)
        m_ctrl->MoveCurrentRow(UG_LINEUP);
      else
        m_ctrl->GotoRow(row);
    } else {
      m_ctrl->GotoCell(col, row);
    }
    scrolling = gi->m_scrollOnParialCells && (edgeCol || edgeRow);
  }
  const int mode = gi->m_ballisticMode;
  // Raises the distance, counted in default columns or rows, to the power of the mode, with 1 as
  // the smallest step. In mode 2 with columns of 80, a pointer 200 pixels right of the edge gives
  // 200 / 80 + 1 = 3.5, squared 12.25, so 12 columns.
  auto ballistic = [mode](double distance) { return static_cast<long>(std::pow(std::max(1.0, distance), mode)); };
  int pause = 0;
  if (pt.x < 0) {
    scrolling = true;
    if (mode > 0) {
      long step = ballistic(1 - pt.x / std::max(1, gi->m_defColWidth));
      m_ctrl->GotoCol(static_cast<int>(gi->m_dragCol - step));
      // The ballistic delay slows only the smallest step, close to the edge; larger steps keep the
      // normal interval.
      if (step == 1) pause = gi->m_ballisticDelay;
    } else {
      m_ctrl->MoveCurrentCol(UG_LINEUP);
    }
  } else if (pt.x > width) {
    scrolling = true;
    if (mode > 0) {
      long step = ballistic(static_cast<double>(pt.x - width) / std::max(1, gi->m_defColWidth) + 1);
      m_ctrl->GotoCol(static_cast<int>(gi->m_dragCol + step));
      if (step == 1) pause = gi->m_ballisticDelay;
    } else {
      m_ctrl->MoveCurrentCol(UG_LINEDOWN);
    }
  }
  if (pt.y < 0) {
    scrolling = true;
    if (mode > 0) {
      long step = ballistic(1 - pt.y / std::max(1, gi->m_defRowHeight));
      m_ctrl->GotoRow(gi->m_dragRow - step);
      if (step == 1) pause = gi->m_ballisticDelay;
    } else {
      m_ctrl->MoveCurrentRow(UG_LINEUP);
    }
  } else if (pt.y > height) {
    scrolling = true;
    if (mode > 0) {
      long step = ballistic((pt.y - height) / std::max(1, gi->m_defRowHeight) + 1);
      m_ctrl->GotoRow(gi->m_dragRow + step);
      if (step == 1) pause = gi->m_ballisticDelay;
    } else {
      m_ctrl->MoveCurrentRow(UG_LINEDOWN);
    }
  }
  // Setting a timer whose ID is already running replaces it, so each mouse move restarts the
  // interval.
  if (scrolling)
    SetTimer(kDragScrollTimer, pause > 0 ? static_cast<UINT>(pause) : kDragScrollInterval);
  else
    KillTimer(kDragScrollTimer);
}

BOOL CUGGrid::OnMouseWheel(UINT flags, short delta, CPoint pt) {
  if (m_ctrl->m_editInProgress) return TRUE;
  m_GI->m_moveType = UG_SELKIND_SCROLL;
  // Whole notches of 120 only; a smaller delta gives 0 and does not scroll. From top row 20, a
  // delta of 240 asks for row 14 and one of -120 for row 23.
  const int notches = delta / WHEEL_DELTA;
  if (notches != 0) m_ctrl->SetTopRow(m_GI->m_topRow - notches * 3);
  m_GI->m_moveType = UG_SELKIND_KEY;
  if (m_ctrl->m_CUGSideHdg && m_ctrl->m_CUGSideHdg->m_hWnd) m_ctrl->m_CUGSideHdg->Invalidate(FALSE);
  return TRUE;
}

// ---- focus, cursor, scroll bars -----------------------------------------------------------------------

void CUGGrid::OnSetFocus(CWnd* oldWnd) {
  // Set before the repaint below, because DrawCellsIntern draws the focus rectangle only when the
  // flag is on.
  m_hasFocus = 1;
  m_cellTypeCapture = 0;
  // State left over from a press or a held key whose end went to another window is dropped here.
  m_keyRepeatCount = 0;
  m_ctrl->OnSetFocus(UG_GRID);
  if (m_GI->m_currentRow < 0 || m_GI->m_currentCol < 0) return;
  RECT rect;
  if (m_GI->m_highlightRowFlag)
    m_ctrl->GetRangeRect(0, m_GI->m_currentRow, m_GI->m_numberCols - 1, m_GI->m_currentRow, &rect);
  else
    m_ctrl->GetCellRect(m_GI->m_currentCol, m_GI->m_currentRow, &rect);
  AddCurrentCellHint();
  PaintDrawHintsNow(&rect);
}

void CUGGrid::OnKillFocus(CWnd* newWnd) {
  // Cleared before the redraw, which thereby removes the focus rectangle. With row highlighting,
  // Moved adds the rest of the row.
  m_hasFocus = 0;
  m_ctrl->OnKillFocus(UG_GRID, newWnd);
  if (m_GI->m_currentRow >= 0 && m_GI->m_currentCol >= 0) RedrawCell(m_GI->m_currentCol, m_GI->m_currentRow);
}

BOOL CUGGrid::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(m_GI->m_arrowCursor);
  // TRUE ends the processing of the message, so no default handling replaces the cursor just set.
  return TRUE;
}

void CUGGrid::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  // Scrolling is left to m_ctrl. The message is rebuilt in its original layout, with a zero lParam
  // when no scroll bar control sent it.
  m_ctrl->SendMessage(WM_HSCROLL, MAKEWPARAM(code, pos), bar ? reinterpret_cast<LPARAM>(bar->m_hWnd) : 0);
}

void CUGGrid::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  m_ctrl->SendMessage(WM_VSCROLL, MAKEWPARAM(code, pos), bar ? reinterpret_cast<LPARAM>(bar->m_hWnd) : 0);
}
