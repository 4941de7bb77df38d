#include "UGTab.h"

#include "UGCtrl.h"

IMPLEMENT_DYNAMIC(CUGTab, CWnd)

CUGTab::Tab CUGTab::Make(const CString& label, long id) {
  int width = 40;
  if (m_hWnd) {
    CDC* dc = GetDC();
    if (dc) {
      width = dc->GetTextExtent(label).cx + 20;
      ReleaseDC(dc);
    }
  }
  return Tab{label, id, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNTEXT), ::GetSysColor(COLOR_WINDOW),
             ::GetSysColor(COLOR_WINDOWTEXT), width};
}

void CUGTab::Repaint() {
  if (m_hWnd) Invalidate(FALSE);
}

int CUGTab::AddTab(const CString& label, long id) {
  if (GetTabCount() >= kMaxTabs) return 1;
  m_tabs.push_back(Make(label, id));
  Repaint();
  return 0;
}

int CUGTab::InsertTab(int index, const CString& label, long id) {
  if (index == GetTabCount()) return AddTab(label, id);
  if (index < 0 || index > GetTabCount() || GetTabCount() >= kMaxTabs) return 1;
  m_tabs.insert(m_tabs.begin() + index, Make(label, id));
  if (m_current >= index) ++m_current;
  Repaint();
  return 0;
}

int CUGTab::DeleteTab(long id) {
  const int index = GetTabIndex(id);
  if (index < 0) return 1;
  m_tabs.erase(m_tabs.begin() + index);
  if (index == m_current) {
    m_current = 0;
    if (!m_tabs.empty()) SetCurrentTab(m_tabs.front().id);
  } else if (index < m_current) {
    --m_current;
  }
  Repaint();
  return 0;
}

long CUGTab::GetTabID(int index) const { return index >= 0 && index < GetTabCount() ? m_tabs[index].id : -1; }

int CUGTab::GetTabIndex(long id) const {
  for (int i = 0; i < GetTabCount(); ++i)
    if (m_tabs[i].id == id) return i;
  return -1;
}

int CUGTab::SetCurrentTab(long id) {
  const int index = GetTabIndex(id);
  if (index < 0) return 1;
  m_current = index;
  Repaint();
  return 0;
}

int CUGTab::SetTabBackColor(long id, COLORREF color) {
  const int index = GetTabIndex(id);
  if (index < 0) return 1;
  m_tabs[index].back = color;
  return 0;
}

int CUGTab::SetTabTextColor(long id, COLORREF color) {
  const int index = GetTabIndex(id);
  if (index < 0) return 1;
  m_tabs[index].text = color;
  return 0;
}

void CUGTab::Update() {
  if (!m_hWnd) return;
  Invalidate(TRUE);
  UpdateWindow();
}

void CUGTab::OnPaint() {
  PAINTSTRUCT ps;
  CDC* dc = BeginPaint(&ps);
  if (!dc) return;
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  dc->SetBkMode(TRANSPARENT);
  int x = 0;
  for (int i = 0; i < GetTabCount(); ++i) {
    const Tab& tab = m_tabs[i];
    const bool current = i == m_current;
    RECT r{x, 0, x + tab.width, client.bottom};
    dc->FillSolidRect(&r, current ? tab.hBack : tab.back);
    dc->SetTextColor(current ? tab.hText : tab.text);
    dc->DrawText(tab.label, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    x += tab.width;
  }
  EndPaint(&ps);
}

void CUGTab::OnLButtonDown(UINT flags, CPoint pt) {
  int x = 0;
  for (int i = 0; i < GetTabCount(); ++i) {
    if (pt.x >= x && pt.x < x + m_tabs[i].width) {
      m_current = i;
      Repaint();
      if (m_ctrl) m_ctrl->OnTabSelected(static_cast<int>(m_tabs[i].id));
      break;
    }
    x += m_tabs[i].width;
  }
  CWnd::OnLButtonDown(flags, pt);
}
