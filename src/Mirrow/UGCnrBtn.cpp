/*
 * Paints the corner where the top and side headings meet, and lets the user drag its edges to
 * resize those headings. A mouse move without a button sets m_sizeTop, m_sizeSide and m_canSize; a
 * press copies m_canSize into m_sizing, later moves change the sizes, and the release reports them
 * and ends the drag. Clicks and menus are passed on to the grid control with -1, -1 as the
 * corner's cell. The control and sheet pointers must be set before input arrives.
 */
#include "UGCnrBtn.h"

#include <algorithm>

#include "CellType.h"
#include "UGCtrl.h"
#include "UGGrid.h"

IMPLEMENT_DYNAMIC(CUGCnrBtn, CWnd)

namespace {

constexpr int kSizingZone = 4;

}  // namespace

CUGCnrBtn::CUGCnrBtn() : m_cell(std::make_unique<CUGCell>()) {}
CUGCnrBtn::~CUGCnrBtn() = default;

void CUGCnrBtn::Update() {
  if (!m_hWnd) return;
  Invalidate(TRUE);
  UpdateWindow();
}

void CUGCnrBtn::OnPaint() {
  PAINTSTRUCT ps;
  CDC* dc = BeginPaint(&ps);
  if (!dc) return;
  // With painting off, BeginPaint and EndPaint still run, or the window would stay invalid and
  // keep receiving paint messages.
  if (m_GI && m_GI->m_paintMode) {
    m_ctrl->OnScreenDCSetup(dc, nullptr, UG_CORNERBUTTON);
    if (m_GI->m_defFont) dc->SelectObject(m_GI->m_defFont);
    CRect rect;
    GetClientRect(&rect);
    // The cell object is reused between paints, so properties from the last one must be cleared.
    m_cell->ClearAll();
    m_ctrl->GetCellIndirect(-1, -1, m_cell.get());
    CUGCellType* type = m_ctrl->GetCellType(m_cell->IsPropertySet(UGCELL_CELLTYPE_SET) ? m_cell->GetCellType() : -1);
    type->OnDraw(dc, &rect, -1, -1, m_cell.get(), 0, 0);
  }
  EndPaint(&ps);
}

// Both edges at once give the diagonal system cursor; a single edge uses the sheet's own resizing
// cursor.
HCURSOR CUGCnrBtn::SizingCursor() const {
  if (m_sizeSide && m_sizeTop) return ::LoadCursor(nullptr, IDC_SIZENWSE);
  if (m_sizeSide) return m_GI->m_WEResizseCursor;
  if (m_sizeTop) return m_GI->m_NSResizseCursor;
  return m_GI->m_arrowCursor;
}

// The control is asked for permission only when the pointer is within the edge zone. With a client
// width of 40, x must be above 36.
void CUGCnrBtn::CheckForUserResize(CPoint pt) {
  CRect client;
  GetClientRect(&client);
  m_sizeSide = pt.x > client.right - kSizingZone && m_ctrl->OnCanSizeSideHdg() ? 1 : 0;
  m_sizeTop = pt.y > client.bottom - kSizingZone && m_ctrl->OnCanSizeTopHdg() ? 1 : 0;
  m_canSize = m_sizeSide || m_sizeTop;
  ::SetCursor(SizingCursor());
}

void CUGCnrBtn::OnMouseMove(UINT flags, CPoint pt) {
  m_tips.Relay(this, m_ctrl, WM_MOUSEMOVE, flags, MAKELPARAM(pt.x, pt.y), true, -1, -1);
  if (!m_sizing) {
    if (!(flags & (MK_LBUTTON | MK_RBUTTON)) && m_GI->m_userSizingMode > 0) CheckForUserResize(pt);
    return;
  }
  if (m_sizeTop) {
    // Dragging past the top gives a negative y because the mouse is captured. The height is
    // limited again after the callback, which receives its address.
    int height = std::max<int>(0, pt.y);
    m_ctrl->OnTopHdgSizing(&height);
    // The stored height is for zoom 100, since the layout multiplies by the zoom: 60 pixels at
    // zoom 150 are stored as 40 and laid out as 60 again. The side heading's width is not zoomed.
    m_ctrl->SetTH_Height(std::max(0, height) * 100 / std::max(1, m_ctrl->m_zoom));
  }
  if (m_sizeSide) {
    int width = std::max<int>(0, pt.x);
    m_ctrl->OnSideHdgSizing(&width);
    m_ctrl->SetSH_Width(std::max(0, width));
  }
  m_ctrl->AdjustComponentSizes();
}

void CUGCnrBtn::OnLButtonDown(UINT, CPoint pt) {
  // The edges are tested again at the press itself, so the drag does not rest on an earlier mouse
  // position.
  if (m_GI->m_userSizingMode > 0) CheckForUserResize(pt);
  m_pressed = 1;
  // Capture keeps the moves and the release coming here once the pointer leaves this small window.
  SetCapture();
  m_sizing = m_canSize;
  CRect rect;
  GetClientRect(&rect);
  m_ctrl->OnCB_LClicked(1, &rect, &pt, m_sizing);
}

void CUGCnrBtn::OnLButtonUp(UINT, CPoint pt) {
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  // The flag is cleared before the callbacks run but kept in a local, as the click callback also
  // reports whether this was a drag.
  const int sized = m_sizing;
  m_sizing = 0;
  if (sized) {
    if (m_sizeTop) m_ctrl->OnTopHdgSized(&m_GI->m_topHdgHeight);
    if (m_sizeSide) m_ctrl->OnSideHdgSized(&m_GI->m_sideHdgWidth);
  }
  if (!m_pressed) return;
  m_pressed = 0;
  CRect rect;
  GetClientRect(&rect);
  m_ctrl->OnCB_LClicked(0, &rect, &pt, sized);
}

void CUGCnrBtn::OnLButtonDblClk(UINT, CPoint pt) {
  CRect rect;
  GetClientRect(&rect);
  m_ctrl->OnCB_DClicked(&rect, &pt, 0);
}

void CUGCnrBtn::OnRButtonDown(UINT, CPoint pt) {
  CRect rect;
  GetClientRect(&rect);
  m_ctrl->OnCB_RClicked(1, &rect, &pt, 0);
  if (m_GI->m_enablePopupMenu) {
    CPoint screen = pt;
    ClientToScreen(&screen);
    m_ctrl->StartMenu(-1, -1, &screen, UG_CORNERBUTTON);
  }
}

void CUGCnrBtn::OnRButtonUp(UINT, CPoint pt) {
  CRect rect;
  GetClientRect(&rect);
  m_ctrl->OnCB_RClicked(0, &rect, &pt, 0);
}

BOOL CUGCnrBtn::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(m_canSize || m_sizing ? SizingCursor() : m_GI->m_arrowCursor);
  // TRUE stops further processing, which could put the class cursor back.
  return TRUE;
}

LRESULT CUGCnrBtn::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (message == WM_NOTIFY && m_tips.OnNotify(m_ctrl, UG_CORNERBUTTON, lParam, &result)) return result;
  if (message == WM_HELPHITTEST) return m_ctrl->OnGetContextHelpID(-1, -1, UG_CORNERBUTTON);
  return CWnd::WindowProc(message, wParam, lParam);
}
