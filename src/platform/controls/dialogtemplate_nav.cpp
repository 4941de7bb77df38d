// The dialog manager: the dialog window class with its default button, font and remembered
// focus, and the keyboard interface of dialogs (Tab, arrows in groups, Enter, Escape, mnemonics).
#include <algorithm>
#include <functional>

#include "dialogtemplate_internal.h"
#include "menu_internal.h"
#include "platform/stdcontrols.h"
#include "platform/workarea.h"

namespace orvex::dialog {
namespace {

constexpr char kStateProp[] = "OrvexDialogState";

struct State {
  UINT defId = IDOK;
  HFONT font = nullptr;
  bool ownsFont = false;
  HWND lastFocus = nullptr;
};

State* StateOf(HWND dialog) { return static_cast<State*>(GetProp(dialog, kStateProp)); }

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

bool Usable(HWND hwnd) { return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd); }

UINT CodeOf(HWND hwnd, MSG* msg = nullptr) {
  return static_cast<UINT>(SendMessage(hwnd, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

// The controls of a dialog in tab order: children in z-order, descending into child windows
// marked WS_EX_CONTROLPARENT.
void Controls(HWND parent, std::vector<HWND>* out) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetWindowLongPtr(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
      if (Usable(c)) Controls(c, out);
      continue;
    }
    out->push_back(c);
  }
}

// The control of the dialog that holds `hwnd` (the edit inside a combo box belongs to the combo).
HWND ControlOf(HWND dialog, HWND hwnd) {
  std::vector<HWND> all;
  Controls(dialog, &all);
  for (HWND h = hwnd; h && h != dialog; h = GetParent(h))
    if (std::find(all.begin(), all.end(), h) != all.end()) return h;
  return nullptr;
}

bool IsRadio(HWND hwnd) { return (CodeOf(hwnd) & DLGC_RADIOBUTTON) != 0; }

// The checked radio button of the group that holds `radio`, or `radio` itself.
HWND CheckedInGroup(HWND dialog, HWND radio) {
  HWND h = radio;
  do {
    if (IsRadio(h) && SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED) return h;
    h = GetNextDlgGroupItem(dialog, h, FALSE);
  } while (h && h != radio);
  return radio;
}

void FocusControl(HWND dialog, HWND target) {
  if (!target) return;
  if (IsRadio(target)) target = CheckedInGroup(dialog, target);
  SetFocus(target);
  if (CodeOf(target) & DLGC_HASSETSEL) SendMessage(target, EM_SETSEL, 0, -1);
}

void SetDefault(HWND dialog, State& s, UINT id) {
  auto restyle = [&](UINT which, DWORD to) {
    HWND b = GetDlgItem(dialog, static_cast<int>(which));
    if (!b) return;
    UINT code = CodeOf(b);
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) SendMessage(b, BM_SETSTYLE, to, TRUE);
  };
  if (s.defId != id) restyle(s.defId, BS_PUSHBUTTON);
  s.defId = id;
  restyle(id, BS_DEFPUSHBUTTON);
}

void PressButton(HWND dialog, UINT id) {
  HWND button = GetDlgItem(dialog, static_cast<int>(id));
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// The control whose text carries the mnemonic `ch`; a label hands the focus to the control after it.
bool Mnemonic(HWND dialog, HWND focus, UINT ch) {
  char32_t want = ch < 128 ? static_cast<char32_t>(std::tolower(static_cast<int>(ch))) : ch;
  std::vector<HWND> all;
  Controls(dialog, &all);
  for (size_t i = 0; i < all.size(); ++i) {
    HWND c = all[i];
    if (!Usable(c)) continue;
    UINT code = CodeOf(c);
    bool label = (code & DLGC_STATIC) != 0;
    if (label && (StyleOf(c) & 0x80 /* SS_NOPREFIX */)) continue;
    if (!label && !(code & DLGC_BUTTON) && !(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)))
      continue;
    CString text;
    int n = GetWindowTextLength(c);
    GetWindowText(c, text.GetBuffer(n + 1), n + 1);
    text.ReleaseBuffer();
    if (orvex::menu::Mnemonic(text) != want) continue;
    bool groupBox = (StyleOf(c) & BS_TYPEMASK) == BS_GROUPBOX && (code & DLGC_BUTTON);
    if (label || groupBox) {
      for (size_t j = i + 1; j < all.size(); ++j)
        if (Usable(all[j]) && !(CodeOf(all[j]) & DLGC_STATIC)) {
          FocusControl(dialog, all[j]);
          break;
        }
      return true;
    }
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
      PressButton(dialog, static_cast<UINT>(GetDlgCtrlID(c)));
    } else {
      SetFocus(c);
      SendMessage(c, BM_CLICK, 0, 0);
    }
    return true;
  }
  (void)focus;
  return false;
}

bool OnKeyDown(HWND dialog, MSG* msg) {
  HWND focus = msg->hwnd;
  UINT code = CodeOf(focus, msg);
  if (code & DLGC_WANTMESSAGE) return false;
  bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  switch (msg->wParam) {
    case VK_TAB:
      if (code & DLGC_WANTTAB) return false;
      SendMessage(dialog, WM_NEXTDLGCTL, shift ? 1 : 0, FALSE);
      return true;
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: {
      if (code & DLGC_WANTARROWS) return false;
      HWND control = ControlOf(dialog, focus);
      if (!control) return false;
      bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
      HWND next = GetNextDlgGroupItem(dialog, control, back);
      if (!next || next == control) return true;
      SetFocus(next);
      if (IsRadio(next) && (StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) SendMessage(next, BM_CLICK, 0, 0);
      return true;
    }
    case VK_RETURN: {
      HWND control = ControlOf(dialog, focus);
      UINT own = control ? CodeOf(control) : 0;
      if (own & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        PressButton(dialog, static_cast<UINT>(GetDlgCtrlID(control)));
        return true;
      }
      LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
      PressButton(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
      return true;
    }
    case VK_ESCAPE:
      PressButton(dialog, IDCANCEL);
      return true;
  }
  return false;
}

LRESULT NextControl(HWND dialog, WPARAM wp, LPARAM lp) {
  HWND target;
  if (LOWORD(lp)) {
    target = reinterpret_cast<HWND>(wp);
  } else {
    HWND control = ControlOf(dialog, GetFocus());
    target = GetNextDlgTabItem(dialog, control, wp != 0);
  }
  FocusControl(dialog, target);
  return 0;
}

// Whoever placed it (centred on a small owner, at a position a form or a library asked for), a
// dialog comes on screen inside the work area with the window manager's frame around it, its
// title bar, caption and buttons within reach. Once shown the user may move it where they like.
void KeepShownInWorkArea(HWND dialog, WINDOWPOS* pos) {
  if (!pos || !(pos->flags & SWP_SHOWWINDOW) || (StyleOf(dialog) & WS_CHILD)) return;
  RECT now{};
  GetWindowRect(dialog, &now);
  const LONG x = (pos->flags & SWP_NOMOVE) ? now.left : pos->x;
  const LONG y = (pos->flags & SWP_NOMOVE) ? now.top : pos->y;
  const LONG cx = (pos->flags & SWP_NOSIZE) ? now.right - now.left : pos->cx;
  const LONG cy = (pos->flags & SWP_NOSIZE) ? now.bottom - now.top : pos->cy;
  const RECT placed = orvex::KeepInWorkArea(RECT{x, y, x + cx, y + cy}, orvex::FrameEdges(dialog));
  if (placed.left == x && placed.top == y) return;
  pos->x = placed.left;
  pos->y = placed.top;
  pos->cx = cx;
  pos->cy = cy;
  pos->flags &= ~static_cast<UINT>(SWP_NOMOVE | SWP_NOSIZE);
}

LRESULT DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  State* s = StateOf(hwnd);
  switch (msg) {
    case WM_NCCREATE:
      SetProp(hwnd, kStateProp, new State);
      break;
    case WM_NCDESTROY:
      if (s) {
        if (s->ownsFont && s->font) DeleteObject(s->font);
        delete s;
        RemoveProp(hwnd, kStateProp);
      }
      break;
    case WM_WINDOWPOSCHANGING:
      KeepShownInWorkArea(hwnd, reinterpret_cast<WINDOWPOS*>(lp));
      break;
    case WM_ERASEBKGND: {
      // The face is what the dialog answers for itself, the colour its labels and buttons are
      // given too, so that they sit on it without a box of another grey around them.
      const auto brush = reinterpret_cast<HBRUSH>(SendMessage(hwnd, WM_CTLCOLORDLG, wp, reinterpret_cast<LPARAM>(hwnd)));
      if (!brush || !wp) break;
      RECT client{};
      GetClientRect(hwnd, &client);
      FillRect(reinterpret_cast<HDC>(wp), &client, brush);
      return TRUE;
    }
    case DM_GETDEFID:
      return s && s->defId ? MAKELONG(s->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (s) SetDefault(hwnd, *s, static_cast<UINT>(wp));
      return TRUE;
    case WM_NEXTDLGCTL: return NextControl(hwnd, wp, lp);
    case WM_SETFONT:
      if (s) {
        if (s->ownsFont && s->font && s->font != reinterpret_cast<HFONT>(wp)) DeleteObject(s->font);
        s->font = reinterpret_cast<HFONT>(wp);
        s->ownsFont = false;
      }
      return 0;
    case WM_GETFONT: return s ? reinterpret_cast<LRESULT>(s->font) : 0;
    case WM_ACTIVATE:
      if (!s) break;
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) s->lastFocus = focus;
        return 0;
      }
      if (s->lastFocus && IsWindow(s->lastFocus) && IsChild(hwnd, s->lastFocus)) {
        SetFocus(s->lastFocus);
        return 0;
      }
      break;
    case WM_SETFOCUS:
      if (s && s->lastFocus && IsWindow(s->lastFocus) && IsChild(hwnd, s->lastFocus)) SetFocus(s->lastFocus);
      else if (HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE)) SetFocus(first);
      return 0;
    case WM_GETDLGCODE: return 0;
  }
  return ::DefDlgProc(hwnd, msg, wp, lp);
}

BOOL Filter(HWND dialog, MSG* msg) { return IsDialogMessage(dialog, msg); }

const bool g_registered = [] {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  wc.lpfnWndProc = DialogProc;
  wc.cbWndExtra = 32;  // DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
  wc.lpszClassName = WC_DIALOG;
  RegisterClass(&wc);
  CDialog::SetMessageFilter(&Filter);
  return true;
}();

}  // namespace

void SetDialogFont(HWND dialog, HFONT font, bool owned) {
  SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (State* s = StateOf(dialog)) s->ownsFont = owned && font;
}

}  // namespace orvex::dialog

using namespace orvex::dialog;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> all, stops;
  Controls(dialog, &all);
  for (HWND c : all)
    if ((StyleOf(c) & WS_TABSTOP) && Usable(c)) stops.push_back(c);
  if (stops.empty()) return nullptr;
  auto it = std::find(stops.begin(), stops.end(), control);
  if (it == stops.end()) {
    // From a control without a tab stop, go on from where it stands in the tab order.
    auto pos = std::find(all.begin(), all.end(), control);
    if (pos == all.end()) return previous ? stops.back() : stops.front();
    if (!previous) {
      for (auto p = pos + 1; p != all.end(); ++p)
        if (std::find(stops.begin(), stops.end(), *p) != stops.end()) return *p;
      return stops.front();
    }
    for (auto p = std::make_reverse_iterator(pos); p != all.rend(); ++p)
      if (std::find(stops.begin(), stops.end(), *p) != stops.end()) return *p;
    return stops.back();
  }
  size_t i = static_cast<size_t>(it - stops.begin()), n = stops.size();
  return stops[previous ? (i + n - 1) % n : (i + 1) % n];
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> all;
  Controls(dialog, &all);
  auto pos = std::find(all.begin(), all.end(), control);
  if (pos == all.end()) return nullptr;
  // The group runs from the control with WS_GROUP at or before this one to the next WS_GROUP.
  size_t i = static_cast<size_t>(pos - all.begin());
  size_t first = i;
  while (first > 0 && !(StyleOf(all[first]) & WS_GROUP)) --first;
  size_t last = i;
  while (last + 1 < all.size() && !(StyleOf(all[last + 1]) & WS_GROUP)) ++last;
  size_t n = last - first + 1;
  for (size_t step = 1; step < n; ++step) {
    size_t k = previous ? first + (i - first + n - step) % n : first + (i - first + step) % n;
    if (Usable(all[k])) return all[k];
  }
  return control;
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  if (!msg || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN:
      if (OnKeyDown(dialog, msg)) return TRUE;
      break;
    case WM_CHAR: {
      UINT code = CodeOf(msg->hwnd, msg);
      if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE | DLGC_HASSETSEL)) break;
      if (msg->wParam > ' ' && Mnemonic(dialog, msg->hwnd, static_cast<UINT>(msg->wParam))) return TRUE;
      break;
    }
    case WM_SYSKEYDOWN: {
      // Alt with a letter or digit brings no character from the display: the key is the mnemonic.
      UINT vk = static_cast<UINT>(msg->wParam);
      bool letter = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
      if (letter && Mnemonic(dialog, msg->hwnd, vk)) return TRUE;
      break;
    }
    case WM_SYSCHAR:
      if (msg->wParam >= 128 && Mnemonic(dialog, msg->hwnd, static_cast<UINT>(msg->wParam))) return TRUE;
      break;
  }
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}
