#include "InPlaceEdit.h"

#include <algorithm>

#include "InPlaceNotify.h"
#include "platform/windowdc.h"
#include "platform/input.h"
#include "platform/listview.h"

namespace {
constexpr int kTextMargin = 5;
}  // namespace

CInPlaceEdit::CInPlaceEdit(int row, int column, const char* initialText)
    : m_nRow(row), m_nColumn(column), m_strInitText(initialText ? initialText : "") {}

int CInPlaceEdit::OnCreate(LPCREATESTRUCT cs) {
  if (CEdit::OnCreate(cs) == -1) return -1;
  CWnd* list = GetParent();
  if (list) SetFont(list->GetFont());
  SetWindowText(m_strInitText);
  SetFocus();
  SetSel(0, 0);
  SendMessage(EM_SCROLLCARET);
  return 0;
}

BOOL CInPlaceEdit::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN) return CEdit::PreTranslateMessage(msg);
  switch (msg->wParam) {
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_DELETE:
      // Handled here, so the dialog's default buttons never see them.
      ::TranslateMessage(msg);
      ::DispatchMessage(msg);
      return TRUE;
    case VK_UP:
    case VK_DOWN:
      if (CWnd* list = GetParent()) {
        list->SendMessage(WM_KEYDOWN, msg->wParam, msg->lParam);
        // Ends the edit (the focus leaves it); nothing of this object may be used after.
        list->SetFocus();
      }
      return TRUE;
    default:
      return CEdit::PreTranslateMessage(msg);
  }
}

void CInPlaceEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (ch == VK_ESCAPE || ch == VK_RETURN) {
    if (ch == VK_ESCAPE) m_bESC = TRUE;
    // Ends the edit (the focus leaves it); nothing of this object may be used after.
    if (CWnd* list = GetParent()) list->SetFocus();
    return;
  }
  CEdit::OnChar(ch, repeat, flags);
  FitText();
}

void CInPlaceEdit::FitText() {
  CWnd* list = GetParent();
  if (!list) return;
  CString text;
  GetWindowText(text);
  CClientDC dc(this);
  CFont* old = dc.SelectObject(list->GetFont());
  const int wanted = dc.GetTextExtent(text).cx + kTextMargin;
  dc.SelectObject(old);
  CRect rect;
  GetWindowRect(&rect);
  list->ScreenToClient(&rect);
  if (wanted <= rect.Width()) return;
  CRect client;
  list->GetClientRect(&client);
  rect.right = std::min(rect.left + wanted, client.right);
  MoveWindow(&rect);
}

void CInPlaceEdit::OnKillFocus(CWnd* newWnd) {
  CEdit::OnKillFocus(newWnd);
  CString text;
  GetWindowText(text);
  CWnd* list = GetParent();
  if (list) {
    pemberth::SendEndLabelEdit(this, m_nRow, m_nColumn, m_bESC ? nullptr : text.c_str());
    // Also after Escape: the owner then writes the cell's unchanged text back.
    if (text != m_strInitText)
      list->PostMessage(kCellChanged, static_cast<WPARAM>(m_nRow), static_cast<LPARAM>(m_nColumn));
  }
  DestroyWindow();
}

void CInPlaceEdit::PostNcDestroy() { delete this; }
