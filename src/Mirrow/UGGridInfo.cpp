/*
 * Prepares the state a grid starts with: default cells, the built-in memory data source, cursors,
 * the border pen and the scroll bar sizes. The default cells are created in the initializer list,
 * so the constructor body can style headings and tail right away.
 */
#include "UGGridInfo.h"

#include "platform/input.h"
#include "platform/window.h"

IMPLEMENT_DYNAMIC(CUGGridInfo, CObject)

CUGGridInfo::CUGGridInfo()
    : m_gridDefaults(std::make_unique<CUGCell>()),
      m_hdgDefaults(std::make_unique<CUGCell>()),
      m_tailDefaults(std::make_unique<CUGCell>()),
      m_scratchCell(std::make_unique<CUGCell>()),
      m_CUGMem(std::make_unique<CUGMem>()),
      m_multiSelect(std::make_unique<CUGMultiSelect>()) {
  m_vScrollWidth = ::GetSystemMetrics(SM_CXVSCROLL);
  m_hScrollHeight = ::GetSystemMetrics(SM_CYHSCROLL);
  m_hdgDefaults->SetBackColor(::GetSysColor(COLOR_BTNFACE));
  m_hdgDefaults->SetBorder(UG_BDR_RAISED);
  m_hdgDefaults->SetAlignment(UG_ALIGNCENTER | UG_ALIGNVCENTER);
  m_hdgDefaults->SetXPStyle(XPCellTypeHeader);
  m_tailDefaults->SetBackColor(::GetSysColor(COLOR_BTNFACE));
  m_tailDefaults->SetAlignment(UG_ALIGNCENTER | UG_ALIGNVCENTER);
  m_tailDefaults->SetXPStyle(XPCellTypeHeader);
  // This pointer is borrowed: m_CUGMem keeps the ownership, so the default source lives no longer
  // than this object.
  m_defDataSource = m_CUGMem.get();
  m_arrowCursor = ::LoadCursor(nullptr, IDC_ARROW);
  m_WEResizseCursor = ::LoadCursor(nullptr, IDC_SIZEWE);
  m_NSResizseCursor = ::LoadCursor(nullptr, IDC_SIZENS);
  m_defBorderPen.CreatePen(PS_SOLID, 1, RGB(220, 220, 220));
}

CUGGridInfo::~CUGGridInfo() = default;

void CUGGridInfo::EnableScrollBar(int horizontal, int vertical) {
  // Size 0 stands for a bar that is switched off. Switching it on reads the system size again, so
  // no earlier value has to be kept.
  m_hScrollHeight = horizontal ? ::GetSystemMetrics(SM_CYHSCROLL) : 0;
  m_vScrollWidth = vertical ? ::GetSystemMetrics(SM_CXVSCROLL) : 0;
}
