#include <algorithm>
#include <string>

#include "commonctl_support.h"
#include "platform/statusbar.h"

IMPLEMENT_DYNAMIC(CStatusBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

// ---- CStatusBarCtrl ---------------------------------------------------------------------------

BOOL CStatusBarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(STATUSCLASSNAME, nullptr, style, rect, parent, id);
}

CString CStatusBarCtrl::GetText(int pane, int* type) const {
  int length = GetTextLength(pane, type);
  std::string buffer(static_cast<size_t>(length) + 1, '\0');
  Send(SB_GETTEXT, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(buffer.data()));
  return CString(buffer.c_str());
}

int CStatusBarCtrl::GetTextLength(int pane, int* type) const {
  LRESULT r = Send(SB_GETTEXTLENGTH, static_cast<WPARAM>(pane));
  if (type) *type = HIWORD(r);
  return LOWORD(r);
}

BOOL CStatusBarCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (result) *result = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

// ---- CStatusBar -------------------------------------------------------------------------------

namespace {

constexpr int kPanePad = 4;  // each side of a pane's text
constexpr int kGap = 2;

struct KeyIndicator {
  UINT id;
  int key;
  const char* text;
};
constexpr KeyIndicator kKeyIndicators[] = {
    {ID_INDICATOR_CAPS, VK_CAPITAL, "CAP"},
    {ID_INDICATOR_NUM, VK_NUMLOCK, "NUM"},
    {ID_INDICATOR_SCRL, VK_SCROLL, "SCRL"},
};

const KeyIndicator* KeyIndicatorOf(UINT id) {
  for (const KeyIndicator& k : kKeyIndicators)
    if (k.id == id) return &k;
  return nullptr;
}

// The texts of the standard indicators; other ids have none (their widths come from SetPaneInfo).
const char* IndicatorText(UINT id) {
  static const std::pair<UINT, const char*> kTexts[] = {
      {ID_INDICATOR_EXT, "EXT"}, {ID_INDICATOR_CAPS, "CAP"}, {ID_INDICATOR_NUM, "NUM"}, {ID_INDICATOR_SCRL, "SCRL"},
      {ID_INDICATOR_OVR, "OVR"}, {ID_INDICATOR_REC, "REC"},  {ID_INDICATOR_KANA, "KANA"},
  };
  for (auto [known, text] : kTexts)
    if (known == id) return text;
  return "";
}

}  // namespace

CStatusBar::~CStatusBar() { m_ctrl.m_hWnd = nullptr; }

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateEx(parent, 0, style, id); }

BOOL CStatusBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, UINT id) {
  if (!parent) return FALSE;
  m_dwStyle = style & CBRS_ALL;
  DWORD windowStyle = (style & ~CBRS_ALL) | ctrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
  // A frame the user can resize gets the size grip.
  if (!(parent->GetStyle() & WS_CHILD) && (parent->GetStyle() & WS_THICKFRAME)) windowStyle |= SBARS_SIZEGRIP;
  RECT none{0, 0, 0, 0};
  return CWnd::Create(STATUSCLASSNAME, nullptr, windowStyle | WS_CHILD, none, parent, id);
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  if (count < 0 || (count > 0 && !ids)) return FALSE;
  HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  m_panes.assign(static_cast<size_t>(count), Pane{});
  for (int i = 0; i < count; ++i) {
    Pane& p = m_panes[static_cast<size_t>(i)];
    p.id = ids[i];
    if (p.id == ID_SEPARATOR) continue;
    p.width = orvex::controls::TextWidth(font, IndicatorText(p.id));
    if (!KeyIndicatorOf(p.id)) p.text = IndicatorText(p.id);
  }
  // The first pane, the message pane, stretches and has no border.
  if (count > 0 && ids[0] == ID_SEPARATOR) m_panes[0].style |= SBPS_STRETCH | SBPS_NOBORDERS;
  UpdateKeyIndicators();
  UpdateAllPanes(true, true);
  return TRUE;
}

int CStatusBar::CommandToIndex(UINT id) const {
  for (size_t i = 0; i < m_panes.size(); ++i)
    if (m_panes[i].id == id) return static_cast<int>(i);
  return -1;
}

UINT CStatusBar::GetItemID(int index) const { return Valid(index) ? m_panes[static_cast<size_t>(index)].id : 0; }

void CStatusBar::GetItemRect(int index, LPRECT rect) const {
  if (rect) ::SendMessage(m_hWnd, SB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect));
}

void CStatusBar::GetPaneText(int index, CString& text) const { text = GetPaneText(index); }

CString CStatusBar::GetPaneText(int index) const { return Valid(index) ? m_panes[static_cast<size_t>(index)].text : CString(); }

BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL update) {
  if (!Valid(index)) return FALSE;
  m_panes[static_cast<size_t>(index)].text = text ? text : "";
  if (update) UpdateAllPanes(false, true);
  return TRUE;
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
  if (!Valid(index)) return;
  const Pane& p = m_panes[static_cast<size_t>(index)];
  id = p.id;
  style = p.style;
  width = p.width;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
  if (!Valid(index)) return;
  Pane& p = m_panes[static_cast<size_t>(index)];
  p.id = id;
  p.style = style;
  p.width = std::max(0, width);
  UpdateAllPanes(true, true);
}

UINT CStatusBar::GetPaneStyle(int index) const { return Valid(index) ? m_panes[static_cast<size_t>(index)].style : 0; }

void CStatusBar::SetPaneStyle(int index, UINT style) {
  if (!Valid(index)) return;
  m_panes[static_cast<size_t>(index)].style = style;
  UpdateAllPanes(true, true);
}

CStatusBarCtrl& CStatusBar::GetStatusBarCtrl() const {
  m_ctrl.m_hWnd = m_hWnd;
  return m_ctrl;
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL horz) {
  HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  int height = orvex::controls::StatusBarHeight(font, 0);
  return horz ? CSize(32767, height) : CSize(height, 32767);
}

// Part edges from the pane widths: fixed panes first, stretching panes share what is left.
void CStatusBar::UpdateAllPanes(bool layout, bool texts) {
  if (!m_hWnd || m_panes.empty()) return;
  if (layout) {
    CRect client;
    GetClientRect(&client);
    int fixed = 0, stretching = 0;
    for (const Pane& p : m_panes) {
      if (p.style & SBPS_STRETCH)
        ++stretching;
      else
        fixed += p.width + 2 * kPanePad + kGap;
    }
    int spare = std::max(0, client.Width() - fixed - stretching * kGap);
    std::vector<int> rights;
    int x = 0;
    for (const Pane& p : m_panes) {
      int w = p.width + 2 * kPanePad;
      if (p.style & SBPS_STRETCH) w = std::max(w, spare / std::max(1, stretching));
      x += w;
      rights.push_back(x);
      x += kGap;
    }
    ::SendMessage(m_hWnd, SB_SETPARTS, rights.size(), reinterpret_cast<LPARAM>(rights.data()));
  }
  if (!texts) return;
  for (size_t i = 0; i < m_panes.size(); ++i) {
    const Pane& p = m_panes[i];
    UINT type = p.style & (SBT_NOBORDERS | SBT_POPOUT | SBT_OWNERDRAW);
    LPCSTR text = (p.style & SBPS_DISABLED) ? "" : p.text.GetString();
    ::SendMessage(m_hWnd, SB_SETTEXT, i | type, reinterpret_cast<LPARAM>(text));
  }
}

void CStatusBar::UpdateKeyIndicators() {
  bool changed = false;
  for (Pane& p : m_panes) {
    const KeyIndicator* k = KeyIndicatorOf(p.id);
    if (!k) continue;
    CString text = (::GetKeyState(k->key) & 1) ? k->text : "";
    if (text == p.text) continue;
    p.text = text;
    changed = true;
  }
  if (changed) UpdateAllPanes(false, true);
}

BOOL CStatusBar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (result) *result = TRUE;
    return TRUE;
  }
  return CControlBar::OnChildNotify(message, wParam, lParam, result);
}

LRESULT CStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The window's text is the first pane's, kept with the other panes.
  if (message == WM_SETTEXT && !m_panes.empty()) return SetPaneText(0, reinterpret_cast<LPCSTR>(lParam));
  // A pane's text sent straight to the window (a script's status text) is kept with the pane too,
  // so the next refresh of the panes does not take it away.
  if (message == SB_SETTEXT && !(wParam & SBT_OWNERDRAW) && (wParam & SB_SIMPLEID) < m_panes.size()) {
    CString& kept = m_panes[wParam & SB_SIMPLEID].text;
    const LPCSTR text = reinterpret_cast<LPCSTR>(lParam) ? reinterpret_cast<LPCSTR>(lParam) : "";
    if (kept != text) kept = text;
  }
  LRESULT result = CControlBar::WindowProc(message, wParam, lParam);
  if (message == WM_SIZE) UpdateAllPanes(true, false);
  if (message == WM_IDLEUPDATECMDUI) UpdateKeyIndicators();
  return result;
}
