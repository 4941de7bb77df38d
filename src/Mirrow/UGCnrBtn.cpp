#include "UGCnrBtn.h"

#include "CellType.h"
#include "UGCtrl.h"

IMPLEMENT_DYNAMIC(CUGCnrBtn, CWnd)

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
  if (m_GI && m_GI->m_paintMode) {
    m_ctrl->OnScreenDCSetup(dc, nullptr, UG_CORNERBUTTON);
    if (m_GI->m_defFont) dc->SelectObject(m_GI->m_defFont);
    CRect rect;
    GetClientRect(&rect);
    m_cell->ClearAll();
    m_ctrl->GetCellIndirect(-1, -1, m_cell.get());
    CUGCellType* type = m_ctrl->GetCellType(m_cell->IsPropertySet(UGCELL_CELLTYPE_SET) ? m_cell->GetCellType() : -1);
    type->OnDraw(dc, &rect, -1, -1, m_cell.get(), 0, 0);
  }
  EndPaint(&ps);
}

void CUGCnrBtn::OnLButtonDown(UINT, CPoint pt) {
  m_pressed = 1;
  CRect rect;
  GetClientRect(&rect);
  m_ctrl->OnCB_LClicked(1, &rect, &pt, 0);
}

void CUGCnrBtn::OnLButtonUp(UINT, CPoint pt) {
  if (!m_pressed) return;
  m_pressed = 0;
  CRect rect;
  GetClientRect(&rect);
  m_ctrl->OnCB_LClicked(0, &rect, &pt, 0);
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
