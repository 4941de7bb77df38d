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

namespace {

bool KeyDown(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

int ClampedInt(WPARAM value) { return static_cast<int>(static_cast<LONG_PTR>(value)); }

}  // namespace

EditControl::EditControl(HWND hwnd, const CREATESTRUCT* cs) : m_hwnd(hwnd) {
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

const std::vector<std::pair<UINT, EditControl::Handler>>& EditControl::Handlers() {
  static const std::vector<std::pair<UINT, Handler>> table = {
      {WM_CREATE, &EditControl::OnCreate},
      {WM_DESTROY, &EditControl::OnDestroy},
      {WM_SETTEXT, &EditControl::OnSetText},
      {WM_GETTEXT, &EditControl::OnGetText},
      {WM_GETTEXTLENGTH, &EditControl::OnGetTextLength},
      {WM_SETFONT, &EditControl::OnSetFont},
      {WM_GETFONT, &EditControl::OnGetFont},
      {WM_SIZE, &EditControl::OnSize},
      {WM_PAINT, &EditControl::OnPaint},
      {WM_PRINTCLIENT, &EditControl::OnPaint},
      {WM_ERASEBKGND, &EditControl::OnEraseBkgnd},
      {WM_SETFOCUS, &EditControl::OnSetFocus},
      {WM_KILLFOCUS, &EditControl::OnKillFocus},
      {WM_ENABLE, &EditControl::OnEnable},
      {WM_STYLECHANGED, &EditControl::OnStyleChanged},
      {WM_GETDLGCODE, &EditControl::OnGetDlgCode},
      {WM_KEYDOWN, &EditControl::OnKeyDown},
      {WM_CHAR, &EditControl::OnChar},
      {WM_LBUTTONDOWN, &EditControl::OnLButtonDown},
      {WM_LBUTTONDBLCLK, &EditControl::OnLButtonDblClk},
      {WM_MOUSEMOVE, &EditControl::OnMouseMove},
      {WM_LBUTTONUP, &EditControl::OnLButtonUp},
      {WM_CAPTURECHANGED, &EditControl::OnCaptureChanged},
      {WM_MOUSEWHEEL, &EditControl::OnMouseWheel},
      {WM_VSCROLL, &EditControl::OnVScroll},
      {WM_HSCROLL, &EditControl::OnHScroll},
      {WM_COPY, &EditControl::OnCopy},
      {WM_CUT, &EditControl::OnCut},
      {WM_PASTE, &EditControl::OnPaste},
      {WM_CLEAR, &EditControl::OnClear},
      {WM_UNDO, &EditControl::OnUndo},
      {EM_UNDO, &EditControl::OnUndo},
      {WM_CONTEXTMENU, &EditControl::OnContextMenu},
      {WM_IME_STARTCOMPOSITION, &EditControl::OnImeStart},
      {WM_IME_COMPOSITION, &EditControl::OnImeComposition},
      {WM_IME_ENDCOMPOSITION, &EditControl::OnImeEnd},
      {EM_GETSEL, &EditControl::OnGetSel},
      {EM_SETSEL, &EditControl::OnSetSel},
      {EM_REPLACESEL, &EditControl::OnReplaceSel},
      {EM_SCROLLCARET, &EditControl::OnScrollCaret},
      {EM_GETRECT, &EditControl::OnGetRect},
      {EM_SETRECT, &EditControl::OnSetRect},
      {EM_SETRECTNP, &EditControl::OnSetRectNP},
      {EM_SETREADONLY, &EditControl::OnSetReadOnly},
      {EM_GETLINECOUNT, &EditControl::OnGetLineCount},
      {EM_LINEINDEX, &EditControl::OnLineIndex},
      {EM_LINELENGTH, &EditControl::OnLineLength},
      {EM_GETLINE, &EditControl::OnGetLine},
      {EM_LINEFROMCHAR, &EditControl::OnLineFromChar},
      {EM_SETPASSWORDCHAR, &EditControl::OnSetPasswordChar},
      {EM_GETPASSWORDCHAR, &EditControl::OnGetPasswordChar},
      {EM_GETMODIFY, &EditControl::OnGetModify},
      {EM_SETMODIFY, &EditControl::OnSetModify},
      {EM_CANUNDO, &EditControl::OnCanUndo},
      {EM_EMPTYUNDOBUFFER, &EditControl::OnEmptyUndo},
      {EM_LIMITTEXT, &EditControl::OnLimitText},
      {EM_GETLIMITTEXT, &EditControl::OnGetLimitText},
      {EM_SETMARGINS, &EditControl::OnSetMargins},
      {EM_GETMARGINS, &EditControl::OnGetMargins},
      {EM_POSFROMCHAR, &EditControl::OnPosFromChar},
      {EM_CHARFROMPOS, &EditControl::OnCharFromPos},
      {EM_GETFIRSTVISIBLELINE, &EditControl::OnFirstVisibleLine},
      {EM_LINESCROLL, &EditControl::OnLineScroll},
      {EM_SCROLL, &EditControl::OnScroll},
  };
  return table;
}

bool EditControl::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  static const std::unordered_map<UINT, Handler> handlers(Handlers().begin(), Handlers().end());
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

LRESULT EditControl::OnDestroy(WPARAM, LPARAM) {
  if (m_focused) ::DestroyCaret();
  m_focused = false;
  return 0;
}

LRESULT EditControl::OnSetText(WPARAM, LPARAM lParam) {
  // Text from another program is held to the limit as typing is (it could be of any length);
  // this program's own text is not, as formatted values may be longer than what may be typed.
  // FALSE, as for an edit without room, when the limit cut the text.
  const bool fromOutside = orvex::GetMessageSender().processId != ::GetCurrentProcessId();
  return SetText(lParam ? reinterpret_cast<LPCSTR>(lParam) : "", fromOutside) ? TRUE : FALSE;
}

LRESULT EditControl::OnGetText(WPARAM wParam, LPARAM lParam) {
  char* buffer = reinterpret_cast<char*>(lParam);
  if (!buffer || wParam == 0) return 0;
  // A password is given to this thread's own code only (also while that code handles a message
  // from elsewhere, as a form's script does on a server's reply), never to a sender from elsewhere.
  if (Password() && orvex::HandlingSentFromElsewhere()) {
    buffer[0] = 0;
    return 0;
  }
  int n = CharStart(m_text, static_cast<int>(std::min<WPARAM>(m_text.size(), wParam - 1)));
  std::memcpy(buffer, m_text.data(), n);
  buffer[n] = 0;
  return n;
}

LRESULT EditControl::OnGetTextLength(WPARAM, LPARAM) {
  if (Password() && orvex::HandlingSentFromElsewhere()) return 0;
  return Length();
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

LRESULT EditControl::OnPaint(WPARAM wParam, LPARAM) {
  PaintTarget target(m_hwnd, wParam);
  Paint(target.dc());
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

LRESULT EditControl::OnSetFocus(WPARAM, LPARAM) {
  m_focused = true;
  ::CreateCaret(m_hwnd, nullptr, 1, LineHeight());
  UpdateCaret();
  ::ShowCaret(m_hwnd);
  Redraw();
  Notify(m_hwnd, EN_SETFOCUS);
  return 0;
}

LRESULT EditControl::OnKillFocus(WPARAM, LPARAM) {
  m_focused = false;
  m_tracking = false;
  ::DestroyCaret();
  Redraw();
  Notify(m_hwnd, EN_KILLFOCUS);
  return 0;
}

LRESULT EditControl::OnEnable(WPARAM, LPARAM) {
  Redraw();
  return 0;
}

LRESULT EditControl::OnStyleChanged(WPARAM, LPARAM) {
  Relayout();
  ScrollCaretIntoView();
  Redraw();
  UpdateCaret();
  return 0;
}

LRESULT EditControl::OnGetDlgCode(WPARAM wParam, LPARAM lParam) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // A multi-line edit keeps Enter when it asks for it; Tab and Escape stay with the dialog.
  if (m_multiline && wParam == VK_RETURN && (Style() & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
  return code;
}

// ---- Keys ----------------------------------------------------------------------------------

void EditControl::Beep() const { ::MessageBeep(MB_OK); }

void EditControl::MoveCaret(int to, bool extend, bool keepGoal) {
  m_caret = Snap(std::clamp(to, 0, Length()));
  if (!extend) m_anchor = m_caret;
  if (!keepGoal) m_goalX = -1;
  m_group = Change::Program;
  ScrollCaretIntoView();
  Redraw();
  UpdateCaret();
}

// The offset `lines` lines above or below the caret, at the column the caret keeps.
int EditControl::LineMove(int lines) {
  int line = LineOf(m_caret);
  if (m_goalX < 0) m_goalX = PosOf(m_caret).x;
  int target = std::clamp(line + lines, 0, static_cast<int>(m_lines.size()) - 1);
  if (target == line) return lines < 0 ? m_lines[line].start : m_lines[line].start + m_lines[line].length;
  return OffsetAtX(target, m_goalX);
}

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
  bool shift = KeyDown(VK_SHIFT), ctrl = KeyDown(VK_CONTROL);
  bool selected = m_anchor != m_caret;
  switch (wParam) {
    case VK_LEFT:
      MoveCaret(selected && !shift ? SelMin() : ctrl ? WordLeft(m_caret) : StepLeft(m_caret), shift);
      break;
    case VK_RIGHT:
      MoveCaret(selected && !shift ? SelMax() : ctrl ? WordRight(m_caret) : StepRight(m_caret), shift);
      break;
    case VK_UP:
      if (m_multiline) MoveCaret(LineMove(-1), shift, true);
      else MoveCaret(StepLeft(m_caret), shift);
      break;
    case VK_DOWN:
      if (m_multiline) MoveCaret(LineMove(1), shift, true);
      else MoveCaret(StepRight(m_caret), shift);
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (m_multiline) {
        int page = (wParam == VK_PRIOR ? -1 : 1) * VisibleLines();
        ScrollTo(m_topLine + page, m_xOffset, false, false);
        MoveCaret(LineMove(page), shift, true);
      }
      break;
    case VK_HOME: {
      const Line& l = m_lines[LineOf(m_caret)];
      MoveCaret(ctrl ? 0 : l.start, shift);
      break;
    }
    case VK_END: {
      const Line& l = m_lines[LineOf(m_caret)];
      MoveCaret(ctrl ? Length() : l.start + l.length, shift);
      break;
    }
    case VK_DELETE:
      if (shift) ::SendMessage(m_hwnd, WM_CUT, 0, 0);
      else DeleteAside(true);
      break;
    case VK_INSERT:
      if (shift) ::SendMessage(m_hwnd, WM_PASTE, 0, 0);
      else if (ctrl) ::SendMessage(m_hwnd, WM_COPY, 0, 0);
      break;
  }
  return 0;
}

LRESULT EditControl::OnChar(WPARAM wParam, LPARAM) {
  char32_t ch = static_cast<char32_t>(wParam);
  switch (ch) {
    case 0x08: DeleteAside(false); return 0;
    case 0x01:  // Ctrl+A
      m_anchor = 0;
      MoveCaret(Length(), true);
      return 0;
    case 0x03: ::SendMessage(m_hwnd, WM_COPY, 0, 0); return 0;                // Ctrl+C
    case 0x16: ::SendMessage(m_hwnd, WM_PASTE, 0, 0); return 0;               // Ctrl+V
    case 0x18: ::SendMessage(m_hwnd, WM_CUT, 0, 0); return 0;                 // Ctrl+X
    case 0x1A: ::SendMessage(m_hwnd, WM_UNDO, 0, 0); return 0;                // Ctrl+Z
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
  if ((ch < 0x20 && ch != '\t') || ch == 0x7F || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
  if (ReadOnly() || ((Style() & ES_NUMBER) && (ch < '0' || ch > '9'))) {
    Beep();
    return 0;
  }
  // A character the limit leaves no room for is refused with the beep.
  if (!Replace(orvex::Utf32ToUtf8(std::u32string(1, ch)), Change::Typing) && !m_dead) Beep();
  return 0;
}

// ---- Mouse and scrolling -------------------------------------------------------------------

LRESULT EditControl::OnLButtonDown(WPARAM wParam, LPARAM lParam) {
  if (!m_focused) ::SetFocus(m_hwnd);
  if (m_dead) return 0;
  MoveCaret(HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), (wParam & MK_SHIFT) != 0);
  m_tracking = true;
  ::SetCapture(m_hwnd);
  return 0;
}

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

LRESULT EditControl::OnMouseMove(WPARAM, LPARAM lParam) {
  if (!m_tracking) return 0;
  MoveCaret(HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), true);
  return 0;
}

LRESULT EditControl::OnLButtonUp(WPARAM, LPARAM) {
  if (m_tracking && ::GetCapture() == m_hwnd) ::ReleaseCapture();
  m_tracking = false;
  return 0;
}

LRESULT EditControl::OnCaptureChanged(WPARAM, LPARAM) {
  m_tracking = false;
  return 0;
}

LRESULT EditControl::OnMouseWheel(WPARAM wParam, LPARAM lParam) {
  if (!m_multiline) return ::DefWindowProc(m_hwnd, WM_MOUSEWHEEL, wParam, lParam);
  int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
  ScrollTo(m_topLine - 3 * notches, m_xOffset, true, false);
  return 0;
}

LRESULT EditControl::OnVScroll(WPARAM wParam, LPARAM) {
  int top = m_topLine, page = VisibleLines();
  switch (LOWORD(wParam)) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = static_cast<int>(m_lines.size()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = HIWORD(wParam); break;
    default: return 0;
  }
  ScrollTo(top, m_xOffset, true, false);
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

LRESULT EditControl::OnCopy(WPARAM, LPARAM) {
  // A password never leaves the edit.
  if (Password() || m_anchor == m_caret) return 0;
  orvex::SetClipboardText(CString(m_text.substr(SelMin(), SelMax() - SelMin()).c_str()));
  return 0;
}

LRESULT EditControl::OnCut(WPARAM, LPARAM) {
  if (Password() || ReadOnly() || m_anchor == m_caret) return 0;
  OnCopy(0, 0);
  Replace("", Change::Paste);
  return 0;
}

LRESULT EditControl::OnPaste(WPARAM, LPARAM) {
  if (ReadOnly()) return 0;
  CString text = orvex::GetClipboardText();
  if (text.IsEmpty()) return 0;
  Replace(text.GetString(), Change::Paste);
  return 0;
}

LRESULT EditControl::OnClear(WPARAM, LPARAM) {
  if (ReadOnly() || m_anchor == m_caret) return 0;
  Replace("", Change::Paste);
  return 0;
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

LRESULT EditControl::OnImeStart(WPARAM, LPARAM) {
  m_composition.clear();
  return 0;
}

// The syllable being composed is shown at the caret; the committed result arrives as WM_CHAR
// through the default processing, so subclasses and key filters see it like typed text.
LRESULT EditControl::OnImeComposition(WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (lParam & GCS_RESULTSTR) {
    m_composition.clear();
    result = ::DefWindowProc(m_hwnd, WM_IME_COMPOSITION, wParam, lParam & ~static_cast<LPARAM>(GCS_COMPSTR));
    if (m_dead) return result;
  }
  if (lParam & GCS_COMPSTR) {
    HIMC imc = ::ImmGetContext(m_hwnd);
    LONG bytes = ::ImmGetCompositionString(imc, GCS_COMPSTR, nullptr, 0);
    std::string text(static_cast<size_t>(std::max<LONG>(bytes, 0)), '\0');
    ::ImmGetCompositionString(imc, GCS_COMPSTR, text.data(), bytes);
    // A syllable begun in a full field would only be dropped when it is committed: it is refused
    // as it starts, as a typed key is.
    const bool refused = m_composition.empty() && !ReadOnly() && !Password() && !HasRoomFor(text);
    if (refused) ::ImmNotifyIME(imc, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    ::ImmReleaseContext(m_hwnd, imc);
    if (refused) {
      Beep();
      Notify(m_hwnd, EN_MAXTEXT);
      return result;
    }
    m_composition = (ReadOnly() || Password()) ? std::string() : text;
  }
  Relayout();
  ScrollCaretIntoView();
  Redraw();
  UpdateCaret();
  return result;
}

LRESULT EditControl::OnImeEnd(WPARAM, LPARAM) {
  m_composition.clear();
  Redraw();
  UpdateCaret();
  return 0;
}

// ---- EM_ messages --------------------------------------------------------------------------

LRESULT EditControl::OnGetSel(WPARAM wParam, LPARAM lParam) {
  if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelMin());
  if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelMax());
  if (SelMax() > 0xFFFF) return -1;
  return MAKELONG(SelMin(), SelMax());
}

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

LRESULT EditControl::OnScrollCaret(WPARAM, LPARAM) {
  ScrollCaretIntoView();
  return TRUE;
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

LRESULT EditControl::OnSetReadOnly(WPARAM wParam, LPARAM) {
  DWORD style = Style();
  DWORD next = wParam ? (style | ES_READONLY) : (style & ~ES_READONLY);
  if (next != style) ::SetWindowLongPtr(m_hwnd, GWL_STYLE, static_cast<LONG_PTR>(next));
  if (wParam) m_composition.clear();
  Redraw();
  return TRUE;
}

LRESULT EditControl::OnGetLineCount(WPARAM, LPARAM) { return m_multiline ? static_cast<LRESULT>(m_lines.size()) : 1; }

LRESULT EditControl::OnLineIndex(WPARAM wParam, LPARAM) {
  int line = ClampedInt(wParam);
  if (line == -1) line = LineOf(m_caret);
  if (!m_multiline) return line == 0 ? 0 : -1;
  if (line < 0 || line >= static_cast<int>(m_lines.size())) return -1;
  return m_lines[line].start;
}

LRESULT EditControl::OnLineLength(WPARAM wParam, LPARAM) {
  int index = ClampedInt(wParam);
  if (!m_multiline) return index == -1 ? Length() - (SelMax() - SelMin()) : Length();
  if (index == -1) {
    // The characters on the selection's lines that are not selected.
    const Line& first = m_lines[LineOf(SelMin())];
    const Line& last = m_lines[LineOf(SelMax())];
    return (SelMin() - first.start) + std::max(0, last.start + last.length - SelMax());
  }
  if (index < 0 || index > Length()) return 0;
  return m_lines[LineOf(index)].length;
}

LRESULT EditControl::OnGetLine(WPARAM wParam, LPARAM lParam) {
  char* buffer = reinterpret_cast<char*>(lParam);
  if (!buffer) return 0;
  WORD room;
  std::memcpy(&room, buffer, sizeof(room));
  int line = m_multiline ? ClampedInt(wParam) : 0;
  if (line < 0 || line >= static_cast<int>(m_lines.size())) return 0;
  const Line& l = m_lines[line];
  int n = CharStart(std::string_view(m_text).substr(l.start, l.length), std::min<int>(l.length, room));
  std::memcpy(buffer, m_text.data() + l.start, n);
  return n;
}

LRESULT EditControl::OnLineFromChar(WPARAM wParam, LPARAM) {
  if (!m_multiline) return 0;
  int index = ClampedInt(wParam);
  if (index == -1) return LineOf(m_anchor != m_caret ? SelMin() : m_caret);
  return LineOf(std::clamp(index, 0, Length()));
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

LRESULT EditControl::OnGetModify(WPARAM, LPARAM) { return m_modified; }

LRESULT EditControl::OnSetModify(WPARAM wParam, LPARAM) {
  m_modified = wParam != 0;
  return 0;
}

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
  auto margin = [this](WORD value) { return value == EC_USEFONTINFO ? 2 : static_cast<int>(value); };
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

// The point of a character; the end of the text answers the point after the last character.
LRESULT EditControl::OnPosFromChar(WPARAM wParam, LPARAM) {
  int index = ClampedInt(wParam);
  if (index < 0 || index > Length()) return -1;
  POINT pt = PosOf(Snap(index));
  return MAKELONG(pt.x, pt.y);
}

LRESULT EditControl::OnCharFromPos(WPARAM, LPARAM lParam) {
  int at = HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  return MAKELONG(at, m_multiline ? LineOf(at) : 0);
}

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
