// The colour themes of the main frame: the theme's resources for every form, the frame's theme,
// and the bars' colours for the browser's own bar look. "Theme" "Idx" picks one at the start,
// the View > Color items afterwards.
#include <cstdlib>

#include "ChildFrm.h"
#include "MainFrm.h"
#include "Memory/MemoryImpl.h"
#include "ResourceFactory.h"
#include "api/Application.h"
#include "platform/menu.h"

namespace {

enum : UINT { ID_THEME_FIRST = 32790, ID_THEME_LAST = 32793 };
constexpr int kThemeCount = 4;
constexpr const char* kResourceSets[kThemeCount] = {"Resource", "Resource1", "Resource2", "Resource3"};
constexpr const char* kFrameThemes[kThemeCount] = {"Theme", "Theme1", "Theme2", "Theme3"};
constexpr const char* kWalls[kThemeCount] = {"\\Theme\\backwall.jpg", "\\Theme1\\backwall.jpg", "\\Theme2\\backwall.jpg",
                                             "\\Theme3\\backwall.jpg"};
constexpr int kBarColor = 31, kAccentColor = 33;

// Each channel halved and raised by 128.
COLORREF Tint(COLORREF c) { return RGB(GetRValue(c) / 2 + 128, GetGValue(c) / 2 + 128, GetBValue(c) / 2 + 128); }

}  // namespace

void CMainFrame::InstallColorThemes() {
  if (CMemoryImpl::GetValue("Theme", "Use").CompareNoCase("Yes") == 0 && m_theme.Init(m_hWnd))
    m_theme.DoThemeChange(kFrameThemes[0]);
  orvex::bars::SetPaintTheme(&m_barTheme);
  // The items take the installation's names for the themes where it gives them.
  CMenu* bar = m_hMenuDefault ? CMenu::FromHandle(m_hMenuDefault) : GetMenu();
  for (int n = 1; bar && n <= kThemeCount; ++n) {
    CString key;
    key.Format("Name%d", n);
    const CString name = CMemoryImpl::GetValue("Theme", key);
    if (!name.IsEmpty()) bar->ModifyMenu(ID_THEME_FIRST + n - 1, MF_BYCOMMAND | MF_STRING, ID_THEME_FIRST + n - 1, name);
  }
  const int start = std::atoi(CMemoryImpl::GetValue("Theme", "Idx"));
  // The resources of a browser started before in this process may still be another theme's.
  m_nColorTheme = 0;
  ApplyColorTheme(start < 1 ? 1 : start);
  SetCommandBarColors();
}

void CMainFrame::ApplyColorTheme(int theme) {
  if (theme == m_nColorTheme) return;
  m_nColorTheme = theme;
  if (theme >= 1 && theme <= kThemeCount) {
    CResourceFactory::OnThemeChange(kResourceSets[theme - 1]);
    m_wndTabClient.LoadWall(CMemoryImpl::GetImageDir() + kWalls[theme - 1]);
    if (m_theme.IsStarted()) m_theme.DoThemeChange(kFrameThemes[theme - 1]);
  }
  if (IApplication* application = GetApplication()) application->RedrawForms();
  SetCommandBarColors();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE);
  DrawMenuBar();
  for (HWND child = m_hWndMDIClient ? ::GetWindow(m_hWndMDIClient, GW_CHILD) : nullptr; child;
       child = ::GetWindow(child, GW_HWNDNEXT))
    ::InvalidateRect(child, nullptr, TRUE);
}

void CMainFrame::SetCommandBarColors() {
  const COLORREF bar = CResourceFactory::GetColor(kBarColor);
  const COLORREF accent = CResourceFactory::GetColor(kAccentColor);
  const COLORREF tint = Tint(accent);
  struct Slot {
    int slot;
    COLORREF color;
    COLORREF fixed;  // under theme 3
  };
  const Slot slots[] = {{CGradientBarTheme::kBar, bar, bar},
                        {CGradientBarTheme::kBarTint, tint, RGB(178, 213, 241)},
                        {CGradientBarTheme::kAccent, accent, RGB(62, 122, 171)},
                        {CGradientBarTheme::kAccentDark, accent, RGB(128, 187, 235)},
                        {CGradientBarTheme::kPaneTint, tint, RGB(221, 234, 243)},
                        {CGradientBarTheme::kPaneAccent, accent, RGB(57, 133, 194)}};
  for (const Slot& s : slots) m_barTheme.SetColor(s.slot, m_nColorTheme == 3 ? s.fixed : s.color);
}

BOOL CMainFrame::OnThemeCommand(UINT id, int code, void* extra) {
  if (id < ID_THEME_FIRST || id > ID_THEME_LAST) return FALSE;
  const int theme = static_cast<int>(id - ID_THEME_FIRST) + 1;
  if (code == CN_UPDATE_COMMAND_UI && extra) static_cast<CCmdUI*>(extra)->SetCheck(theme == m_nColorTheme);
  else if (code == CN_COMMAND && !extra) ApplyColorTheme(theme);
  return TRUE;
}
