// The status bar window class.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/barpaint.h"
#include "commonctl_classes.h"
#include "commonctl_support.h"
#include "platform/statusbar.h"

namespace orvex::controls {

namespace {

constexpr int kMaxParts = 256;
constexpr int kVertBorder = 2;
constexpr int kGap = 2;  // between parts

class StatusBarControl : public ControlBase {
 public:
  StatusBarControl(HWND hwnd, const CREATESTRUCT*) : m_hwnd(hwnd) {}
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  using Handler = LRESULT (StatusBarControl::*)(WPARAM, LPARAM);
  struct Part {
    std::string text;
    UINT type = 0;
    LPARAM data = 0;  // an owner-drawn part's value
  };

  DWORD Style() const { return StyleOf(m_hwnd); }
  int Height() const { return StatusBarHeight(m_font, m_minHeight); }
  RECT PartRect(int i) const;
  int PartAt(POINT pt) const;
  Part* PartOf(int i);
  void Place();
  void Redraw() const { ::InvalidateRect(m_hwnd, nullptr, TRUE); }
  void Click(UINT code, LPARAM lParam);

  LRESULT OnCreate(WPARAM, LPARAM) {
    Place();
    return 0;
  }
  LRESULT OnSize(WPARAM, LPARAM) {
    Place();
    Redraw();
    return 0;
  }
  LRESULT OnPaint(WPARAM wParam, LPARAM);
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
  LRESULT OnSetFont(WPARAM wParam, LPARAM lParam) {
    m_font = reinterpret_cast<HFONT>(wParam);
    Place();
    if (lParam) Redraw();
    return 0;
  }
  LRESULT OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_font); }
  LRESULT OnSetWindowText(WPARAM, LPARAM lParam);
  LRESULT OnGetWindowText(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetWindowTextLength(WPARAM, LPARAM) { return static_cast<LRESULT>(m_parts[0].text.size()); }
  LRESULT OnLButtonUp(WPARAM, LPARAM lParam) {
    Click(NM_CLICK, lParam);
    return 0;
  }
  LRESULT OnLButtonDblClk(WPARAM, LPARAM lParam) {
    Click(NM_DBLCLK, lParam);
    return 0;
  }
  LRESULT OnRButtonUp(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetTextLength(WPARAM wParam, LPARAM);
  LRESULT OnSetParts(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetParts(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetBorders(WPARAM, LPARAM lParam);
  LRESULT OnSetMinHeight(WPARAM wParam, LPARAM) {
    m_minHeight = static_cast<int>(wParam);
    Place();
    return 0;
  }
  LRESULT OnSimple(WPARAM wParam, LPARAM);
  LRESULT OnIsSimple(WPARAM, LPARAM) { return m_simple; }
  LRESULT OnGetRect(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetBkColor(WPARAM, LPARAM lParam) {
    COLORREF old = std::exchange(m_back, static_cast<COLORREF>(lParam));
    Redraw();
    return old;
  }

  void Paint(HDC dc);
  void PaintPart(HDC dc, int index, const Part& part, RECT r);

  HWND m_hwnd;
  HFONT m_font = nullptr;
  std::vector<int> m_rights{-1};
  std::vector<Part> m_parts{Part{}};
  Part m_simpleText;
  bool m_simple = false;
  int m_minHeight = 0;
  COLORREF m_back = CLR_DEFAULT;
};

bool StatusBarControl::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  static const std::unordered_map<UINT, Handler> handlers = {
      {WM_CREATE, &StatusBarControl::OnCreate},
      {WM_SIZE, &StatusBarControl::OnSize},
      {WM_PAINT, &StatusBarControl::OnPaint},
      {WM_PRINTCLIENT, &StatusBarControl::OnPaint},
      {WM_ERASEBKGND, &StatusBarControl::OnEraseBkgnd},
      {WM_SETFONT, &StatusBarControl::OnSetFont},
      {WM_GETFONT, &StatusBarControl::OnGetFont},
      {WM_SETTEXT, &StatusBarControl::OnSetWindowText},
      {WM_GETTEXT, &StatusBarControl::OnGetWindowText},
      {WM_GETTEXTLENGTH, &StatusBarControl::OnGetWindowTextLength},
      {WM_LBUTTONUP, &StatusBarControl::OnLButtonUp},
      {WM_LBUTTONDBLCLK, &StatusBarControl::OnLButtonDblClk},
      {WM_RBUTTONUP, &StatusBarControl::OnRButtonUp},
      {SB_SETTEXT, &StatusBarControl::OnSetText},
      {SB_GETTEXT, &StatusBarControl::OnGetText},
      {SB_GETTEXTLENGTH, &StatusBarControl::OnGetTextLength},
      {SB_SETPARTS, &StatusBarControl::OnSetParts},
      {SB_GETPARTS, &StatusBarControl::OnGetParts},
      {SB_GETBORDERS, &StatusBarControl::OnGetBorders},
      {SB_SETMINHEIGHT, &StatusBarControl::OnSetMinHeight},
      {SB_SIMPLE, &StatusBarControl::OnSimple},
      {SB_ISSIMPLE, &StatusBarControl::OnIsSimple},
      {SB_GETRECT, &StatusBarControl::OnGetRect},
      {SB_SETBKCOLOR, &StatusBarControl::OnSetBkColor},
  };
  return CallHandler(this, handlers, message, wParam, lParam, result);
}

// Along the bottom (or top, CCS_TOP) of the parent, over its whole width.
void StatusBarControl::Place() {
  DWORD style = Style();
  HWND parent = ::GetParent(m_hwnd);
  if (!parent || (style & (CCS_NOPARENTALIGN | CCS_NORESIZE))) return;
  RECT pc;
  ::GetClientRect(parent, &pc);
  int h = Height();
  int top = (style & CCS_BOTTOM) == CCS_TOP ? 0 : pc.bottom - h;
  RECT now;
  ::GetWindowRect(m_hwnd, &now);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&now), 2);
  if (now.left == 0 && now.top == top && now.right == pc.right && now.bottom - now.top == h) return;
  ::SetWindowPos(m_hwnd, nullptr, 0, top, pc.right, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT StatusBarControl::PartRect(int i) const {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  if (m_simple) return RECT{0, kVertBorder, client.right, client.bottom};
  int left = i == 0 ? 0 : m_rights[static_cast<size_t>(i) - 1] + kGap;
  int right = m_rights[static_cast<size_t>(i)];
  if (right < 0 || right > client.right) right = client.right;
  if (i > 0 && (m_rights[static_cast<size_t>(i) - 1] < 0)) left = client.right;
  return RECT{std::min(left, right), kVertBorder, right, client.bottom};
}

int StatusBarControl::PartAt(POINT pt) const {
  if (m_simple) return SB_SIMPLEID;
  for (size_t i = 0; i < m_rights.size(); ++i) {
    RECT r = PartRect(static_cast<int>(i));
    if (pt.x >= r.left && pt.x < r.right) return static_cast<int>(i);
  }
  return -1;
}

StatusBarControl::Part* StatusBarControl::PartOf(int i) {
  if (i == SB_SIMPLEID) return &m_simpleText;
  if (i < 0 || i >= static_cast<int>(m_parts.size())) return nullptr;
  return &m_parts[static_cast<size_t>(i)];
}

void StatusBarControl::Click(UINT code, LPARAM lParam) {
  NMMOUSE nm{};
  nm.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  nm.dwItemSpec = static_cast<DWORD_PTR>(PartAt(nm.pt));
  SendNotify(m_hwnd, nullptr, code, &nm.hdr);
}

LRESULT StatusBarControl::OnRButtonUp(WPARAM wParam, LPARAM lParam) {
  Click(NM_RCLICK, lParam);
  if (m_dead) return 0;
  return ::DefWindowProc(m_hwnd, WM_RBUTTONUP, wParam, lParam);
}

// ---- Texts and parts --------------------------------------------------------------------------

LRESULT StatusBarControl::OnSetText(WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(wParam & 0xFF);
  Part* part = PartOf(index);
  if (!part) return FALSE;
  part->type = static_cast<UINT>(wParam & 0xFF00);
  if (part->type & SBT_OWNERDRAW) {
    part->data = lParam;
    part->text.clear();
  } else {
    part->text = TextIn(reinterpret_cast<LPCSTR>(lParam));
    part->data = 0;
  }
  if (m_simple == (index == SB_SIMPLEID)) {
    RECT r = PartRect(index == SB_SIMPLEID ? 0 : index);
    ::InvalidateRect(m_hwnd, &r, TRUE);
  }
  return TRUE;
}

LRESULT StatusBarControl::OnGetText(WPARAM wParam, LPARAM lParam) {
  Part* part = PartOf(static_cast<int>(wParam));
  if (!part) return 0;
  if (part->type & SBT_OWNERDRAW) return part->data;
  // The caller's buffer is as long as SB_GETTEXTLENGTH said, plus one.
  if (auto* out = reinterpret_cast<LPSTR>(lParam)) CopyOut(part->text, out, static_cast<int>(part->text.size()) + 1);
  return MAKELRESULT(part->text.size(), part->type);
}

LRESULT StatusBarControl::OnGetTextLength(WPARAM wParam, LPARAM) {
  Part* part = PartOf(static_cast<int>(wParam));
  return part ? MAKELRESULT(part->text.size(), part->type) : 0;
}

LRESULT StatusBarControl::OnSetWindowText(WPARAM, LPARAM lParam) {
  return OnSetText(0, lParam);
}

LRESULT StatusBarControl::OnGetWindowText(WPARAM wParam, LPARAM lParam) {
  return CopyOut(m_parts[0].text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
}

LRESULT StatusBarControl::OnSetParts(WPARAM wParam, LPARAM lParam) {
  auto* rights = reinterpret_cast<const int*>(lParam);
  int count = static_cast<int>(wParam);
  if (!rights || count <= 0 || count > kMaxParts) return FALSE;
  m_rights.assign(rights, rights + count);
  m_parts.resize(static_cast<size_t>(count));
  Redraw();
  return TRUE;
}

LRESULT StatusBarControl::OnGetParts(WPARAM wParam, LPARAM lParam) {
  if (auto* out = reinterpret_cast<int*>(lParam))
    std::copy_n(m_rights.begin(), std::min<size_t>(wParam, m_rights.size()), out);
  return static_cast<LRESULT>(m_rights.size());
}

LRESULT StatusBarControl::OnGetBorders(WPARAM, LPARAM lParam) {
  auto* out = reinterpret_cast<int*>(lParam);
  if (!out) return FALSE;
  out[0] = 0;
  out[1] = kVertBorder;
  out[2] = kGap;
  return TRUE;
}

LRESULT StatusBarControl::OnSimple(WPARAM wParam, LPARAM) {
  bool simple = wParam != 0;
  if (simple == m_simple) return 0;
  m_simple = simple;
  Redraw();
  SendNotify(m_hwnd, nullptr, SBN_SIMPLEMODECHANGE);
  return 0;
}

LRESULT StatusBarControl::OnGetRect(WPARAM wParam, LPARAM lParam) {
  auto* r = reinterpret_cast<RECT*>(lParam);
  int i = static_cast<int>(wParam);
  if (!r || (!m_simple && (i < 0 || i >= static_cast<int>(m_rights.size())))) return FALSE;
  *r = PartRect(m_simple ? 0 : i);
  return TRUE;
}

// ---- Painting ---------------------------------------------------------------------------------

LRESULT StatusBarControl::OnPaint(WPARAM wParam, LPARAM) {
  PaintTarget target(m_hwnd, wParam);
  Paint(target.dc());
  return 0;
}

void StatusBarControl::Paint(HDC dc) {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  if (m_back == CLR_DEFAULT || m_back == CLR_INVALID) {
    orvex::bars::FillBackground(dc, client, CBarPaintTheme::barStatusBar, CBarPaintTheme::sideBottom, COLOR_BTNFACE);
  } else {
    HBRUSH back = ::CreateSolidBrush(m_back);
    ::FillRect(dc, &client, back);
    ::DeleteObject(back);
  }
  HGDIOBJ oldFont = ::SelectObject(dc, FontOr(m_font));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, orvex::bars::TextColor(CBarPaintTheme::barStatusBar, COLOR_BTNTEXT));
  if (m_simple) {
    PaintPart(dc, SB_SIMPLEID, m_simpleText, PartRect(0));
  } else {
    for (size_t i = 0; i < m_rights.size(); ++i) {
      RECT r = PartRect(static_cast<int>(i));
      if (r.right > r.left) PaintPart(dc, static_cast<int>(i), m_parts[i], r);
    }
  }
  if (Style() & SBARS_SIZEGRIP) PaintSizeGrip(dc, client, 3);
  ::SelectObject(dc, oldFont);
}

void StatusBarControl::PaintPart(HDC dc, int index, const Part& part, RECT r) {
  if (!(part.type & SBT_NOBORDERS)) {
    RECT edge = r;
    ::DrawEdge(dc, &edge, (part.type & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
  }
  RECT inner{r.left + 2, r.top + 1, r.right - 2, r.bottom - 1};
  if (part.type & SBT_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlID = static_cast<UINT>(ControlId(m_hwnd));
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = m_hwnd;
    dis.hDC = dc;
    dis.rcItem = inner;
    dis.itemData = static_cast<ULONG_PTR>(part.data);
    ::SendMessage(::GetParent(m_hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  // Text, then centred after a tab, then right-aligned after a second tab.
  static const UINT kAlign[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  inner.left += 1;
  std::string_view text = part.text;
  for (int column = 0; column < 3; ++column) {
    size_t tab = (part.type & SBT_NOTABPARSING) || column == 2 ? std::string_view::npos : text.find('\t');
    std::string_view piece = text.substr(0, tab);
    if (!piece.empty())
      ::DrawText(dc, piece.data(), static_cast<int>(piece.size()), &inner,
                 kAlign[column] | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (tab == std::string_view::npos) break;
    text.remove_prefix(tab + 1);
  }
}

LRESULT StatusBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl<StatusBarControl>(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterStatusBarClass() { RegisterControlClass(STATUSCLASSNAME, StatusBarProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace orvex::controls
