// The picker's month calendar that drops down, and the text box in which a DTS_APPCANPARSE
// picker takes a date typed as free text (DTN_USERSTRING).
#include <algorithm>

#include "datetime_private.h"
#include "monthcal_private.h"
#include "platform/edit.h"

namespace orvex::controls {

void DateTimeControl::DropDown() {
  if (m_calendar || UpDown() || !::IsWindowEnabled(m_hwnd)) return;
  CommitTyped();
  if (m_dead) return;
  DWORD style = WS_POPUP | WS_BORDER | m_mcStyle;
  DWORD exStyle = WS_EX_TOOLWINDOW;
  HWND cal = ::CreateWindowEx(exStyle, MONTHCAL_CLASS, "", style, 0, 0, 0, 0, m_hwnd, nullptr, nullptr, nullptr);
  if (!cal) return;
  ::SendMessage(cal, WM_SETFONT, reinterpret_cast<WPARAM>(m_mcFont ? m_mcFont : m_font), FALSE);
  for (int i = 0; i < static_cast<int>(std::size(m_mcColors)); ++i)
    ::SendMessage(cal, MCM_SETCOLOR, static_cast<WPARAM>(i), static_cast<LPARAM>(m_mcColors[i]));
  SYSTEMTIME range[2] = {m_range.min, m_range.max};
  ::SendMessage(cal, MCM_SETRANGE, m_range.flags, reinterpret_cast<LPARAM>(range));
  SYSTEMTIME sel = m_valid ? m_time : dates::Today();
  ::SendMessage(cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&sel));
  RECT size{};
  ::SendMessage(cal, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&size));
  ::AdjustWindowRectEx(&size, style, FALSE, exStyle);
  int w = size.right - size.left, h = size.bottom - size.top;
  RECT me;
  ::GetWindowRect(m_hwnd, &me);
  int x = (StyleOf(m_hwnd) & DTS_RIGHTALIGN) ? me.right - w : me.left;
  int y = me.bottom;
  int screenW = ::GetSystemMetrics(SM_CXSCREEN), screenH = ::GetSystemMetrics(SM_CYSCREEN);
  if (y + h > screenH && me.top - h >= 0) y = me.top - h;
  x = std::clamp(x, 0, std::max(0, screenW - w));
  ::SetWindowPos(cal, HWND_TOP, x, y, w, h, SWP_NOACTIVATE);
  m_calendar = cal;
  m_atDrop = m_time;
  m_validAtDrop = m_valid;
  // The parent may set the calendar up through DTM_GETMONTHCAL before it shows.
  NotifyCode(DTN_DROPDOWN);
  if (m_dead || m_calendar != cal) return;
  ::SetWindowPos(cal, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  ::SendMessage(cal, kCalendarDropMode, TRUE, reinterpret_cast<LPARAM>(m_hwnd));
  Redraw();
}

void DateTimeControl::CloseUp(Close how) {
  if (!m_calendar) return;
  HWND cal = m_calendar;
  m_calendar = nullptr;
  ::SendMessage(cal, kCalendarDropMode, FALSE, 0);
  ::DestroyWindow(cal);
  if (how == Close::Quiet) return;
  // Cancelling takes back what browsing the calendar changed.
  if (how == Close::Cancel) ChangeByUser(m_atDrop, m_validAtDrop);
  if (m_dead) return;
  Redraw();
  NotifyCode(DTN_CLOSEUP);
}

void DateTimeControl::OpenUserText() {
  if (m_userText || m_calendar) return;
  CommitTyped();
  if (m_dead) return;
  Parts parts = PartsOf();
  std::string text = m_valid ? ShownText() : std::string();
  HWND edit = ::CreateWindowEx(0, WC_EDIT, text.c_str(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, parts.text.left,
                               parts.text.top, parts.text.right - parts.text.left, parts.text.bottom - parts.text.top,
                               m_hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(1)), nullptr, nullptr);
  if (!edit) return;
  ::SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
  m_userText = edit;
  m_userTextNext = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DateTimeControl::UserTextProc)));
  ::SendMessage(edit, EM_SETSEL, 0, -1);
  ::SetFocus(edit);
}

void DateTimeControl::EndUserText(bool take) {
  if (!m_userText) return;
  HWND edit = m_userText;
  m_userText = nullptr;
  int length = ::GetWindowTextLength(edit);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  text.resize(static_cast<size_t>(::GetWindowText(edit, text.data(), length + 1)));
  bool hadFocus = ::GetFocus() == edit;
  ::DestroyWindow(edit);
  if (hadFocus) {
    ::SetFocus(m_hwnd);
  } else if (::GetFocus() != m_hwnd && m_focused) {
    m_focused = false;
    NotifyCode(NM_KILLFOCUS);
  }
  if (m_dead) return;
  if (!take) {
    Redraw();
    return;
  }
  HWND parent = ::GetParent(m_hwnd);
  NMDATETIMESTRING nm{};
  nm.nmhdr = NMHDR{m_hwnd, static_cast<UINT_PTR>(ControlId(m_hwnd)), DTN_USERSTRING};
  nm.pszUserString = text.c_str();
  nm.st = m_time;
  nm.dwFlags = m_valid ? GDT_VALID : GDT_NONE;
  if (parent) ::SendMessage(parent, WM_NOTIFY, nm.nmhdr.idFrom, reinterpret_cast<LPARAM>(&nm));
  if (m_dead) return;
  // Nothing the parent refused or left invalid changes the value.
  if (nm.dwFlags == static_cast<DWORD>(GDT_VALID) && dates::IsValidDate(nm.st) && dates::IsValidTime(nm.st))
    ChangeByUser(nm.st, true);
  else if (nm.dwFlags == static_cast<DWORD>(GDT_NONE) && (StyleOf(m_hwnd) & DTS_SHOWNONE))
    ChangeByUser(m_time, false);
  else
    Redraw();
}

LRESULT DateTimeControl::UserTextProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = StateOf<DateTimeControl>(::GetParent(hwnd));
  if (!self) return ::DefWindowProc(hwnd, message, wParam, lParam);
  WNDPROC next = self->m_userTextNext;
  if (self->m_userText == hwnd) {
    if (message == WM_GETDLGCODE) return ::CallWindowProc(next, hwnd, message, wParam, lParam) | DLGC_WANTALLKEYS;
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
      self->EndUserText(wParam == VK_RETURN);
      return 0;
    }
    if (message == WM_KILLFOCUS) {
      LRESULT r = ::CallWindowProc(next, hwnd, message, wParam, lParam);
      self->EndUserText(true);
      return r;
    }
  }
  return ::CallWindowProc(next, hwnd, message, wParam, lParam);
}

LRESULT DateTimeControl::OnCommand(WPARAM, LPARAM) { return 0; }

}  // namespace orvex::controls
