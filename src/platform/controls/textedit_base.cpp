// The caret, selection, clipboard and line queries the plain and the styled edit share.
#include "textedit_base.h"

#include <cstring>

#include "platform/crossprocess.h"
#include "platform/cstring.h"

namespace orvex::controls {

// Built on the first call and handed out by reference, so all edits share one table and callers
// must not expect a copy of their own.
const std::vector<std::pair<UINT, TextEditBase::SharedHandler>>& TextEditBase::SharedHandlers() {
  static const std::vector<std::pair<UINT, SharedHandler>> table = {
      {WM_DESTROY, &TextEditBase::OnDestroy},
      {WM_GETTEXT, &TextEditBase::OnGetText},
      {WM_GETTEXTLENGTH, &TextEditBase::OnGetTextLength},
      {WM_PAINT, &TextEditBase::OnPaint},
      {WM_PRINTCLIENT, &TextEditBase::OnPaint},
      {WM_SETFOCUS, &TextEditBase::OnSetFocus},
      {WM_KILLFOCUS, &TextEditBase::OnKillFocus},
      {WM_ENABLE, &TextEditBase::OnEnable},
      {WM_GETDLGCODE, &TextEditBase::OnGetDlgCode},
      {WM_LBUTTONDOWN, &TextEditBase::OnLButtonDown},
      {WM_MOUSEMOVE, &TextEditBase::OnMouseMove},
      {WM_LBUTTONUP, &TextEditBase::OnLButtonUp},
      {WM_CAPTURECHANGED, &TextEditBase::OnCaptureChanged},
      {WM_MOUSEWHEEL, &TextEditBase::OnMouseWheel},
      {WM_VSCROLL, &TextEditBase::OnVScroll},
      {WM_COPY, &TextEditBase::OnCopy},
      {WM_CUT, &TextEditBase::OnCut},
      {WM_PASTE, &TextEditBase::OnPaste},
      {WM_CLEAR, &TextEditBase::OnClear},
      {WM_IME_STARTCOMPOSITION, &TextEditBase::OnImeStart},
      {WM_IME_COMPOSITION, &TextEditBase::OnImeComposition},
      {WM_IME_ENDCOMPOSITION, &TextEditBase::OnImeEnd},
      {EM_GETSEL, &TextEditBase::OnGetSel},
      {EM_SCROLLCARET, &TextEditBase::OnScrollCaret},
      {EM_SETREADONLY, &TextEditBase::OnSetReadOnly},
      {EM_GETLINECOUNT, &TextEditBase::OnGetLineCount},
      {EM_LINEINDEX, &TextEditBase::OnLineIndex},
      {EM_LINELENGTH, &TextEditBase::OnLineLength},
      {EM_GETLINE, &TextEditBase::OnGetLine},
      {EM_LINEFROMCHAR, &TextEditBase::OnLineFromChar},
      {EM_GETMODIFY, &TextEditBase::OnGetModify},
      {EM_SETMODIFY, &TextEditBase::OnSetModify},
      {EM_POSFROMCHAR, &TextEditBase::OnPosFromChar},
      {EM_CHARFROMPOS, &TextEditBase::OnCharFromPos},
  };
  return table;
}

// ---- Lines and the caret -------------------------------------------------------------------

int TextEditBase::LineOf(int offset) const {
  auto it = std::upper_bound(m_lines.begin(), m_lines.end(), offset,
                             [](int value, const Line& line) { return value < line.start; });
  if (it == m_lines.begin()) return 0;
  return static_cast<int>(it - m_lines.begin()) - 1;
}

int TextEditBase::StepLeft(int offset) const {
  // A "\r\n" pair is one step, so the caret never stops between its halves on the way: in
  // "ab\r\ncd" a step left from 4 goes to 2, and StepRight goes from 2 to 4.
  if (offset >= 2 && m_text.compare(static_cast<size_t>(offset - 2), 2, "\r\n") == 0) return offset - 2;
  return PrevChar(m_text, offset);
}

int TextEditBase::StepRight(int offset) const {
  if (offset + 2 <= Length() && m_text.compare(static_cast<size_t>(offset), 2, "\r\n") == 0) return offset + 2;
  return NextChar(m_text, offset);
}

int TextEditBase::LineMove(int lines) {
  int line = LineOf(m_caret);
  // The x position is taken at the first vertical move and kept while m_goalX is not negative, so
  // a caret passing through a short line comes back to its column on the next long one.
  if (m_goalX < 0) m_goalX = PosOf(m_caret).x;
  int target = std::clamp(line + lines, 0, static_cast<int>(m_lines.size()) - 1);
  // Already on the first or last line: moving up goes to the line's start, moving down to its end.
  if (target == line) return lines < 0 ? m_lines[line].start : m_lines[line].start + m_lines[line].length;
  return OffsetAtX(target, m_goalX);
}

// The common way for keys and mouse to move the caret. Without extend the anchor follows and the
// selection collapses. Only vertical moves pass keepGoal; others forget the goal column. The
// bounds are taken before the move, so SelectionChanged is called only when one of them differs.
void TextEditBase::MoveCaret(int to, bool extend, bool keepGoal) {
  const int oldMin = SelMin(), oldMax = SelMax();
  m_caret = Snap(to);
  if (!extend) m_anchor = m_caret;
  if (!keepGoal) m_goalX = -1;
  EndTypingRun();
  ScrollCaretIntoView();
  Redraw();
  UpdateCaret();
  if (SelMin() != oldMin || SelMax() != oldMax) SelectionChanged();
}

// CreateCaret makes the caret hidden. It is put in its place first and shown last, so it does not
// flash at a wrong position.
void TextEditBase::ShowNewCaret() {
  ::CreateCaret(m_hwnd, nullptr, 1, CaretHeight());
  UpdateCaret();
  ::ShowCaret(m_hwnd);
}

// ---- Keys ----------------------------------------------------------------------------------

bool TextEditBase::CommonKey(WPARAM vk) {
  const bool shift = KeyIsDown(VK_SHIFT), ctrl = KeyIsDown(VK_CONTROL);
  const bool selected = m_anchor != m_caret;
  switch (vk) {
    case VK_LEFT:
      // Without Shift an arrow first collapses a selection to its edge instead of stepping: with 3
      // to 7 selected, Left goes to 3 and VK_RIGHT below to 7, with or without Ctrl.
      MoveCaret(selected && !shift ? SelMin() : ctrl ? WordLeft(m_caret) : StepLeft(m_caret), shift);
      return true;
    case VK_RIGHT:
      MoveCaret(selected && !shift ? SelMax() : ctrl ? WordRight(m_caret) : StepRight(m_caret), shift);
      return true;
    case VK_UP:
      if (Multiline()) MoveCaret(LineMove(-1), shift, true);
      else MoveCaret(StepLeft(m_caret), shift);
      return true;
    case VK_DOWN:
      if (Multiline()) MoveCaret(LineMove(1), shift, true);
      else MoveCaret(StepRight(m_caret), shift);
      return true;
    case VK_PRIOR:
    case VK_NEXT:
      if (Multiline()) {
        // View and caret move by the same number of lines, so in the middle of a long text the
        // caret keeps its height in the window.
        int page = (vk == VK_PRIOR ? -1 : 1) * VisibleLines();
        ScrollLinesTo(m_topLine + page, false);
        MoveCaret(LineMove(page), shift, true);
      }
      return true;
    case VK_HOME: {
      const Line& l = m_lines[LineOf(m_caret)];
      MoveCaret(ctrl ? 0 : l.start, shift);
      return true;
    }
    case VK_END: {
      const Line& l = m_lines[LineOf(m_caret)];
      MoveCaret(ctrl ? Length() : l.start + l.length, shift);
      return true;
    }
    case VK_DELETE:
      // Plain Delete is left to the caller. Shift+Delete is sent as WM_CUT rather than called
      // directly, so that a subclass of the window sees it like a cut from elsewhere.
      if (!shift) return false;
      ::SendMessage(m_hwnd, WM_CUT, 0, 0);
      return true;
    case VK_INSERT:
      if (shift) ::SendMessage(m_hwnd, WM_PASTE, 0, 0);
      else if (ctrl) ::SendMessage(m_hwnd, WM_COPY, 0, 0);
      return true;
  }
  return false;
}

// Takes the control characters that are commands, and answers true so that the caller does not
// treat them as text. The read-only and password checks are left to the handlers of the messages
// sent.
bool TextEditBase::CommandChar(char32_t ch) {
  static const std::pair<char32_t, UINT> kClipboard[] = {
      {0x03, WM_COPY}, {0x16, WM_PASTE}, {0x18, WM_CUT}, {0x1A, WM_UNDO}};  // Ctrl+C, V, X, Z
  if (ch == 0x01) {  // Ctrl+A
    m_anchor = 0;
    MoveCaret(Length(), true);
    return true;
  }
  for (auto [key, message] : kClipboard) {
    if (ch != key) continue;
    ::SendMessage(m_hwnd, message, 0, 0);
    return true;
  }
  return false;
}

// Refuses control characters except tab, so a carriage return is not typable either, and DEL. Lone
// surrogates and values above 0x10FFFF are no Unicode characters and could not be stored as valid
// UTF-8.
bool TextEditBase::Typable(char32_t ch) {
  return !((ch < 0x20 && ch != '\t') || ch == 0x7F || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF));
}

// ---- Life cycle, focus and painting --------------------------------------------------------

LRESULT TextEditBase::OnDestroy(WPARAM, LPARAM) {
  // A thread has one caret for all its windows, so only the window with the focus may take it
  // down.
  if (m_focused) ::DestroyCaret();
  m_focused = false;
  return 0;
}

LRESULT TextEditBase::OnGetText(WPARAM wParam, LPARAM lParam) {
  char* buffer = reinterpret_cast<char*>(lParam);
  if (!buffer || wParam == 0) return 0;
  // A password is given to this thread's own code only (also while that code handles a message
  // from elsewhere, as a form's script does on a server's reply), never to a sender from elsewhere.
  if (Secret() && orvex::HandlingSentFromElsewhere()) {
    buffer[0] = 0;
    return 0;
  }
  // wParam counts the terminating null, so at most wParam - 1 bytes are text. CharStart moves the
  // cut to a character boundary: with room for 4 bytes and a character lying across bytes 3 and 4,
  // only 3 are copied.
  int n = CharStart(m_text, static_cast<int>(std::min<WPARAM>(m_text.size(), wParam - 1)));
  std::memcpy(buffer, m_text.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

LRESULT TextEditBase::OnGetTextLength(WPARAM, LPARAM) {
  // Matches OnGetText: a sender from elsewhere is not told the length of a password either.
  if (Secret() && orvex::HandlingSentFromElsewhere()) return 0;
  return Length();
}

LRESULT TextEditBase::OnPaint(WPARAM wParam, LPARAM) {
  PaintTarget target(m_hwnd, wParam);
  Paint(target.dc());
  return 0;
}

LRESULT TextEditBase::OnSetFocus(WPARAM, LPARAM) {
  m_focused = true;
  ShowNewCaret();
  Redraw();
  // The notification comes last, as the parent's handler may do anything, even destroy the window,
  // and nothing here touches the control afterwards.
  Notify(m_hwnd, EN_SETFOCUS);
  return 0;
}

LRESULT TextEditBase::OnKillFocus(WPARAM, LPARAM) {
  m_focused = false;
  m_tracking = false;
  ::DestroyCaret();
  Redraw();
  Notify(m_hwnd, EN_KILLFOCUS);
  return 0;
}

LRESULT TextEditBase::OnEnable(WPARAM, LPARAM) {
  Redraw();
  return 0;
}

LRESULT TextEditBase::OnGetDlgCode(WPARAM wParam, LPARAM) {
  // DLGC_HASSETSEL lets a dialog select the whole text with EM_SETSEL when Tab brings the focus
  // here.
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // A multi-line edit keeps Enter when it asks for it; Tab and Escape stay with the dialog.
  if (Multiline() && wParam == VK_RETURN && (Style() & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
  return code;
}

// ---- Mouse and scrolling -------------------------------------------------------------------

LRESULT TextEditBase::OnLButtonDown(WPARAM wParam, LPARAM lParam) {
  // SetFocus runs the handlers of both windows and their parents before it returns; the check
  // below ends the click if one of them destroyed the edit.
  if (!m_focused) ::SetFocus(m_hwnd);
  if (m_dead) return 0;
  MoveCaret(HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), (wParam & MK_SHIFT) != 0);
  m_tracking = true;
  ::SetCapture(m_hwnd);
  return 0;
}

LRESULT TextEditBase::OnMouseMove(WPARAM, LPARAM lParam) {
  // The anchor stays where the button went down. With the mouse captured the point may lie outside
  // the window and be negative, which is why the signed GET_X_LPARAM and GET_Y_LPARAM are used.
  if (m_tracking) MoveCaret(HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), true);
  return 0;
}

LRESULT TextEditBase::OnLButtonUp(WPARAM, LPARAM) {
  // ReleaseCapture sends WM_CAPTURECHANGED before it returns, so OnCaptureChanged has already
  // ended the drag; the line below covers a capture that was lost earlier.
  if (m_tracking && ::GetCapture() == m_hwnd) ::ReleaseCapture();
  m_tracking = false;
  return 0;
}

LRESULT TextEditBase::OnCaptureChanged(WPARAM, LPARAM) {
  m_tracking = false;
  return 0;
}

LRESULT TextEditBase::OnMouseWheel(WPARAM wParam, LPARAM lParam) {
  if (!Multiline()) return ::DefWindowProc(m_hwnd, WM_MOUSEWHEEL, wParam, lParam);
  int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
  // Three lines a notch: a delta of 120 moves the top line up by 3, -240 moves it down by 6.
  ScrollLinesTo(m_topLine - 3 * notches, true);
  return 0;
}

LRESULT TextEditBase::OnVScroll(WPARAM wParam, LPARAM) {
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
  // The new top is not limited here: it can be -1 or the number of lines, and is passed on like
  // that.
  ScrollLinesTo(top, true);
  return 0;
}

// ---- Clipboard and composition -------------------------------------------------------------

LRESULT TextEditBase::OnCopy(WPARAM, LPARAM) {
  if (Secret() || m_anchor == m_caret) return 0;
  orvex::SetClipboardText(CString(m_text.substr(static_cast<size_t>(SelMin()), static_cast<size_t>(SelMax() - SelMin())).c_str()));
  return 0;
}

// What is cut reaches the clipboard only when it left the text (a parent may refuse the change).
LRESULT TextEditBase::OnCut(WPARAM wParam, LPARAM lParam) {
  if (Secret() || ReadOnly() || m_anchor == m_caret) return 0;
  // Copied before the change, since the selected text is gone once the replacement succeeds.
  std::string taken = m_text.substr(static_cast<size_t>(SelMin()), static_cast<size_t>(SelMax() - SelMin()));
  if (ReplaceForClipboard("", WM_CUT, wParam, lParam)) orvex::SetClipboardText(CString(taken.c_str()));
  return 0;
}

LRESULT TextEditBase::OnPaste(WPARAM wParam, LPARAM lParam) {
  if (ReadOnly()) return 0;
  CString text = orvex::GetClipboardText();
  if (text.IsEmpty()) return 0;
  ReplaceForClipboard(text.GetString(), WM_PASTE, wParam, lParam);
  return 0;
}

LRESULT TextEditBase::OnClear(WPARAM wParam, LPARAM lParam) {
  if (ReadOnly() || m_anchor == m_caret) return 0;
  ReplaceForClipboard("", WM_CLEAR, wParam, lParam);
  return 0;
}

LRESULT TextEditBase::OnImeStart(WPARAM, LPARAM) {
  m_composition.clear();
  return 0;
}

// The syllable being composed is shown at the caret; the committed result arrives as WM_CHAR
// through the default processing, so subclasses and key filters see it like typed text.
LRESULT TextEditBase::OnImeComposition(WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // One message can bring a finished syllable and the start of the next. The finished one goes
  // first, and m_composition is emptied so that the test below sees the next as new. GCS_COMPSTR
  // is masked out because the unfinished part is shown here, not by the default processing. The
  // WM_CHAR handlers this sets off may destroy the window, hence the check.
  if (lParam & GCS_RESULTSTR) {
    m_composition.clear();
    result = ::DefWindowProc(m_hwnd, WM_IME_COMPOSITION, wParam, lParam & ~static_cast<LPARAM>(GCS_COMPSTR));
    if (m_dead) return result;
  }
  if (lParam & GCS_COMPSTR) {
    HIMC imc = ::ImmGetContext(m_hwnd);
    // The call without a buffer gives the size in bytes; a negative value is an error and counts
    // as an empty text.
    LONG bytes = ::ImmGetCompositionString(imc, GCS_COMPSTR, nullptr, 0);
    std::string text(static_cast<size_t>(std::max<LONG>(bytes, 0)), '\0');
    ::ImmGetCompositionString(imc, GCS_COMPSTR, text.data(), bytes);
    // A syllable begun in a full field would only be dropped when it is committed: it is refused
    // as it starts, as a typed key is.
    const bool refused = m_composition.empty() && !ReadOnly() && !Secret() && !HasRoomFor(text);
    if (refused) ::ImmNotifyIME(imc, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    ::ImmReleaseContext(m_hwnd, imc);
    if (refused) {
      ::MessageBeep(MB_OK);
      Notify(m_hwnd, EN_MAXTEXT);
      return result;
    }
    // A read-only or password edit shows nothing of what is being composed.
    m_composition = (ReadOnly() || Secret()) ? std::string() : text;
  }
  CompositionChanged();
  return result;
}

LRESULT TextEditBase::OnImeEnd(WPARAM, LPARAM) {
  m_composition.clear();
  Redraw();
  UpdateCaret();
  return 0;
}

// ---- EM_ messages --------------------------------------------------------------------------

LRESULT TextEditBase::OnGetSel(WPARAM wParam, LPARAM lParam) {
  if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelMin());
  if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelMax());
  // The packed answer has 16 bits for each end, so a selection ending past 65535 gives -1; the two
  // pointers, either of which may be null, get the full values.
  if (SelMax() > 0xFFFF) return -1;
  return MAKELONG(SelMin(), SelMax());
}

LRESULT TextEditBase::OnScrollCaret(WPARAM, LPARAM) {
  ScrollCaretIntoView();
  return TRUE;
}

LRESULT TextEditBase::OnSetReadOnly(WPARAM wParam, LPARAM) {
  DWORD style = Style();
  DWORD next = wParam ? (style | ES_READONLY) : (style & ~ES_READONLY);
  if (next != style) ::SetWindowLongPtr(m_hwnd, GWL_STYLE, static_cast<LONG_PTR>(next));
  // A syllable begun before the edit became read-only is no longer shown.
  if (wParam) m_composition.clear();
  Redraw();
  return TRUE;
}

LRESULT TextEditBase::OnGetLineCount(WPARAM, LPARAM) { return Multiline() ? static_cast<LRESULT>(m_lines.size()) : 1; }

LRESULT TextEditBase::OnLineIndex(WPARAM wParam, LPARAM) {
  int line = ClampedInt(wParam);
  // -1 asks for the caret's line, whereas OnLineFromChar takes the line where the selection
  // starts.
  if (line == -1) line = LineOf(m_caret);
  if (!Multiline()) return line == 0 ? 0 : -1;
  if (line < 0 || line >= static_cast<int>(m_lines.size())) return -1;
  return m_lines[line].start;
}

LRESULT TextEditBase::OnLineLength(WPARAM wParam, LPARAM) {
  int index = ClampedInt(wParam);
  if (!Multiline()) return index == -1 ? Length() - (SelMax() - SelMin()) : Length();
  if (index == -1) {
    // The characters on the selection's lines that are not selected.
    const Line& first = m_lines[LineOf(SelMin())];
    const Line& last = m_lines[LineOf(SelMax())];
    // With 3 to 14 selected, a first line from 0 and a last line from 10 of length 8, this gives 3
    // + (10 + 8 - 14) = 7. max covers a selection that ends beyond the line's counted characters.
    return (SelMin() - first.start) + std::max(0, last.start + last.length - SelMax());
  }
  if (index < 0 || index > Length()) return 0;
  return m_lines[LineOf(index)].length;
}

// The first WORD of the buffer holds its room; the line is not terminated.
LRESULT TextEditBase::OnGetLine(WPARAM wParam, LPARAM lParam) {
  char* buffer = reinterpret_cast<char*>(lParam);
  if (!buffer) return 0;
  WORD room;
  // The room is read before the text overwrites it, and through memcpy because the buffer need not
  // be aligned for a WORD.
  std::memcpy(&room, buffer, sizeof(room));
  int line = Multiline() ? ClampedInt(wParam) : 0;
  if (line < 0 || line >= static_cast<int>(m_lines.size())) return 0;
  const Line& l = m_lines[line];
  int n = CharStart(std::string_view(m_text).substr(static_cast<size_t>(l.start), static_cast<size_t>(l.length)),
                    std::min<int>(l.length, room));
  std::memcpy(buffer, m_text.data() + l.start, static_cast<size_t>(n));
  return n;
}

LRESULT TextEditBase::OnLineFromChar(WPARAM wParam, LPARAM) {
  if (!Multiline()) return 0;
  int index = ClampedInt(wParam);
  if (index == -1) return LineOf(SelMin());
  // Offsets past the end answer the last line instead of failing.
  return LineOf(std::clamp(index, 0, Length()));
}

LRESULT TextEditBase::OnGetModify(WPARAM, LPARAM) { return m_modified; }

LRESULT TextEditBase::OnSetModify(WPARAM wParam, LPARAM) {
  m_modified = wParam != 0;
  return 0;
}

// The point of a character; the end of the text answers the point after the last character.
LRESULT TextEditBase::OnPosFromChar(WPARAM wParam, LPARAM) {
  int index = ClampedInt(wParam);
  if (index < 0 || index > Length()) return -1;
  POINT pt = PosOf(Snap(index));
  return MAKELONG(pt.x, pt.y);
}

LRESULT TextEditBase::OnCharFromPos(WPARAM, LPARAM lParam) {
  int at = HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  // The low word is the character's offset, the high word its line.
  return MAKELONG(at, Multiline() ? LineOf(at) : 0);
}

}  // namespace orvex::controls
