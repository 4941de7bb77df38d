/*
 * Shows a hint for the cell under the mouse through one tooltip control, made on first use. Relay
 * passes mouse messages to it while the pointer stays in one cell and hides it when the cell
 * changes. When the control asks for text, OnNotify gets it from OnHint for the cell Relay stored
 * last.
 */
#include "UGTips.h"

#include "UGCtrl.h"

namespace {

constexpr int kDelay = 200;
constexpr int kLongest = 32767;

}  // namespace

CUGTips::~CUGTips() {
  if (m_tip.m_hWnd) m_tip.DestroyWindow();
}

void CUGTips::Hide() {
  if (m_tip.m_hWnd) m_tip.Pop();
}

void CUGTips::Relay(CWnd* owner, CUGCtrl* ctrl, UINT message, WPARAM wParam, LPARAM lParam, bool hit, int col,
                    long row) {
  if (!ctrl || !ctrl->m_GI || !ctrl->m_GI->m_enableHints) {
    Hide();
    return;
  }
  if (!m_tip.m_hWnd) {
    if (!m_tip.Create(owner, TTS_ALWAYSTIP | TTS_NOPREFIX)) return;
    TOOLINFO info{};
    info.cbSize = sizeof(info);
    // The tool is the whole window, so cells need no tools of their own.
    info.uFlags = TTF_IDISHWND;
    info.hwnd = owner->m_hWnd;
    info.uId = reinterpret_cast<UINT_PTR>(owner->m_hWnd);
    info.lpszText = LPSTR_TEXTCALLBACK;
    m_tip.SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info));
    m_tip.SetMaxTipWidth(kLongest);  // the text's own line breaks decide its shape
    m_tip.SetDelayTime(TTDT_AUTOPOP, kLongest);
    m_tip.SetDelayTime(TTDT_INITIAL, kDelay);
    m_tip.SetDelayTime(TTDT_RESHOW, kDelay);
  }
  if (!hit) col = -2, row = -2;
  if (col != m_col || row != m_row || !hit) {
    m_col = col;
    m_row = row;
    Hide();
    return;
  }
  MSG msg{owner->m_hWnd, message, wParam, lParam, 0, {}};
  m_tip.RelayEvent(&msg);
}

bool CUGTips::OnNotify(CUGCtrl* ctrl, int section, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header || !m_tip.m_hWnd || header->hwndFrom != m_tip.m_hWnd) return false;
  *result = 0;
  if (header->code != TTN_NEEDTEXT) return true;
  auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
  m_text.Empty();
  CString text;
  if (ctrl->OnHint(m_col, m_row, section, &text) == 1) m_text = text;
  // The text lives in a member because the control reads the pointer after this call returns.
  info->lpszText = const_cast<LPSTR>(m_text.GetString());
  return true;
}
