// The form's tab order and its keyboard navigation.
#include <algorithm>

#include "StdFormContainer.h"
#include "api/Application.h"

namespace {

bool IsDown(int key) { return ::GetAsyncKeyState(key) < 0; }

}  // namespace

void CStdFormContainer::AddToTabOrder(CCtrlBase* control) {
  if (!control || control->GetTabOrder() <= 0 || !control->GetHwnd()) return;
  const int order = control->GetTabOrder();
  INT_PTR at = m_arrTabOrder.GetSize();
  for (INT_PTR i = 0; i < m_arrTabOrder.GetSize(); ++i)
    if (m_arrTabOrder[i]->GetTabOrder() > order) {
      at = i;
      break;
    }
  m_arrTabOrder.InsertAt(at, control);
}

void CStdFormContainer::RemoveFromTabOrder(CCtrlBase* control) {
  // Taken out whatever its tab order says now: a control whose TabStop or window changed since
  // it joined must not stay behind as a dangling entry.
  for (INT_PTR i = 0; i < m_arrTabOrder.GetSize(); ++i)
    if (m_arrTabOrder[i] == control) {
      m_arrTabOrder.RemoveAt(i);
      return;
    }
}

void CStdFormContainer::GoNextTab() { DoNextTab(); }
void CStdFormContainer::GoFirstTab() { SetFocusNextEnable(-1); }
void CStdFormContainer::GoLastTab() { SetFocusPrevEnable(static_cast<int>(m_arrTabOrder.GetSize())); }

// A form whose controls name no tab order still starts at a control: of those that take the
// keyboard (a tab stop of their own, not a container), the one shown and enabled inside the form
// (the form itself may not be shown yet) that lies highest, then leftmost.
HWND CStdFormContainer::FirstInVisualOrder() {
  auto shownInForm = [this](HWND window) {
    for (HWND w = window; w && w != m_hWnd; w = ::GetParent(w))
      if (!(::GetWindowLongPtr(w, GWL_STYLE) & WS_VISIBLE) || !::IsWindowEnabled(w)) return false;
    return true;
  };
  HWND first = nullptr;
  POINT at{0, 0};
  ForEachControl(this, [&](CCtrlBase* control) {
    const HWND window = control->GetHwnd();
    if (!window || dynamic_cast<CCtrlContainerBase*>(control) || control->GetTabOrder() < 0) return;
    if (!(::GetWindowLongPtr(window, GWL_STYLE) & WS_TABSTOP) || !shownInForm(window)) return;
    RECT rect;
    ::GetWindowRect(window, &rect);
    POINT corner{rect.left, rect.top};
    ::ScreenToClient(m_hWnd, &corner);
    if (first && (corner.y > at.y || (corner.y == at.y && corner.x >= at.x))) return;
    first = window;
    at = corner;
  });
  return first;
}

BOOL CStdFormContainer::IsUsable(HWND window) const {
  for (HWND w = window; w && w != m_hWnd; w = ::GetParent(w))
    if (!::IsWindowVisible(w) || !::IsWindowEnabled(w)) return FALSE;
  return TRUE;
}

// 1 when the entry took the focus (or its window is gone, which ends the search as well),
// 0 when it cannot take it.
int CStdFormContainer::FocusEntry(INT_PTR index, int notify) {
  CCtrlBase* control = m_arrTabOrder[index];
  const HWND window = control->GetHwnd();
  if (window && ::IsWindow(window)) {
    if (!IsUsable(window)) return 0;
    ::SetFocus(window);
  } else {
    ::SetFocus(nullptr);
  }
  control->SetTabNotify(notify);
  return 1;
}

int CStdFormContainer::SetFocusNextEnable(int position) {
  const INT_PTR count = m_arrTabOrder.GetSize();
  for (INT_PTR i = position + 1; i < count; ++i)
    if (FocusEntry(i, 1)) return 1;
  if (m_pParentCtrl && m_pParentCtrl->SetTabNotify(0) == 0) return 0;
  for (INT_PTR i = 0; i < position && i < count; ++i)
    if (FocusEntry(i, 1)) return 1;
  return 1;
}

int CStdFormContainer::SetFocusPrevEnable(int position) {
  const INT_PTR count = m_arrTabOrder.GetSize();
  for (INT_PTR i = std::min<INT_PTR>(position, count) - 1; i >= 0; --i)
    if (FocusEntry(i, -1)) return 1;
  if (m_pParentCtrl && m_pParentCtrl->SetTabNotify(0) == 0) return 0;
  for (INT_PTR i = count - 1; i > position; --i)
    if (FocusEntry(i, -1)) return 1;
  return 0;
}

CCtrlBase* CStdFormContainer::FindControlOfWindow(HWND window, HWND stop) {
  for (HWND w = window; w && w != stop; w = ::GetParent(w))
    if (CCtrlBase* control = GetControl(w)) return control;
  return nullptr;
}

namespace {
INT_PTR IndexIn(const CCtrlBaseArray& list, CCtrlBase* control) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i)
    if (list[i] == control) return i;
  return -1;
}
}  // namespace

int CStdFormContainer::DoNextTab() {
  if (!m_hWnd) return 0;
  const HWND focus = ::GetFocus();
  if (!focus) return m_arrTabOrder.IsEmpty() ? 1 : SetFocusNextEnable(-1);
  const INT_PTR index = IndexIn(m_arrTabOrder, FindControlOfWindow(focus, GetParentFrameWindow()));
  return index < 0 ? 1 : SetFocusNextEnable(static_cast<int>(index));
}

int CStdFormContainer::DoPrevTab() {
  if (!m_hWnd) return 0;
  const HWND focus = ::GetFocus();
  if (!focus) return SetFocusPrevEnable(static_cast<int>(m_arrTabOrder.GetSize()));
  const INT_PTR index = IndexIn(m_arrTabOrder, FindControlOfWindow(focus, GetParentFrameWindow()));
  return index < 0 ? 1 : SetFocusPrevEnable(static_cast<int>(index));
}

int CStdFormContainer::ProcessKeyDown(MSG* message) {
  if (!message || message->message != WM_KEYDOWN || IsDown(VK_CONTROL)) return 0;
  switch (message->wParam) {
    case VK_TAB: {
      CCtrlBase* control = FindControlOfWindow(message->hwnd, m_hWnd);
      if (control && control->NeedTabKey()) return 0;
      return IsDown(VK_SHIFT) ? DoPrevTab() : DoNextTab();
    }
    case VK_UP:
    case VK_DOWN: {
      CCtrlBase* control = FindControlOfWindow(message->hwnd, m_hWnd);
      if (control && control->NeedUpDownKey()) return 0;
      return message->wParam == VK_DOWN ? DoNextTab() : DoPrevTab();
    }
    case VK_MULTIPLY: return DoNextTab();
    case VK_DIVIDE: return DoPrevTab();
    case VK_F1:
      if (m_pApplication) {
        CWnd* main = AfxGetMainWnd();
        m_pApplication->SendCommand(main ? main->GetSafeHwnd() : nullptr, reinterpret_cast<WPARAM>("HELP"),
                                    reinterpret_cast<LPARAM>(m_strTrCode.c_str()));
      }
      return 0;
    default: return 0;
  }
}
