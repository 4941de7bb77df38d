#include "UGSideHdg.h"

#include <algorithm>

#include "CellType.h"
#include "UGCellPaint.h"
#include "UGCtrl.h"

IMPLEMENT_DYNAMIC(CUGSideHdg, CWnd)

namespace {

bool JoinedSideBlock(CUGCtrl*, void* window, int* col, long* row, RECT* rect) {
  return static_cast<CUGSideHdg*>(window)->GetCellRect(col, row, rect) == 0;
}

}  // namespace

CUGSideHdg::CUGSideHdg() : m_cell(std::make_unique<CUGCell>()) {}
CUGSideHdg::~CUGSideHdg() = default;

int CUGSideHdg::GetSHColWidth(int col) { return m_ctrl->GetSH_ColWidth(col); }

// Side columns from the left-most (-count) to -1, and the x where each starts.
int CUGSideHdg::GetCellRect(int col, long row, RECT* rect) { return GetCellRect(&col, &row, rect); }

int CUGSideHdg::GetCellRect(int* col, long* row, RECT* rect) {
  if (!col || !row || !rect) return 1;
  int startCol = *col, endCol = *col;
  long startRow = *row, endRow = *row;
  if (m_GI->m_enableJoins) {
    int c = *col, ec = 0;
    long r = *row, er = 0;
    if (m_ctrl->GetJoinRange(&c, &r, &ec, &er) == 0) {
      startCol = *col = c;
      startRow = *row = r;
      endCol = ec;
      endRow = er;
    }
  }
  int left = 0, right = 0, x = 0;
  for (int c = -m_GI->m_numberSideHdgCols; c < 0; ++c) {
    if (c == startCol) left = x;
    x += GetSHColWidth(c);
    if (c == endCol) right = x;
  }
  int top = 0, bottom = 0;
  m_ctrl->GetRowSpan(startRow, endRow, &top, &bottom);
  *rect = RECT{left, top, right, bottom};
  return 0;
}

int CUGSideHdg::GetCellFromPoint(CPoint* point, int* col, long* row, RECT* rect) {
  *col = -1;
  *row = -1;
  if (point->x < 0 || point->y < 0) return 1;
  int foundCol = 0, left = 0, right = 0;
  bool colFound = false;
  for (int c = -m_GI->m_numberSideHdgCols, x = 0; c < 0; ++c) {
    const int w = GetSHColWidth(c);
    if (x + w > point->x && w > 0) {
      foundCol = c;
      left = x;
      right = x + w;
      colFound = true;
      break;
    }
    x += w;
  }
  long foundRow = -1;
  int top = 0, bottom = 0;
  for (long r = 0, y = 0; r < m_GI->m_numberRows; ++r) {
    if (r == m_GI->m_numLockRows && m_GI->m_topRow > r) r = m_GI->m_topRow;
    if (r >= m_GI->m_numberRows) break;
    const int h = m_ctrl->GetRowHeight(r);
    if (y + h > point->y && h > 0) {
      foundRow = r;
      top = static_cast<int>(y);
      bottom = static_cast<int>(y + h);
      break;
    }
    y += h;
    if (y > m_GI->m_gridHeight) break;
  }
  if (!colFound || foundRow < 0) return 1;
  *col = foundCol;
  *row = foundRow;
  RECT cell{left, top, right, bottom};
  CUGCell probe;
  if (m_GI->m_enableJoins && m_ctrl->GetCell(foundCol, foundRow, &probe) == 0 && probe.IsPropertySet(UGCELL_JOIN_SET))
    GetCellRect(col, row, &cell);
  if (rect) *rect = cell;
  return 0;
}

void CUGSideHdg::Update() {
  // The left-most column (-count, the last entry) takes what the others leave of the width.
  const int count = m_GI->m_numberSideHdgCols;
  int others = 0;
  for (int i = 0; i + 1 < count; ++i) others += m_GI->m_sideHdgWidths[i];
  m_ctrl->SetSH_ColWidth(-count, std::max(0, m_GI->m_sideHdgWidth - others));
  if (!m_hWnd) return;
  Invalidate(TRUE);
  UpdateWindow();
}

void CUGSideHdg::Moved() {
  if (!m_hWnd || !m_GI->m_paintMode) return;
  if (m_GI->m_topRow == m_GI->m_lastTopRow && m_GI->m_currentRow == m_GI->m_lastRow) return;
  RECT pending;
  if (GetUpdateRect(&pending, FALSE)) {
    if (m_GI->m_topRow != m_GI->m_lastTopRow) Invalidate(FALSE);
    UpdateWindow();
    return;
  }
  const int height = m_GI->m_gridHeight;
  int dy = 0;
  bool everything = m_GI->m_lastTopRow < 0;
  if (!everything && m_GI->m_topRow != m_GI->m_lastTopRow) {
    const long from = std::min(m_GI->m_topRow, m_GI->m_lastTopRow), to = std::max(m_GI->m_topRow, m_GI->m_lastTopRow);
    for (long r = from; r < to && dy <= height; ++r) dy += m_ctrl->GetRowHeight(r);
    if (m_GI->m_topRow < m_GI->m_lastTopRow) dy = -dy;
    if (std::abs(dy) > height) {
      everything = true;
      dy = 0;
    }
  }
  CDC* dc = GetDC();
  if (!dc) return;
  const int firstSide = -m_GI->m_numberSideHdgCols;
  if (everything) {
    m_drawHint.AddHint(firstSide, 0, -1, m_GI->m_numberRows);
  } else if (dy) {
    CRect client;
    GetClientRect(&client);
    RECT area{0, m_GI->m_lockRowHeight, client.right, height};
    dc->ScrollDC(0, -dy, &area, &area, nullptr, nullptr);
    if (dy > 0)
      m_drawHint.AddHint(firstSide, m_lastDrawnRow, -1, m_GI->m_numberRows);
    else
      m_drawHint.AddHint(firstSide, 0, -1, m_GI->m_lastTopRow);
  }
  m_drawHint.AddHint(firstSide, m_GI->m_lastRow, -1, m_GI->m_lastRow);
  m_drawHint.AddHint(firstSide, m_GI->m_currentRow, -1, m_GI->m_currentRow);
  DrawCellsIntern(dc);
  m_drawHint.ClearHints();
  ReleaseDC(dc);
}

void CUGSideHdg::OnPaint() {
  PAINTSTRUCT ps;
  CDC* dc = BeginPaint(&ps);
  if (!dc) return;
  if (m_GI && m_GI->m_paintMode) {
    m_drawHint.AddHint(-m_GI->m_numberSideHdgCols, 0, 0, m_GI->m_numberRows);
    DrawCellsIntern(dc);
    m_drawHint.ClearHints();
  }
  EndPaint(&ps);
}

void CUGSideHdg::DrawCellsIntern(CDC* dc) {
  m_ctrl->OnScreenDCSetup(dc, nullptr, UG_SIDEHEADING);
  if (m_GI->m_defFont) dc->SelectObject(m_GI->m_defFont);
  const int height = m_GI->m_gridHeight;
  int y = 0;
  for (long row = 0; row < m_GI->m_numberRows; ++row) {
    if (row == m_GI->m_numLockRows && m_GI->m_topRow > row) row = m_GI->m_topRow;
    if (row >= m_GI->m_numberRows) break;
    const int h = m_ctrl->GetRowHeight(row);
    if (h <= 0) continue;
    const int top = y;
    y += h;
    int x = 0;
    for (int col = -m_GI->m_numberSideHdgCols; col < 0; ++col) {
      const int w = GetSHColWidth(col);
      RECT rect{x, top, x + w, y};
      x += w;
      if (w <= 0 || !m_drawHint.IsInvalid(col, row)) continue;
      int drawCol = col;
      long drawRow = row;
      if (mirrow::ReadCell(m_ctrl, m_drawHint, *m_cell, rect, drawCol, drawRow, 0, &JoinedSideBlock, this))
        mirrow::DrawCell(m_ctrl, dc, *m_cell, rect, drawCol, drawRow, 0, 0);
    }
    m_lastDrawnRow = row;
    if (y > height) break;
  }
  if (y < height) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(0, y, client.right, height - y, m_ctrl->OnGetDefBackColor(UG_SIDEHEADING));
  }
}

void CUGSideHdg::Press(int button, int updn, CPoint pt) {
  int col = -1;
  long row = -1;
  RECT rect{};
  int processed = 0;
  if (GetCellFromPoint(&pt, &col, &row, &rect) == 0) {
    CUGCellType* type = m_ctrl->GetCellType(col, row, 0);
    processed = button == 1 ? type->OnLClicked(col, row, updn, &rect, &pt) : type->OnRClicked(col, row, updn, &rect, &pt);
  }
  if (button == 1)
    m_ctrl->OnSH_LClicked(col, row, updn, &rect, &pt, processed);
  else
    m_ctrl->OnSH_RClicked(col, row, updn, &rect, &pt, processed);
}

void CUGSideHdg::OnLButtonDown(UINT, CPoint pt) {
  SetCapture();
  Press(1, 1, pt);
}

void CUGSideHdg::OnLButtonUp(UINT, CPoint pt) {
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  Press(1, 0, pt);
}

void CUGSideHdg::OnLButtonDblClk(UINT, CPoint pt) {
  int col = -1;
  long row = -1;
  RECT rect{};
  int processed = 0;
  if (GetCellFromPoint(&pt, &col, &row, &rect) == 0)
    processed = m_ctrl->GetCellType(col, row, 0)->OnDClicked(col, row, &rect, &pt);
  m_ctrl->OnSH_DClicked(col, row, &rect, &pt, processed);
}

void CUGSideHdg::OnRButtonDown(UINT, CPoint pt) {
  Press(3, 1, pt);
  if (m_GI->m_enablePopupMenu) {
    int col = -1;
    long row = -1;
    GetCellFromPoint(&pt, &col, &row, nullptr);
    CPoint screen = pt;
    ClientToScreen(&screen);
    m_ctrl->StartMenu(col, row, &screen, UG_SIDEHEADING);
  }
}

void CUGSideHdg::OnRButtonUp(UINT, CPoint pt) { Press(3, 0, pt); }

BOOL CUGSideHdg::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(m_GI->m_arrowCursor);
  return TRUE;
}
