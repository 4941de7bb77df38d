#include "UGTopHdg.h"

#include <algorithm>

#include "CellType.h"
#include "UGBottomHdg.h"
#include "UGCellPaint.h"
#include "UGCtrl.h"

IMPLEMENT_DYNAMIC(CUGTopHdg, CWnd)
IMPLEMENT_DYNAMIC(CUGBottomHdg, CUGTopHdg)

namespace {

bool JoinedHeadingBlock(CUGCtrl*, void* window, int* col, long* row, RECT* rect) {
  auto* heading = static_cast<CUGTopHdg*>(window);
  int c = *col;
  long r = *row;
  if (heading->GetCellRect(&c, &r, rect) != 0) return false;
  *col = c;
  *row = r;
  return true;
}

}  // namespace

CUGTopHdg::CUGTopHdg() : m_cell(std::make_unique<CUGCell>()) {}
CUGTopHdg::~CUGTopHdg() = default;

BOOL CUGTopHdg::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  return CWnd::PreCreateWindow(cs);
}

long CUGTopHdg::FirstRow() const { return -m_GI->m_numberTopHdgRows; }
long CUGTopHdg::EndRow() const { return 0; }
int CUGTopHdg::RowHeight(long row) { return GetTHRowHeight(static_cast<int>(row)); }
int CUGTopHdg::GetTHRowHeight(int row) { return m_ctrl->GetTH_RowHeight(row); }

long CUGBottomHdg::EndRow() const { return m_GI->m_numberBottomHdgRows; }
int CUGBottomHdg::RowHeight(long row) { return m_ctrl->GetTT_RowHeight(static_cast<int>(row)); }

int CUGTopHdg::GetCellRect(int col, long row, RECT* rect) { return GetCellRect(&col, &row, rect); }

int CUGTopHdg::GetCellRect(int* col, long* row, RECT* rect) {
  if (!rect || !col || !row) return 1;
  int startCol = *col, endCol = *col;
  long startRow = *row, endRow = *row;
  if (m_GI->m_enableJoins) {
    int c = *col, ec = 0;
    long r = *row, er = 0;
    if (m_ctrl->GetJoinRange(&c, &r, &ec, &er, Tail()) == 0) {
      startCol = *col = c;
      startRow = *row = r;
      endCol = ec;
      endRow = er;
    }
  }
  int left = 0, right = 0;
  m_ctrl->GetColumnSpan(startCol, endCol, &left, &right);
  long top = 0, bottom = 0;
  long y = 0;
  for (long r = FirstRow(); r < EndRow(); ++r) {
    if (r == startRow) top = y;
    y += RowHeight(r);
    if (r == endRow) bottom = y;
  }
  *rect = RECT{left, static_cast<LONG>(top), right, static_cast<LONG>(bottom)};
  return 0;
}

int CUGTopHdg::GetCellFromPoint(CPoint* point, int* col, int* row, RECT* rect) {
  *col = -1;
  *row = -1;
  int foundCol = -1, left = 0, right = 0;
  for (int c = 0, x = 0; c < m_GI->m_numberCols; ++c) {
    if (c == m_GI->m_numLockCols && m_GI->m_leftCol > c) c = m_GI->m_leftCol;
    if (c >= m_GI->m_numberCols) break;
    const int w = m_ctrl->GetColWidth(c);
    if (x + w > point->x && w > 0) {
      foundCol = c;
      left = x;
      right = x + w;
      break;
    }
    x += w;
  }
  long foundRow = 0;
  bool rowFound = false;
  int top = 0, bottom = 0;
  for (long r = FirstRow(), y = 0; r < EndRow(); ++r) {
    const int h = RowHeight(r);
    if (y + h > point->y && h > 0) {
      foundRow = r;
      rowFound = true;
      top = static_cast<int>(y);
      bottom = static_cast<int>(y + h);
      break;
    }
    y += h;
  }
  if (foundCol < 0 || !rowFound || point->x < 0 || point->y < 0) return 1;
  *col = foundCol;
  *row = static_cast<int>(foundRow);
  RECT cell{left, top, right, bottom};
  long r = foundRow;
  int c = foundCol;
  CUGCell probe;
  if (m_GI->m_enableJoins && m_ctrl->GetCell(c, r, &probe, Tail()) == 0 && probe.IsPropertySet(UGCELL_JOIN_SET)) {
    GetCellRect(&c, &r, &cell);
    *col = c;
    *row = static_cast<int>(r);
  }
  if (rect) *rect = cell;
  return 0;
}

// ---- painting -------------------------------------------------------------------------------------

void CUGTopHdg::Update() {
  // The top-most row (-count, the last entry) takes what the other rows leave of the height.
  const int count = m_GI->m_numberTopHdgRows;
  int others = 0;
  for (int i = 0; i + 1 < count; ++i) others += m_GI->m_topHdgHeights[i];
  m_ctrl->SetTH_RowHeight(-count, std::max(0, m_GI->m_topHdgHeight - others));
  if (!m_hWnd) return;
  Invalidate(TRUE);
  UpdateWindow();
}

void CUGBottomHdg::Update() {
  if (!m_hWnd) return;
  Invalidate(TRUE);
  UpdateWindow();
}

void CUGTopHdg::Moved() {
  if (!m_hWnd || m_GI->m_leftCol == m_GI->m_lastLeftCol) return;
  Invalidate(TRUE);
  UpdateWindow();
}

void CUGTopHdg::OnPaint() {
  PAINTSTRUCT ps;
  CDC* dc = BeginPaint(&ps);
  if (!dc) return;
  if (m_GI && m_GI->m_paintMode) {
    m_drawHint.AddHint(0, FirstRow(), m_GI->m_numberCols, EndRow());
    DrawCellsIntern(dc);
    m_drawHint.ClearHints();
  }
  EndPaint(&ps);
}

void CUGTopHdg::DrawCellsIntern(CDC* dc) {
  m_ctrl->OnScreenDCSetup(dc, nullptr, Section());
  if (m_GI->m_defFont) dc->SelectObject(m_GI->m_defFont);
  const int width = m_GI->m_gridWidth;
  int widest = 0;
  long y = 0;
  for (long row = FirstRow(); row < EndRow(); ++row) {
    const int h = RowHeight(row);
    const long top = y;
    y += h;
    if (h <= 0) continue;
    int x = 0;
    for (int col = 0; col < m_GI->m_numberCols; ++col) {
      if (col == m_GI->m_numLockCols && m_GI->m_leftCol > col) col = m_GI->m_leftCol;
      if (col >= m_GI->m_numberCols) break;
      const int w = m_ctrl->GetColWidth(col);
      RECT rect{x, static_cast<LONG>(top), x + w, static_cast<LONG>(y)};
      x += w;
      if (w > 0 && m_drawHint.IsInvalid(col, row)) {
        int drawCol = col;
        long drawRow = row;
        if (mirrow::ReadCell(m_ctrl, m_drawHint, *m_cell, rect, drawCol, drawRow, Tail(), &JoinedHeadingBlock, this)) {
          const int selected = (drawCol == m_swapStartCol && m_swapEndCol >= 0) ? 1 : 0;
          mirrow::DrawCell(m_ctrl, dc, *m_cell, rect, drawCol, drawRow, selected, 0);
        }
      }
      if (x > width) break;
    }
    widest = std::max(widest, x);
  }
  if (widest < width) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(widest, 0, client.right - widest, client.Height(), m_ctrl->OnGetDefBackColor(Section()));
  }
}

// ---- mouse ---------------------------------------------------------------------------------------------

void CUGTopHdg::Clicked(int button, int col, long row, int updn, RECT* rect, POINT* point, int processed) {
  if (button == 1)
    m_ctrl->OnTH_LClicked(col, row, updn, rect, point, processed);
  else
    m_ctrl->OnTH_RClicked(col, row, updn, rect, point, processed);
}

void CUGBottomHdg::Clicked(int button, int col, long row, int updn, RECT* rect, POINT* point, int processed) {
  if (button == 1)
    m_ctrl->OnBH_LClicked(col, row, updn, rect, point, processed);
  else
    m_ctrl->OnBH_RClicked(col, row, updn, rect, point, processed);
}

void CUGTopHdg::DoubleClicked(int col, long row, RECT* rect, POINT* point, int processed) {
  m_ctrl->OnTH_DClicked(col, row, rect, point, processed);
}

void CUGBottomHdg::DoubleClicked(int col, long row, RECT* rect, POINT* point, int processed) {
  m_ctrl->OnBH_DClicked(col, row, rect, point, processed);
}

void CUGTopHdg::Press(int button, int updn, CPoint pt) {
  int col = -1, row = -1;
  RECT rect{};
  int processed = 0;
  if (GetCellFromPoint(&pt, &col, &row, &rect) == 0) {
    CUGCellType* type = m_ctrl->GetCellType(col, row, Tail());
    processed = button == 1 ? type->OnLClicked(col, row, updn, &rect, &pt) : type->OnRClicked(col, row, updn, &rect, &pt);
  }
  if (button == 1 && updn) m_swapStartCol = col;
  Clicked(button, col, row, updn, &rect, &pt, processed);
  if (button == 1 && !updn) m_swapStartCol = -1;
}

void CUGTopHdg::OnLButtonDown(UINT, CPoint pt) {
  SetCapture();
  Press(1, 1, pt);
}

void CUGTopHdg::OnLButtonUp(UINT, CPoint pt) {
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  Press(1, 0, pt);
}

void CUGTopHdg::OnLButtonDblClk(UINT, CPoint pt) {
  int col = -1, row = -1;
  RECT rect{};
  int processed = 0;
  if (GetCellFromPoint(&pt, &col, &row, &rect) == 0)
    processed = m_ctrl->GetCellType(col, row, Tail())->OnDClicked(col, row, &rect, &pt);
  DoubleClicked(col, row, &rect, &pt, processed);
}

void CUGTopHdg::OnRButtonDown(UINT, CPoint pt) {
  Press(3, 1, pt);
  if (m_GI->m_enablePopupMenu) {
    int col = -1, row = -1;
    GetCellFromPoint(&pt, &col, &row, nullptr);
    CPoint screen = pt;
    ClientToScreen(&screen);
    m_ctrl->StartMenu(col, row, &screen, Section());
  }
}

void CUGTopHdg::OnRButtonUp(UINT, CPoint pt) { Press(3, 0, pt); }

BOOL CUGTopHdg::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(m_GI->m_arrowCursor);
  return TRUE;
}
