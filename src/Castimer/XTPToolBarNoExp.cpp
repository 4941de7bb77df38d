/*
 * Finds the buttons that the bar's width cuts off and offers them in a popup. The hidden set is
 * not stored: HiddenButtons measures it afresh both when a size change shows or hides the expand
 * button and when the popup is filled. WindowProc routes the events, and both popups end in
 * RunPopup.
 */
#include "XTPToolBarNoExp.h"

#include "platform/menu.h"

IMPLEMENT_DYNAMIC(CXTPToolBarNoExp, CToolBar)

BOOL CXTPToolBarNoExp::CreateExpandButton() {
  if (!m_expand.Create("\xC2\xBB", WS_CHILD | BS_PUSHBUTTON | BS_FLAT, CRect(0, 0, kExpandWidth, 20), this, ID_EXPAND))
    return FALSE;
  UpdateExpandButton();
  return TRUE;
}

std::vector<int> CXTPToolBarNoExp::HiddenButtons() const {
  std::vector<int> hidden;
  CRect client;
  GetClientRect(&client);
  // The expand button's strip is reserved even while it is hidden: in a client 300 wide the room
  // is 286, so a button ending at 290 counts as cut off.
  const int room = client.right - kExpandWidth;
  const int count = GetToolBarCtrl().GetButtonCount();
  for (int i = 0; i < count; ++i) {
    const UINT id = GetItemID(i);
    if (id == ID_SEPARATOR || (GetButtonStyle(i) & TBBS_SEPARATOR)) continue;
    CRect item;
    GetItemRect(i, &item);
    if (item.right > room) hidden.push_back(i);
  }
  return hidden;
}

void CXTPToolBarNoExp::UpdateExpandButton() {
  // Size messages can reach the bar before CreateExpandButton has made the button.
  if (!m_expand.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const bool show = !HiddenButtons().empty();
  m_expand.SetWindowPos(nullptr, client.right - kExpandWidth, 0, kExpandWidth, client.Height(),
                        SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void CXTPToolBarNoExp::ShowExpandPopup() {
  CMenu popup;
  if (!popup.CreatePopupMenu()) return;
  for (int index : HiddenButtons()) popup.AppendMenu(MF_STRING, GetItemID(index), GetButtonText(index));
  CRect button;
  m_expand.GetWindowRect(&button);
  RunPopup(popup, CPoint(button.right, button.bottom), TPM_RIGHTALIGN);
}

void CXTPToolBarNoExp::ShowContextMenu(CPoint screen) {
  CMenu popup;
  if (!popup.CreatePopupMenu()) return;
  popup.AppendMenu(MF_STRING, ID_CUSTOMIZE, "&Customize...");
  RunPopup(popup, screen, TPM_LEFTALIGN);
}

// The chosen command goes to the owner, as a button's would.
void CXTPToolBarNoExp::RunPopup(CMenu& popup, CPoint screen, UINT align) {
  // TPM_RETURNCMD makes the call return the chosen id instead of posting WM_COMMAND; 0 means the
  // popup was dismissed, and nothing is sent.
  const UINT command = static_cast<UINT>(popup.TrackPopupMenu(TPM_RETURNCMD | align, screen.x, screen.y, this));
  if (command)
    if (CWnd* owner = GetOwnerWindow()) owner->SendMessage(WM_COMMAND, command, 0);
}

LRESULT CXTPToolBarNoExp::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == ID_EXPAND && HIWORD(wParam) == BN_CLICKED) {
    ShowExpandPopup();
    return 0;
  }
  if (message == WM_CONTEXTMENU) {
    CPoint at(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (at.x == -1 && at.y == -1) {
      // From the keyboard: at the bar's top-left corner.
      at = CPoint(0, 0);
      ClientToScreen(&at);
    }
    ShowContextMenu(at);
    return 0;
  }
  // The base class handles the new size first, so that UpdateExpandButton measures the bar as it
  // then stands.
  const LRESULT result = CToolBar::WindowProc(message, wParam, lParam);
  if (message == WM_SIZE || message == WM_WINDOWPOSCHANGED) UpdateExpandButton();
  return result;
}
