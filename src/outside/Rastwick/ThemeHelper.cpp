#include "ThemeHelper.h"

#include "platform/paint.h"
#include "platform/window.h"

BOOL CThemeHelper::Init(HWND window) {
  if (!window || !::IsWindow(window)) return FALSE;
  m_hWnd = window;
  return TRUE;
}

BOOL CThemeHelper::DoThemeChange(const char* name) {
  static const char* const kThemes[] = {"Theme", "Theme1", "Theme2", "Theme3"};
  const CString wanted(name ? name : "");
  for (const char* theme : kThemes) {
    if (wanted.CompareNoCase(theme) != 0) continue;
    m_theme = theme;
    if (m_hWnd && ::IsWindow(m_hWnd))
      ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return TRUE;
  }
  return FALSE;
}

BOOL CThemeHelper::OnMessage(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

int CThemeHelper::GetCaptionHeight() const { return ::GetSystemMetrics(SM_CYCAPTION) + 2; }

int CThemeHelper::GetBorderWidth() const { return 2 * ::GetSystemMetrics(SM_CXFIXEDFRAME); }
