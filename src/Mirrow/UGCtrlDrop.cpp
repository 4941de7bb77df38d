// The grid's drop target on its cell area: text dropped there is pasted (UGCtrlClipboard.cpp).
#include "UGCtrl.h"
#include "UGDropTarget.h"
#include "UGGrid.h"

int CUGCtrl::DragDropTarget(int on) {
  if (!on) {
    m_dropTarget.reset();
    return 0;
  }
  if (!m_dropTarget) m_dropTarget = std::make_unique<CUGDropTarget>(this);
  if (m_CUGGrid->m_hWnd && m_dropTarget->GetWindow() != m_CUGGrid->m_hWnd) m_dropTarget->Initialize(m_CUGGrid, nullptr);
  return 0;
}
