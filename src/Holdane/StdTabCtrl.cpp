#include "StdTabCtrl.h"

#include <algorithm>
#include <cstdlib>

#include "Brushwright.h"
#include "ContextMenu.h"
#include "MemDC.h"
#include "Quillon/Log.h"
#include "StdTabItem.h"
#include "XMLData.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "api/FormCtrl.h"

namespace {

const char kClassId[] = "{62C3BAA8-A13A-498f-A2C5-2DBDDCB48545}";
const char kProgId[] = "Standard.TabCtrl.1";
const char kPromptDialog[] = "Thessal.PromptDialog.1";
constexpr int kSetTabNameId = 10;
// Each tab is a page window: a form asking for more than a screen could ever show gets this many.
constexpr int kMaxTabs = 1000;

bool IsDown(int key) { return ::GetKeyState(key) < 0; }

}  // namespace

CStdTabCtrl::CStdTabCtrl() {
  m_TabSelForeColor.FromID(10);
  m_TabSelBackColor.FromID(9);
  m_BorderColor.FromID(11);
  DefineClass(kClassId, kProgId);
}

CStdTabCtrl::~CStdTabCtrl() {
  // The pages and their controls first, while the tab control they live in is whole.
  RemoveAllPanes();
  if (m_hWnd) DestroyWindow();
}

CString CStdTabCtrl::TabName(int index) {
  CString name;
  name.Format("Tab%d", index);
  return name;
}

CContainerPane* CStdTabCtrl::TabPane(int index) { return index >= 0 ? GetPane(TabName(index)) : nullptr; }

CStdTabItem* CStdTabCtrl::GetPage(int index) {
  CContainerPane* pane = TabPane(index);
  return pane ? static_cast<CStdTabItem*>(pane->m_pWnd) : nullptr;
}

// ---- script surface ----

void CStdTabCtrl::InitTypeLibrary() {
  CCtrlContainerBase::InitTypeLibrary();
  AddProperty("TabSelForeColor", "Appearance", "s", EDITOR_COLOR, "", "", &CStdTabCtrl::getTabSelForeColor,
              &CStdTabCtrl::setTabSelForeColor, "Selected Tab Foreground Color");
  AddProperty("TabSelBackColor", "Appearance", "s", EDITOR_COLOR, "", "", &CStdTabCtrl::getTabSelBackColor,
              &CStdTabCtrl::setTabSelBackColor, "Selected Tab Background Color");
  AddProperty("BorderColor", "Appearance", "s", EDITOR_COLOR, "", "", &CStdTabCtrl::getBorderColor,
              &CStdTabCtrl::setBorderColor, "Border Color");
  AddProperty("Border", "Appearance", "b", EDITOR_CHECK, "", "", &CStdTabCtrl::getBorder, &CStdTabCtrl::setBorder,
              "");
  AddProperty("TabCount", "Tab", "i", EDITOR_TEXT, "", "", &CStdTabCtrl::getTabCount, &CStdTabCtrl::setTabCount,
              "Tab Count");
  AddProperty("CurItem", "Tab", "i", EDITOR_TEXT, "", "", &CStdTabCtrl::getCurItem, &CStdTabCtrl::setCurItem,
              "Selected Item");
  AddEvent("OnSelchange", "(self, nOldIdx, nNewIdx)", "Invoked when selection is changed");
}

int CStdTabCtrl::getTabSelForeColor(std::u16string& out) { return ReturnStr(out, m_TabSelForeColor.ToPropertyString()); }

int CStdTabCtrl::setTabSelForeColor(const std::u16string& text) {
  m_TabSelForeColor.FromPropertyString(CString(text));
  ReDraw();
  return 1;
}

int CStdTabCtrl::getTabSelBackColor(std::u16string& out) { return ReturnStr(out, m_TabSelBackColor.ToPropertyString()); }

int CStdTabCtrl::setTabSelBackColor(const std::u16string& text) {
  m_TabSelBackColor.FromPropertyString(CString(text));
  ReDraw();
  return 1;
}

int CStdTabCtrl::getBorderColor(std::u16string& out) { return ReturnStr(out, m_BorderColor.ToPropertyString()); }

int CStdTabCtrl::setBorderColor(const std::u16string& text) {
  m_BorderColor.FromPropertyString(CString(text));
  ReDraw();
  return 1;
}

int CStdTabCtrl::getBorder(std::u16string& out) { return ReturnBool(out, m_bBorder); }

int CStdTabCtrl::setBorder(const std::u16string& text) {
  m_bBorder = ToInt(text);
  ReDraw();
  return 1;
}

int CStdTabCtrl::getTabCount(std::u16string& out) { return ReturnInt(out, m_nTabCount); }

int CStdTabCtrl::setTabCount(const std::u16string& text) {
  const int asked = ToInt(text);
  const int count = std::clamp(asked, 0, kMaxTabs);
  if (count != asked)
    ORVEX_LOG(CLog::Warning, "%s : TabCount %d taken as %d (a tab control has 0 to %d tabs)", m_strName.c_str(), asked,
              count, kMaxTabs);
  if (count == m_nTabCount) return 1;
  if (m_hWnd) {
    for (int i = m_nTabCount; i < count; ++i) AddTab(i);
    for (int i = m_nTabCount - 1; i >= count; --i) RemoveTab(i);
    FitPages();
    Invalidate(TRUE);
  }
  m_nTabCount = count;
  return 1;
}

int CStdTabCtrl::getCurItem(std::u16string& out) { return ReturnInt(out, m_nCurItem); }

int CStdTabCtrl::setCurItem(const std::u16string& text) {
  const int index = ToInt(text);
  if (!m_hWnd) {
    m_nCurItem = index;
    return 1;
  }
  if (index < 0 || index >= GetItemCount()) return 0;
  if (CStdTabItem* page = GetPage(m_nCurItem)) page->ShowWindow(SW_HIDE);
  m_nCurItem = index;
  SetCurSel(index);
  if (CStdTabItem* page = GetPage(m_nCurItem)) page->ShowWindow(SW_SHOW);
  return 1;
}

// ---- window ----

BOOL CStdTabCtrl::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CLIPCHILDREN;
  return CTabCtrl::PreCreateWindow(cs);
}

BOOL CStdTabCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_hWnd) DestroyWindow();
  const CRect rect = m_rcRect.GetRect();
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | TCS_OWNERDRAWFIXED | TCS_FORCEICONLEFT;
  if (!m_bEnable) style |= WS_DISABLED;
  if (m_bShow) style |= WS_VISIBLE;
  if (m_bTabStop) style |= WS_TABSTOP;
  if (!CTabCtrl::Create(style, rect, CWnd::FromHandle(parent), id)) {
    ORVEX_LOG(CLog::Error, "Cannot Create %s", m_strName.c_str());
    return FALSE;
  }
  m_hCtrlWnd = m_hWnd;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  for (int i = 0; i < m_nTabCount; ++i) AddTab(i);
  SetCurSel(m_nCurItem);
  // The pages take the page area before any control joins them, so that anchors start from it.
  FitPages();
  return TRUE;
}

void CStdTabCtrl::AddTab(int index) {
  const CString name = TabName(index);
  InsertItem(index, name);
  AddPane(name);
}

// A dropped tab takes its controls with it: they leave the tab order and go back to their library.
void CStdTabCtrl::RemoveTab(int index) {
  DeleteItem(index);
  CContainerPane* pane = TabPane(index);
  if (!pane) return;
  CCtrlBaseArray controls;
  controls.Copy(pane->m_arrCtrl);
  for (CCtrlBase* control : controls) {
    RemoveControl(pane, control);
    DestroyChild(control);
  }
  DeletePane(pane->m_strName);
}

CRect CStdTabCtrl::PageArea() {
  CRect area;
  GetClientRect(&area);
  area.DeflateRect(1, 1);
  CRect first;
  if (GetItemRect(0, &first)) area.top = first.bottom;
  return area;
}

void CStdTabCtrl::FitPages() {
  if (!m_hWnd) return;
  const CRect area = PageArea();
  for (INT_PTR i = 0; i < GetPaneIndexCount(); ++i)
    if (CWnd* page = GetPaneAt(i)->m_pWnd; page && page->GetSafeHwnd()) page->MoveWindow(&area, TRUE);
}

void CStdTabCtrl::OnSize(UINT type, int cx, int cy) {
  CTabCtrl::OnSize(type, cx, cy);
  FitPages();
}

BOOL CStdTabCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CStdTabCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  const COLORREF formBack = m_pFormCtrl ? m_pFormCtrl->GetBackColor() : ::GetSysColor(COLOR_BTNFACE);
  dc.FillSolidRect(&client, formBack);
  const int count = GetItemCount();
  CRect first;
  if (count > 0 && GetItemRect(0, &first)) {
    CRect row(client.left, client.top, client.right, first.bottom);
    if (m_pBrushwright) m_pBrushwright->DrawRoundHead(&dc, &row, m_BorderColor.GetColor(), 0);
    if (m_bBorder) {
      CPen pen(PS_SOLID, 1, m_BorderColor.GetColor());
      CPen* old = dc.SelectObject(&pen);
      dc.MoveTo(client.left, row.bottom);
      dc.LineTo(client.left, client.bottom - 1);
      dc.LineTo(client.right - 1, client.bottom - 1);
      dc.LineTo(client.right - 1, row.bottom - 1);
      dc.SelectObject(old);
    }
    for (int i = 0; i < count; ++i) {
      DRAWITEMSTRUCT item{};
      item.CtlType = ODT_TAB;
      item.itemID = static_cast<UINT>(i);
      item.hDC = dc.GetSafeHdc();
      item.hwndItem = m_hWnd;
      GetItemRect(i, &item.rcItem);
      // Tabs beyond the control's width are not drawn: a long row costs what shows of it.
      if (item.rcItem.left >= client.right) break;
      if (item.rcItem.right < client.left) continue;
      DrawItem(&item);
    }
  }
  if (CStdTabItem* page = GetPage(m_nCurItem)) page->Invalidate(FALSE);
}

void CStdTabCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!dis || static_cast<int>(dis->itemID) < 0) return;
  const int index = static_cast<int>(dis->itemID);
  CDC* dc = CDC::FromHandle(dis->hDC);
  CFont* oldFont = dc->SelectObject(m_ZoomFont.GetFont());
  CStdTabItem* page = GetPage(index);
  const CString caption = page ? page->GetCaption() : CString();
  CRect r(dis->rcItem);
  const COLORREF oldText = dc->GetTextColor();
  if (index == GetCurSel()) {
    const COLORREF formBack = m_pFormCtrl ? m_pFormCtrl->GetBackColor() : ::GetSysColor(COLOR_BTNFACE);
    // The selected tab's face takes its own colour: that is what TabSelBackColor names.
    if (m_pBrushwright)
      m_pBrushwright->DrawTab(dc, &r, m_TabSelBackColor.GetColor(), m_BorderColor.GetColor(), formBack, 0x80);
    r.top += 4;
    dc->SetTextColor(m_TabSelForeColor.GetColor());
    if (m_pBrushwright) {
      m_pBrushwright->DrawTextTransparent(dc, &r, caption, DT_CENTER | DT_NOPREFIX, 0);
      r.OffsetRect(1, 0);
      m_pBrushwright->DrawTextTransparent(dc, &r, caption, DT_CENTER | DT_NOPREFIX, 0);
    }
  } else {
    r.DeflateRect(1, 1);
    r.top += 3;
    dc->SetTextColor(m_ForeColor.GetColor());
    if (m_pBrushwright) m_pBrushwright->DrawTextTransparent(dc, &r, caption, DT_CENTER | DT_NOPREFIX, 0);
  }
  dc->SetTextColor(oldText);
  if (oldFont) dc->SelectObject(oldFont);
}

// ---- selection ----

BOOL CStdTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_NOTIFY && lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->hwndFrom == m_hWnd && header->code == TCN_SELCHANGE) {
      OnSelChange();
      if (result) *result = 0;
      return TRUE;
    }
  }
  return CTabCtrl::OnChildNotify(message, wParam, lParam, result);
}

void CStdTabCtrl::OnSelChange() {
  if (CStdTabItem* page = GetPage(m_nCurItem)) page->ShowWindow(SW_HIDE);
  const int old = m_nCurItem;
  m_nCurItem = GetCurSel();
  CStdTabItem* page = GetPage(m_nCurItem);
  if (!page) return;
  page->ShowWindow(SW_SHOW);
  if (!m_pFormCtrl || !m_pFormCtrl->IsLoading()) EventCall("OnSelchange", nullptr, "ii", old, m_nCurItem);
}

void CStdTabCtrl::StepPage(int step) {
  const int count = GetItemCount();
  if (count <= 0) return;
  const int current = GetCurSel();
  const int next = ((current < 0 ? 0 : current) + step + count) % count;
  // A control on the page that goes away would keep the focus hidden: the tabs take it.
  const HWND focus = ::GetFocus();
  if (focus != m_hWnd && (!focus || ::IsChild(m_hWnd, focus))) SetFocus();
  SetCurFocus(next);
}

BOOL CStdTabCtrl::PreTranslateMessage(MSG* message) {
  if (CCtrlContainerBase::PreTranslateMessage(message)) return TRUE;
  if (message && message->message == WM_KEYDOWN && message->wParam == VK_TAB && IsDown(VK_CONTROL) &&
      !IsDown(VK_MENU) && IsWindowEnabled()) {
    StepPage(IsDown(VK_SHIFT) ? -1 : 1);
    return TRUE;
  }
  return CTabCtrl::PreTranslateMessage(message);
}

// ---- panes ----

CContainerPane* CStdTabCtrl::GetCurrentPane() { return TabPane(m_nCurItem); }

CWnd* CStdTabCtrl::CreatePaneWindow(const char* name) {
  auto* page = new CStdTabItem();
  page->SetBackColor(&m_BackColor);
  page->SetPane(GetPane(name));
  page->SetForm(m_pFormCtrl);
  page->SetCaption(name);
  const CRect area = PageArea();
  DWORD style = WS_CHILD | WS_CLIPCHILDREN;
  if (CString(name) == TabName(m_nCurItem)) style |= WS_VISIBLE;
  const CRect rect(area.left, area.top, area.left + m_rcRect.Width(), area.top + m_rcRect.Height());
  if (!page->CreateEx(0, "Orvex.StdTabItem.1", "", style, rect, this, 0)) {
    ORVEX_LOG(CLog::Error, "Cannot Create the page %s of %s", name ? name : "", m_strName.c_str());
    delete page;
    return nullptr;
  }
  return page;
}

void CStdTabCtrl::DestroyPaneWindow(CWnd* window) { delete window; }

void CStdTabCtrl::ProcessPaneArrtibute(CContainerPane* pane, orvex::XmlNode paneElement) {
  if (!pane || !paneElement.HasAttribute("Name")) return;
  const CString caption = paneElement.GetAttribute("Name");
  if (auto* page = static_cast<CStdTabItem*>(pane->m_pWnd)) page->SetCaption(caption);
  if (!m_hWnd) return;
  // A tab's pane is named after its index: the tab is found from the name, not by a walk.
  const int index = TabIndexOf(pane);
  if (index < 0) return;
  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPSTR>(caption.c_str());
  SetItem(index, &item);
}

int CStdTabCtrl::TabIndexOf(CContainerPane* pane) {
  if (!pane || pane->m_strName.Left(3) != "Tab") return -1;
  const CString digits = pane->m_strName.Mid(3);
  if (digits.IsEmpty() || digits.GetLength() > 9 || digits.SpanIncluding("0123456789") != digits) return -1;
  const int index = std::atoi(digits.c_str());
  return index < GetItemCount() && TabPane(index) == pane ? index : -1;
}

CString CStdTabCtrl::GetPaneArrtibute(CContainerPane* pane) {
  auto* page = pane ? static_cast<CStdTabItem*>(pane->m_pWnd) : nullptr;
  CString text;
  text.Format(" Name=\"%s\"", CXMLData::EscapeAttribute(page ? page->GetCaption() : CString()).c_str());
  return text;
}

CString CStdTabCtrl::GetPaneNameFromPoint(POINT*) {
  CContainerPane* pane = GetCurrentPane();
  return pane ? pane->m_strName : CString();
}

void CStdTabCtrl::GetControlsPtInRect(CPoint point, CCtrlBaseArray& hits) {
  if (CContainerPane* pane = GetCurrentPane()) GetControlsPtInPane(pane, point, hits);
}

void CStdTabCtrl::GetControlsInRect(CRect rect, CCtrlBaseArray& hits) {
  if (CContainerPane* pane = GetCurrentPane()) GetControlsInPaneRect(pane, rect, hits);
}

CCtrlContainerBase* CStdTabCtrl::GetContainer(CPoint point) {
  CContainerPane* pane = GetCurrentPane();
  if (!pane) return nullptr;
  if (CCtrlContainerBase* found = GetContainerInPane(pane, point)) return found;
  RECT own;
  GetGrapRect(&own);
  return ::PtInRect(&own, point) ? this : nullptr;
}

void CStdTabCtrl::RedrawWindowLessChild(CDC* dc, RECT* clip) {
  CContainerPane* pane = GetCurrentPane();
  if (!pane) return;
  for (CCtrlBase* control : pane->m_arrCtrl)
    if (control->GetControlType() & TYPE_WINDOWLESS) control->OnDrawProc(dc, clip, m_BackColor);
}

// ---- designer ----

int CStdTabCtrl::CanHasDesignFocus() { return 1; }

void CStdTabCtrl::OnContextMenu(CContextMenu* menu, CPoint& point) {
  if (!menu || !m_hWnd) return;
  CPoint client = point;
  ScreenToClient(&client);
  for (int i = 0; i < GetItemCount(); ++i) {
    CRect r;
    if (GetItemRect(i, &r) && r.PtInRect(client))
      menu->AddRMenu("Set Tab Name...", kSetTabNameId, CContextMenu::kDesign, this, &CStdTabCtrl::fnCFSetTabName);
  }
}

int CStdTabCtrl::fnCFSetTabName(int, const char*, CPoint& point) {
  if (!m_hWnd) return 0;
  CPoint client = point;
  ScreenToClient(&client);
  int index = -1;
  for (int i = 0; i < m_nTabCount && i < GetItemCount(); ++i) {
    CRect r;
    if (GetItemRect(i, &r) && r.PtInRect(client)) index = i;
  }
  CStdTabItem* page = GetPage(index);
  IApplication* application = m_pFormCtrl ? m_pFormCtrl->GetApplication() : nullptr;
  if (!page || !application) return 0;
  IComDialog* dialog = application->CreateComDialog(kPromptDialog, 0, this);
  if (!dialog) return 0;
  dialog->SetValueString("OLDVALUE", page->GetCaption());
  dialog->SetValueString("LAVEL", "Name");
  CString caption;
  const BOOL accepted = dialog->DoModalDlg() == 1 && dialog->GetValueString("", caption);
  application->DestroyComDialog(kPromptDialog, dialog, 0);
  if (!accepted) return 0;
  page->SetCaption(caption);
  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPSTR>(caption.c_str());
  SetItem(index, &item);
  // The new caption is part of the form file: the form must know it has something to save.
  SetDirty(1);
  return 1;
}
