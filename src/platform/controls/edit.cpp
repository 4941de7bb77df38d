// The "Edit" window class: its messages, keys, mouse, clipboard and input-method composition.
#include <algorithm>
#include <cstring>
#include <strings.h>
#include <unordered_map>

#include "edit_control.h"
#include "stdctl_classes.h"
#include "platform/codepage.h"
#include "platform/cstring.h"
#include "platform/menu.h"
#include "platform/crossprocess.h"
#include "platform/thread.h"

namespace orvex::controls {

EditControl::EditControl(HWND hwnd, const CREATESTRUCT* cs) : TextEditBase(hwnd) {
  m_multiline = (cs->style & ES_MULTILINE) != 0;
  // A multi-line edit has no password form.
  if ((cs->style & ES_PASSWORD) && !m_multiline) m_passwordChar = U'*';
  m_measure = ::CreateCompatibleDC(nullptr);
  m_text = Prepare(cs->lpszName ? cs->lpszName : "", false);
  SetFont(nullptr);
  SyncWindowText();
}

EditControl::~EditControl() {
  if (m_measure) ::DeleteDC(m_measure);
}

bool EditControl::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  static const auto handlers = HandlerMap<EditControl>({
      {WM_CREATE, &EditControl::OnCreate},
      {WM_SETTEXT, &EditControl::OnSetText},
      {WM_SETFONT, &EditControl::OnSetFont},
      {WM_GETFONT, &EditControl::OnGetFont},
      {WM_SIZE, &EditControl::OnSize},
      {WM_ERASEBKGND, &EditControl::OnEraseBkgnd},
      {WM_STYLECHANGED, &EditControl::OnStyleChanged},
      {WM_KEYDOWN, &EditControl::OnKeyDown},
      {WM_CHAR, &EditControl::OnChar},
      {WM_LBUTTONDBLCLK, &EditControl::OnLButtonDblClk},
      {WM_HSCROLL, &EditControl::OnHScroll},
      {WM_UNDO, &EditControl::OnUndo},
      {EM_UNDO, &EditControl::OnUndo},
      {WM_CONTEXTMENU, &EditControl::OnContextMenu},
      {EM_SETSEL, &EditControl::OnSetSel},
      {EM_REPLACESEL, &EditControl::OnReplaceSel},
      {EM_GETRECT, &EditControl::OnGetRect},
      {EM_SETRECT, &EditControl::OnSetRect},
      {EM_SETRECTNP, &EditControl::OnSetRectNP},
      {EM_SETPASSWORDCHAR, &EditControl::OnSetPasswordChar},
      {EM_GETPASSWORDCHAR, &EditControl::OnGetPasswordChar},
      {EM_CANUNDO, &EditControl::OnCanUndo},
      {EM_EMPTYUNDOBUFFER, &EditControl::OnEmptyUndo},
      {EM_LIMITTEXT, &EditControl::OnLimitText},
      {EM_GETLIMITTEXT, &EditControl::OnGetLimitText},
      {EM_SETMARGINS, &EditControl::OnSetMargins},
      {EM_GETMARGINS, &EditControl::OnGetMargins},
      {EM_GETFIRSTVISIBLELINE, &EditControl::OnFirstVisibleLine},
      {EM_LINESCROLL, &EditControl::OnLineScroll},
      {EM_SCROLL, &EditControl::OnScroll},
  });
  return CallHandler(this, handlers, message, wParam, lParam, result);
}

// ---- Life cycle, text and font -------------------------------------------------------------

LRESULT EditControl::OnCreate(WPARAM, LPARAM) {
  SyncInputMethod();
  m_format = DefaultFormatRect();
  Relayout();
  UpdateScrollBars();
  return 0;
}

LRESULT EditControl::OnSetText(WPARAM, LPARAM lParam) {
  // Text from another program is held to the limit as typing is (it could be of any length);
  // this program's own text is not, as formatted values may be longer than what may be typed.
  // FALSE, as for an edit without room, when the limit cut the text.
  const bool fromOutside = orvex::GetMessageSender().processId != ::GetCurrentProcessId();
  return SetText(lParam ? reinterpret_cast<LPCSTR>(lParam) : "", fromOutside) ? TRUE : FALSE;
}

LRESULT EditControl::OnSetFont(WPARAM wParam, LPARAM lParam) {
  SetFont(reinterpret_cast<HFONT>(wParam));
  if (lParam) Redraw();
  return 0;
}

LRESULT EditControl::OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_font); }

// A new size puts the formatting rectangle back to its default, as callers expect: they set
// their own again after moving the window.
LRESULT EditControl::OnSize(WPARAM, LPARAM) {
  m_formatSet = false;
  m_format = DefaultFormatRect();
  Relayout();
  ScrollCaretIntoView();
  UpdateScrollBars();
  Redraw();
  UpdateCaret();
  return 0;
}

LRESULT EditControl::OnEraseBkgnd(WPARAM wParam, LPARAM) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  if (!dc) return 0;
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  bool plain = !::IsWindowEnabled(m_hwnd) || ReadOnly();
  int saved = ::SaveDC(dc);
  ::FillRect(dc, &client, AskColors(m_hwnd, dc, plain ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT));
  ::RestoreDC(dc, saved);
  return 1;
}

LRESULT EditControl::OnStyleChanged(WPARAM, LPARAM) {
  Relayout();
  ScrollCaretIntoView();
  Redraw();
  UpdateCaret();
  return 0;
}

// ---- Keys ----------------------------------------------------------------------------------

void EditControl::Beep() const { ::MessageBeep(MB_OK); }

void EditControl::DeleteAside(bool forward) {
  if (ReadOnly()) {
    Beep();
    return;
  }
  if (m_anchor == m_caret) {
    int other = forward ? StepRight(m_caret) : StepLeft(m_caret);
    if (other == m_caret) return;
    m_anchor = other;
  }
  Replace("", Change::Deleting);
}

LRESULT EditControl::OnKeyDown(WPARAM wParam, LPARAM) {
  if (!CommonKey(wParam) && wParam == VK_DELETE) DeleteAside(true);
  return 0;
}

LRESULT EditControl::OnChar(WPARAM wParam, LPARAM) {
  char32_t ch = static_cast<char32_t>(wParam);
  if (CommandChar(ch)) return 0;
  switch (ch) {
    case 0x08: DeleteAside(false); return 0;
    case '\r':
    case '\n':
      if (!m_multiline) return 0;
      if (ReadOnly()) Beep();
      else Replace("\r\n", Change::Typing);
      return 0;
    case '\t':
      if (!m_multiline) return 0;
      break;
  }
  if (!Typable(ch)) return 0;
  if (ReadOnly() || ((Style() & ES_NUMBER) && (ch < '0' || ch > '9'))) {
    Beep();
    return 0;
  }
  // A character the limit leaves no room for is refused with the beep.
  if (!Replace(orvex::Utf32ToUtf8(std::u32string(1, ch)), Change::Typing) && !m_dead) Beep();
  return 0;
}

// ---- Mouse and scrolling -------------------------------------------------------------------

// A double click takes the run of spaces or of other characters under the pointer, as the plain
// edit's word steps go by spaces; the styled edit takes a run of one character class.
LRESULT EditControl::OnLButtonDblClk(WPARAM, LPARAM lParam) {
  int at = HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  const Line& l = m_lines[LineOf(at)];
  auto space = [&](int i) { return m_text[i] == ' ' || m_text[i] == '\t'; };
  int end = l.start + l.length;
  bool onSpace = at < end && space(at);
  int from = at, to = at;
  while (from > l.start && space(from - 1) == onSpace) --from;
  while (to < end && space(to) == onSpace) ++to;
  m_anchor = Snap(from);
  MoveCaret(to, true);
  return 0;
}

LRESULT EditControl::OnHScroll(WPARAM wParam, LPARAM) {
  int x = m_xOffset, step = AverageCharWidthOf(m_font), page = std::max(1, FormatWidth());
  switch (LOWORD(wParam)) {
    case SB_LINELEFT: x -= step; break;
    case SB_LINERIGHT: x += step; break;
    case SB_PAGELEFT: x -= page; break;
    case SB_PAGERIGHT: x += page; break;
    case SB_LEFT: x = 0; break;
    case SB_RIGHT: x = m_widest; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: x = HIWORD(wParam); break;
    default: return 0;
  }
  ScrollTo(m_topLine, std::min(x, std::max(0, m_widest - page + 1)), false, true);
  return 0;
}

// ---- Clipboard, undo, composition ----------------------------------------------------------

bool EditControl::ReplaceForClipboard(std::string text, UINT, WPARAM, LPARAM) {
  return Replace(std::move(text), Change::Paste);
}

LRESULT EditControl::OnUndo(WPARAM, LPARAM) {
  if (ReadOnly()) return FALSE;
  return DoUndo();
}

// The right button's menu of an edit: each entry does what its key does, and is greyed where that
// key would do nothing. Shift+F10 or the menu key (point -1, -1) opens it at the caret.
std::vector<EditMenuEntry> EditControl::MenuEntries() const {
  const bool selected = m_anchor != m_caret;
  const bool editable = !ReadOnly();
  return {
      {WM_UNDO, "&Undo", editable && m_undo.can},
      {0, nullptr, false},
      {WM_CUT, "Cu&t", editable && selected && !Password()},
      {WM_COPY, "&Copy", selected && !Password()},
      {WM_PASTE, "&Paste", editable && !orvex::GetClipboardText().IsEmpty()},
      {WM_CLEAR, "&Delete", editable && selected},
      {0, nullptr, false},
      {EM_SETSEL, "Select &All", Length() > 0 && (SelMin() > 0 || SelMax() < Length())},
  };
}

LRESULT EditControl::OnContextMenu(WPARAM, LPARAM lParam) {
  if (::GetFocus() != m_hwnd) ::SetFocus(m_hwnd);
  HMENU menu = ::CreatePopupMenu();
  for (const EditMenuEntry& e : MenuEntries()) {
    if (!e.message) ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    else ::AppendMenu(menu, MF_STRING | (e.enabled ? MF_ENABLED : MF_GRAYED), e.message, e.text);
  }
  POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (at.x == -1 && at.y == -1) {
    ::GetCaretPos(&at);
    ::ClientToScreen(m_hwnd, &at);
  }
  const UINT chosen = static_cast<UINT>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, m_hwnd, nullptr));
  ::DestroyMenu(menu);
  orvex::RunEditMenuEntry(m_hwnd, chosen);
  return 0;
}

// A password is typed without the input method, as letters: nothing composed is hidden.
void EditControl::SyncInputMethod() {
  HIMC own = ::ImmGetContext(m_hwnd);
  if (Password() && own) ::ImmAssociateContext(m_hwnd, nullptr);
  if (!Password() && !own) ::ImmAssociateContext(m_hwnd, reinterpret_cast<HIMC>(m_hwnd));
}

void EditControl::CompositionChanged() {
  Relayout();
  ScrollCaretIntoView();
  Redraw();
  UpdateCaret();
}

// ---- EM_ messages --------------------------------------------------------------------------

LRESULT EditControl::OnSetSel(WPARAM wParam, LPARAM lParam) {
  int start = ClampedInt(wParam), end = static_cast<int>(lParam);
  if (start == -1) {
    m_anchor = m_caret;  // -1 takes the selection away and leaves the caret
  } else {
    if (end < 0 || end > Length()) end = Length();
    m_anchor = Snap(std::min(start, Length()));
    m_caret = Snap(end);
  }
  m_group = Change::Program;
  m_goalX = -1;
  Redraw();
  UpdateCaret();
  return 0;
}

LRESULT EditControl::OnReplaceSel(WPARAM wParam, LPARAM lParam) {
  Replace(lParam ? reinterpret_cast<LPCSTR>(lParam) : "", Change::Program, wParam != 0);
  return 0;
}

LRESULT EditControl::OnGetRect(WPARAM, LPARAM lParam) {
  if (lParam) *reinterpret_cast<RECT*>(lParam) = m_format;
  return 0;
}

LRESULT EditControl::OnSetRectNP(WPARAM, LPARAM lParam) {
  m_formatSet = lParam != 0;
  m_format = lParam ? *reinterpret_cast<const RECT*>(lParam) : DefaultFormatRect();
  if (m_format.right < m_format.left) m_format.right = m_format.left;
  if (m_format.bottom < m_format.top) m_format.bottom = m_format.top;
  Relayout();
  ScrollCaretIntoView();
  UpdateScrollBars();
  UpdateCaret();
  return 0;
}

LRESULT EditControl::OnSetRect(WPARAM wParam, LPARAM lParam) {
  OnSetRectNP(wParam, lParam);
  Redraw();
  return 0;
}

LRESULT EditControl::OnSetPasswordChar(WPARAM wParam, LPARAM) {
  if (m_multiline) return 0;
  m_passwordChar = static_cast<char32_t>(wParam);
  SyncInputMethod();
  DWORD style = Style();
  DWORD next = m_passwordChar ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD);
  if (next != style) ::SetWindowLongPtr(m_hwnd, GWL_STYLE, static_cast<LONG_PTR>(next));
  SyncWindowText();
  Relayout();
  ScrollCaretIntoView();
  Redraw();
  UpdateCaret();
  return 0;
}

LRESULT EditControl::OnGetPasswordChar(WPARAM, LPARAM) { return static_cast<LRESULT>(m_passwordChar); }

LRESULT EditControl::OnCanUndo(WPARAM, LPARAM) { return m_undo.can; }

LRESULT EditControl::OnEmptyUndo(WPARAM, LPARAM) {
  m_undo = Undo{};
  m_group = Change::Program;
  return 0;
}

LRESULT EditControl::OnLimitText(WPARAM wParam, LPARAM) {
  // 0 asks for the largest limit there is.
  m_limit = wParam ? static_cast<long long>(static_cast<DWORD>(wParam)) : (m_multiline ? 0xFFFFFFFFLL : 0x7FFFFFFELL);
  return 0;
}

LRESULT EditControl::OnGetLimitText(WPARAM, LPARAM) { return static_cast<LRESULT>(m_limit); }

LRESULT EditControl::OnSetMargins(WPARAM wParam, LPARAM lParam) {
  auto margin = [](WORD value) { return value == EC_USEFONTINFO ? 2 : static_cast<int>(value); };
  if (wParam & EC_LEFTMARGIN) m_marginLeft = margin(LOWORD(lParam));
  if (wParam & EC_RIGHTMARGIN) m_marginRight = margin(HIWORD(lParam));
  if (!m_formatSet) m_format = DefaultFormatRect();
  Relayout();
  ScrollCaretIntoView();
  Redraw();
  UpdateCaret();
  return 0;
}

LRESULT EditControl::OnGetMargins(WPARAM, LPARAM) { return MAKELONG(m_marginLeft, m_marginRight); }

LRESULT EditControl::OnFirstVisibleLine(WPARAM, LPARAM) {
  if (m_multiline) return m_topLine;
  return OffsetAtX(0, m_format.left);
}

LRESULT EditControl::OnLineScroll(WPARAM wParam, LPARAM lParam) {
  if (!m_multiline) return FALSE;
  int chars = ClampedInt(wParam);
  int x = Wraps() ? 0 : m_xOffset + chars * AverageCharWidthOf(m_font);
  ScrollTo(m_topLine + static_cast<int>(lParam), x, false, false);
  return TRUE;
}

LRESULT EditControl::OnScroll(WPARAM wParam, LPARAM) {
  if (!m_multiline) return FALSE;
  int before = m_topLine, page = VisibleLines();
  static const std::pair<WPARAM, int> kSteps[] = {{SB_LINEUP, -1}, {SB_LINEDOWN, 1}, {SB_PAGEUP, -2}, {SB_PAGEDOWN, 2}};
  for (auto [code, step] : kSteps) {
    if (wParam != code) continue;
    int lines = (step == -2 || step == 2) ? step / 2 * page : step;
    ScrollTo(m_topLine + lines, m_xOffset, false, false);
    return MAKELONG(static_cast<WORD>(m_topLine - before), TRUE);
  }
  return FALSE;
}

// ---- The class -----------------------------------------------------------------------------

namespace {
LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl<EditControl>(hwnd, message, wParam, lParam);
}
}  // namespace

void RegisterEditClass() { RegisterControlClass(WC_EDIT, EditProc, CS_DBLCLKS, IDC_IBEAM); }

}  // namespace orvex::controls

namespace orvex {

std::vector<EditMenuEntry> GetEditMenuEntries(HWND edit) {
  char name[16] = "";
  if (!::IsWindow(edit) || ::GetWindowThreadProcessId(edit, nullptr) != ::GetCurrentThreadId() ||
      !::GetClassName(edit, name, sizeof name) || strcasecmp(name, WC_EDIT) != 0)
    return {};
  const auto* control = controls::StateOf<controls::EditControl>(edit);
  return control ? control->MenuEntries() : std::vector<EditMenuEntry>();
}

void RunEditMenuEntry(HWND edit, UINT message) {
  if (message == EM_SETSEL) ::SendMessage(edit, EM_SETSEL, 0, -1);
  else if (message) ::SendMessage(edit, message, 0, 0);
}

}  // namespace orvex
