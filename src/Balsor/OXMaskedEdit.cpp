/*
 * Lets the user type into a fixed pattern, where literals stay put and only input positions
 * change. The truth is m_positions, one entry per mask character with its type and the character
 * shown; the window text is a copy that Refresh writes out in full. Keys, paste and outside
 * WM_SETTEXT change the positions, mostly through Refill, and then call Refresh. m_nInternalUpdate
 * tells WindowProc that a WM_SETTEXT is the engine's own. The window counts UTF-8 bytes and the
 * engine counts positions, so each selection is converted on its way in and out.
 */
#include "OXMaskedEdit.h"

#include <algorithm>

#include "Quillon/Log.h"
#include "platform/clipboard.h"
#include "platform/messagebox.h"

IMPLEMENT_DYNAMIC(COXMaskedEdit, CEdit)

namespace {

bool IsAsciiLetter(char32_t ch) { return (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z'); }
bool IsAsciiDigit(char32_t ch) { return ch >= U'0' && ch <= U'9'; }

// A mask describes a code, a number or a date: far fewer positions than this. A longer one, from
// a damaged or hostile form, is cut here so that no key has to walk an endless row of positions.
constexpr std::size_t kMaxPositions = 256;

// Bytes of a code point in UTF-8.
int Utf8Length(char32_t ch) { return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4; }

std::u32string ToChars(const char* text) { return orvex::Utf8ToUtf32(text ? text : ""); }
CString ToText(const std::u32string& chars) { return CString(orvex::Utf32ToUtf8(chars).c_str()); }

}  // namespace

// ---- positions ----

BOOL CMaskData::Accepts(char32_t ch) const {
  switch (m_nType) {
    case MASK_DIGIT: return IsAsciiDigit(ch);
    case MASK_ALPHANUM: return IsAsciiLetter(ch) || IsAsciiDigit(ch);
    // Upper and lower positions take letters of either case; Convert changes the case when the
    // letter is stored.
    case MASK_ALPHA:
    case MASK_UPPER:
    case MASK_LOWER: return IsAsciiLetter(ch);
    // Printable characters: no control characters, no DEL, none of the C1 controls.
    case MASK_ANY: return (ch >= 0x20 && ch <= 0x7E) || (ch >= 0xA0 && ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF));
    default: return FALSE;
  }
}

// Changes ASCII letters only: 'c' in an upper-case position becomes 'c' - 'a' + 'A' = 'C'. Call it
// after Accepts, since it does not check the character.
char32_t CMaskData::Convert(char32_t ch) const {
  if (m_nType == MASK_UPPER && ch >= U'a' && ch <= U'z') return ch - U'a' + U'A';
  if (m_nType == MASK_LOWER && ch >= U'A' && ch <= U'Z') return ch - U'A' + U'a';
  return ch;
}

// ---- the engine ----

COXMaskedEdit::COXMaskedEdit(const char* mask) : m_locale(UserLocale()) { ApplyMask(mask); }

COXMaskedEdit::~COXMaskedEdit() = default;

// The client is made for the Korean locale: "." decimal point, "," grouping, ":" between time
// parts and "-" between date parts.
COXMaskedEdit::LocaleSymbols COXMaskedEdit::UserLocale() { return LocaleSymbols{}; }

void COXMaskedEdit::OnInvalidInput() { ::MessageBeep(MB_ICONEXCLAMATION); }

BOOL COXMaskedEdit::IsEditable() const {
  return m_hWnd && ::IsWindowEnabled(m_hWnd) && !(GetStyle() & ES_READONLY);
}

// Rebuilds all positions, so any input typed under the old mask is lost and every input position
// starts as a prompt. The mask "##-##" gives five positions: two digits, a literal and two digits.
void COXMaskedEdit::ApplyMask(const char* mask) {
  if (m_positions.empty() && m_hWnd) {
    ++m_nInternalUpdate;
    SetWindowText("");
    --m_nInternalUpdate;
  }
  m_positions.clear();
  const std::u32string chars = ToChars(mask);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (m_positions.size() == kMaxPositions) {
      ORVEX_LOG(CLog::Warning, "MaskedEdit: the mask is longer than %zu positions; the rest is left out", kMaxPositions);
      break;
    }
    CMaskData data;
    const char32_t ch = chars[i];
    switch (ch) {
      case U'.': data = {MASK_DECIMAL, m_locale.decimal}; break;
      case U',': data = {MASK_THOUSANDS, m_locale.thousands}; break;
      case U':': data = {MASK_TIME, m_locale.time}; break;
      case U'/': data = {MASK_DATE, m_locale.date}; break;
      case U'#': data = {MASK_DIGIT, m_chPrompt}; break;
      case U'A': data = {MASK_ALPHANUM, m_chPrompt}; break;
      case U'?': data = {MASK_ALPHA, m_chPrompt}; break;
      case U'>': data = {MASK_UPPER, m_chPrompt}; break;
      case U'<': data = {MASK_LOWER, m_chPrompt}; break;
      case U'&': data = {MASK_ANY, m_chPrompt}; break;
      case U'\\':
        // A backslash escapes the next character; a lone one at the end stands for itself.
        if (i + 1 < chars.size()) data = {MASK_ESCAPED, chars[++i]};
        else data = {MASK_LITERAL, ch};
        break;
      default: data = {MASK_LITERAL, ch}; break;
    }
    m_positions.push_back(data);
  }
  Refresh(0);
}

// Turns the positions back into mask text. Separators come back as their mask character, not as
// the locale's symbol, so the result can be given to ApplyMask again.
CString COXMaskedEdit::MaskText() const {
  // Indexed by m_nType, so the order here must match the numbering of the mask types from 0 to
  // MASK_ANY. A type added or moved there needs the same change here.
  static constexpr char32_t kMaskChars[] = {U'.', U',', U':', U'/', U'#', U'A', U'?', U'>', U'<', U'&'};
  std::u32string mask;
  for (const CMaskData& p : m_positions) {
    if (p.m_nType <= MASK_ANY) {
      mask += kMaskChars[p.m_nType];
    } else {
      if (p.m_nType == MASK_ESCAPED) mask += U'\\';
      mask += p.m_chValue;
    }
  }
  return ToText(mask);
}

// Prompts are included, so the length equals the number of input positions and index n belongs to
// the n-th of them. InsertAt and Refill count on this.
std::u32string COXMaskedEdit::InputChars() const {
  std::u32string chars;
  for (const CMaskData& p : m_positions)
    if (p.IsInput()) chars += p.m_chValue;
  return chars;
}

CString COXMaskedEdit::InputText() const {
  if (!HasMask()) {
    CString text;
    if (m_hWnd) GetWindowText(text);
    return text;
  }
  return ToText(InputChars());
}

CString COXMaskedEdit::DisplayText() const {
  std::u32string chars;
  for (const CMaskData& p : m_positions) chars += p.m_chValue;
  return ToText(chars);
}

// start counts input positions, not mask positions: the first start input characters are kept and
// the text follows them.
BOOL COXMaskedEdit::FillInput(const char* text, int start, BOOL keepPrompts) {
  const BOOL whole = Refill(ToChars(text), start, keepPrompts);
  Refresh(0);
  return whole;
}

// For text that may carry the mask's literals; FillInput expects input characters alone.
BOOL COXMaskedEdit::FillText(const char* text) {
  const BOOL whole = Refill(RemoveLiterals(ToChars(text)), 0, TRUE);
  Refresh(0);
  return whole;
}

// Hands the characters to the input positions from left to right; a position skips what it
// refuses, and that character is lost. With the mask "##-##", "1x23" gives 1, 2, 3 and a prompt,
// and the result is FALSE because of the x. "12345" fills all four and returns TRUE: characters
// left over at the end do not count as refused.
BOOL COXMaskedEdit::Refill(const std::u32string& text, int start, BOOL keepPrompts) {
  std::u32string source = InputChars().substr(0, static_cast<std::size_t>(std::max(0, start)));
  for (char32_t ch : text)
    if (keepPrompts || ch != m_chPrompt) source += ch;
  BOOL whole = TRUE;
  bool exhausted = false;
  std::size_t at = 0;
  for (CMaskData& p : m_positions) {
    if (!p.IsInput()) continue;
    if (exhausted || at >= source.size()) {
      p.m_chValue = m_chPrompt;
      continue;
    }
    bool placed = false;
    while (at < source.size() && !placed) {
      const char32_t ch = source[at++];
      // The prompt fits every input position and means that it is empty, which lets callers carry
      // gaps along.
      if (ch == m_chPrompt || p.Accepts(ch)) {
        p.m_chValue = ch == m_chPrompt ? ch : p.Convert(ch);
        placed = true;
      } else {
        whole = FALSE;
      }
    }
    // The text ran out while skipping refused characters: this position keeps what it held.
    if (!placed) exhausted = true;
  }
  return whole;
}

// ---- positions and bytes ----

int COXMaskedEdit::ByteOfPosition(int position) const {
  // With a two-byte character in front, position 1 is byte 2. Positions out of range are clamped
  // to the start or the end.
  position = std::clamp(position, 0, GetPositionCount());
  int bytes = 0;
  for (int i = 0; i < position; ++i) bytes += Utf8Length(m_positions[static_cast<std::size_t>(i)].m_chValue);
  return bytes;
}

// A byte in the middle of a character counts as the next position: after a two-byte character at
// position 0, both byte 1 and byte 2 give position 1.
int COXMaskedEdit::PositionOfByte(int byte) const {
  int at = 0;
  for (int i = 0; i < GetPositionCount(); ++i) {
    if (at >= byte) return i;
    at += Utf8Length(m_positions[static_cast<std::size_t>(i)].m_chValue);
  }
  return GetPositionCount();
}

void COXMaskedEdit::GetPositionSel(int& start, int& end) const {
  start = end = 0;
  if (!m_hWnd) return;
  GetSel(start, end);
  // Without a mask the values remain the byte offsets of the edit.
  if (!HasMask()) return;
  start = PositionOfByte(start);
  end = PositionOfByte(end);
}

// Returns the position count when no input position follows, which as a caret place is the end of
// the text.
int COXMaskedEdit::NextInput(int position) const {
  for (int i = std::max(0, position); i < GetPositionCount(); ++i)
    if (m_positions[static_cast<std::size_t>(i)].IsInput()) return i;
  return GetPositionCount();
}

// Finds where the caret rests when moving left: an input position is kept, otherwise it goes just
// behind the nearest input on the left. In "#--#" a caret at 2 goes to 1. With no input on the
// left it goes to the next one on the right.
int COXMaskedEdit::AfterPreviousInput(int position) const {
  if (position >= 0 && position < GetPositionCount() && m_positions[static_cast<std::size_t>(position)].IsInput())
    return position;
  for (int i = std::min(position, GetPositionCount()) - 1; i >= 0; --i)
    if (m_positions[static_cast<std::size_t>(i)].IsInput()) return i + 1;
  return NextInput(position);
}

int COXMaskedEdit::FirstEmptyInput(int position) const {
  for (int i = std::max(0, position); i < GetPositionCount(); ++i) {
    const CMaskData& p = m_positions[static_cast<std::size_t>(i)];
    if (p.IsInput() && p.m_chValue == m_chPrompt) return i;
  }
  return GetPositionCount();
}

// ---- editing ----

void COXMaskedEdit::Refresh(int caret) {
  // Without a window the positions alone hold the state; CreateEx shows them later. A negative
  // caret means that the caller places it.
  if (!m_hWnd) return;
  ++m_nInternalUpdate;
  SetWindowText(DisplayText());
  --m_nInternalUpdate;
  if (caret >= 0) PlaceCaret(caret);
  // Reported once the caret is in place, so that a listener sees the whole change and may
  // move the caret itself.
  if (m_bPendingNotify) {
    // Cleared before the parent is told, because the parent's handler can change the text and get
    // back here.
    m_bPendingNotify = FALSE;
    NotifyParent(EN_UPDATE);
    if (m_bChangeNotify) NotifyParent(EN_CHANGE);
  }
}

void COXMaskedEdit::PlaceCaret(int position) {
  if (!m_hWnd) return;
  // The caret is moved right past literals, so the next key meets an input position.
  const int at = ByteOfPosition(NextInput(position));
  SetSel(at, at);
  SendMessage(EM_SCROLLCARET);
}

// Removes the input in positions start up to but not including end and closes the gap from the
// right. "12-34" without position 0 becomes "23-4" and a prompt. The return value is the number of
// input positions in the range; 0 means nothing changed.
int COXMaskedEdit::DeleteRange(int start, int end) {
  start = std::max(0, start);
  end = std::min(end, GetPositionCount());
  std::u32string kept;
  int inside = 0;
  for (int i = 0; i < GetPositionCount(); ++i) {
    const CMaskData& p = m_positions[static_cast<std::size_t>(i)];
    if (!p.IsInput()) continue;
    if (i >= start && i < end) ++inside;
    else kept += p.m_chValue;
  }
  if (inside > 0) Refill(kept, 0, TRUE);
  return inside;
}

// Deletes the range, or if it holds only literals, the nearest input in the direction of step.
// Returns the new caret position or -1 if there is nothing to delete. In "12-34", Delete at 2
// finds only the '-', removes the 3 at position 3 and returns 2 + (3 - 3 + 1) = 3; Backspace at 3
// removes the 2 and returns 1.
int COXMaskedEdit::DeleteMoving(int start, int end, int step) {
  if (start < 0 || end > GetPositionCount()) return -1;
  if (DeleteRange(start, end) > 0) return start;
  // The range holds literals only. Moved by one, it takes in one new position at its leading
  // edge, so the first input position beyond that edge is the one it reaches: found in one walk.
  if (step < 0) {
    for (int at = start - 1; at >= 0; --at)
      if (m_positions[static_cast<std::size_t>(at)].IsInput()) {
        DeleteRange(at, at + 1);
        return at;
      }
  } else {
    for (int at = end; at < GetPositionCount(); ++at)
      if (m_positions[static_cast<std::size_t>(at)].IsInput()) {
        DeleteRange(at, at + 1);
        return start + (at - end + 1);
      }
  }
  return -1;
}

int COXMaskedEdit::InsertAt(int position, char32_t ch) {
  std::vector<int> inputs;
  for (int i = 0; i < GetPositionCount(); ++i)
    if (m_positions[static_cast<std::size_t>(i)].IsInput()) inputs.push_back(i);
  // The first input position at or after the wanted one; its index in inputs is also the index in
  // InputChars.
  const auto at = std::lower_bound(inputs.begin(), inputs.end(), std::max(0, position));
  if (at == inputs.end()) return -1;
  const std::u32string previous = InputChars();
  std::u32string chars = previous;
  chars.insert(chars.begin() + (at - inputs.begin()), ch);
  chars.pop_back();  // the last input character drops off the end
  // Shifting can push a character into a position that refuses it. The old input is then put back
  // whole, so a failed insertion changes nothing.
  if (!Refill(chars, 0, TRUE)) {
    Refill(previous, 0, TRUE);
    return -1;
  }
  return *at;
}

// Returns -1 only for a refused character. A literal or a place outside the mask is passed back
// unchanged, with nothing written.
int COXMaskedEdit::OverwriteAt(int position, char32_t ch) {
  if (position < 0 || position >= GetPositionCount()) return position;
  CMaskData& p = m_positions[static_cast<std::size_t>(position)];
  if (!p.IsInput()) return position;
  if (ch != m_chPrompt && !p.Accepts(ch)) return -1;
  p.m_chValue = ch == m_chPrompt ? ch : p.Convert(ch);
  return position;
}

// Cuts out the runs of literals that stand at their mask places, each as a whole or not at all.
// With "##-##", "12-34" becomes "1234", while "1234" has no '-' at index 2 and stays as it is. A
// run is looked at only once an input position follows it.
std::u32string COXMaskedEdit::RemoveLiterals(const std::u32string& text) const {
  std::u32string out = text;
  const int length = static_cast<int>(text.size());
  int removed = 0;
  int runStart = -1;
  for (int i = 0; i < GetPositionCount() && i < length; ++i) {
    const CMaskData& p = m_positions[static_cast<std::size_t>(i)];
    if (!p.IsInput()) {
      if (runStart < 0) runStart = i;
      continue;
    }
    if (runStart < 0) continue;
    std::u32string run;
    for (int j = runStart; j < i; ++j) run += m_positions[static_cast<std::size_t>(j)].m_chValue;
    // Earlier cuts shift the text left. In "1-2-3" under "#-#-#" the second '-' is at mask
    // position 3, but at index 2 after one character has gone.
    const std::size_t place = static_cast<std::size_t>(runStart - removed);
    if (out.compare(place, run.size(), run) == 0) {
      out.erase(place, run.size());
      removed += static_cast<int>(run.size());
    }
    runStart = -1;
  }
  return out;
}

// ---- messages ----

BOOL COXMaskedEdit::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                             int width, int height, HWND parent, HMENU idOrMenu, LPVOID param) {
  if (!CEdit::CreateEx(exStyle, className, windowName, style, x, y, width, height, parent, idOrMenu, param))
    return FALSE;
  // The mask may have been set before the window existed, so it is shown now.
  if (HasMask()) Refresh(0);
  return TRUE;
}

void COXMaskedEdit::NotifyParent(WORD code) {
  const HWND parent = ::GetParent(m_hWnd);
  if (parent) ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT COXMaskedEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_SETTEXT || !HasMask()) return CEdit::WindowProc(message, wParam, lParam);
  if (m_nInternalUpdate > 0) {
    const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
    // A multi-line edit keeps quiet about text set by the program; the engine reports its own.
    if (GetStyle() & ES_MULTILINE) m_bPendingNotify = TRUE;
    return result;
  }
  // A text from outside fills the input positions; the literals it holds at their places go.
  m_bChangeNotify = FALSE;
  // While m_bChangeNotify is off, Refresh sends no EN_CHANGE of its own for this text, only
  // EN_UPDATE if one is pending.
  Refill(RemoveLiterals(ToChars(reinterpret_cast<const char*>(lParam))), 0, TRUE);
  Refresh(0);
  m_bChangeNotify = TRUE;
  return 1;
}

void COXMaskedEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (!IsEditable()) return;
  if (!HasMask()) {
    CEdit::OnChar(ch, repeat, flags);
    return;
  }
  // Line breaks and tabs have no place in a mask.
  if (ch == '\r' || ch == '\n' || ch == '\t') return;
  // Keys such as Ctrl+C and Ctrl+V arrive as control characters, and the edit acts on them itself.
  if (ch < 32 && ch != VK_BACK) {
    CEdit::OnChar(ch, repeat, flags);
    return;
  }
  int start = 0, end = 0;
  GetPositionSel(start, end);
  if (ch == VK_BACK) {
    // The input character before the caret (or the selection's), looking left past literals.
    const int at = start < end && DeleteRange(start, end) > 0 ? start : DeleteMoving(start - 1, end, -1);
    if (at >= 0) Refresh(at);
    return;
  }
  int taken;
  if (start == end) {
    if (start >= GetPositionCount() || !m_positions[static_cast<std::size_t>(start)].IsInput()) {
      OnInvalidInput();
      PlaceCaret(start);
      return;
    }
    // Inserting pushes the later input right, and the last character falls off; overwriting
    // changes this one position.
    taken = m_bInsertMode ? InsertAt(start, ch) : OverwriteAt(start, ch);
  } else {
    if (DeleteRange(start, end) == 0) {
      OnInvalidInput();
      PlaceCaret(start);
      return;
    }
    // The deletion has already closed the gap, so the character is inserted even in overwrite
    // mode, where it would otherwise replace the input that moved up.
    taken = InsertAt(start, ch);
  }
  if (taken >= 0) {
    // The caret also skips literals: after typing at 1 in "##-##" it asks for 2 and lands on 3.
    Refresh(taken + 1);
  } else {
    OnInvalidInput();
    // A full Refresh is needed here, since the selection may already be gone from the positions
    // while the window still shows it.
    Refresh(start);
  }
}

void COXMaskedEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  if (!IsEditable()) return;
  if (!HasMask()) {
    CEdit::OnKeyDown(ch, repeat, flags);
    return;
  }
  const BOOL shift = ::GetKeyState(VK_SHIFT) < 0;
  int start = 0, end = 0;
  switch (ch) {
    case VK_HOME:
    case VK_RIGHT:
    case VK_DOWN:
      CEdit::OnKeyDown(ch, repeat, flags);
      GetPositionSel(start, end);
      // With Shift held the selection is left alone, because PlaceCaret would collapse it.
      if (!shift) PlaceCaret(start);
      return;
    case VK_LEFT:
    case VK_UP: {
      CEdit::OnKeyDown(ch, repeat, flags);
      GetPositionSel(start, end);
      if (shift) return;
      // PlaceCaret cannot be used here: in "##-##" it would push a caret coming from 3 to 2 back
      // to 3, and the left key would never pass the literal.
      const int at = ByteOfPosition(AfterPreviousInput(start));
      SetSel(at, at);
      SendMessage(EM_SCROLLCARET);
      return;
    }
    case VK_INSERT:
      m_bInsertMode = !m_bInsertMode;
      return;
    case VK_DELETE: {
      GetPositionSel(start, end);
      // Without a selection the range is the one position after the caret. At the end of the text
      // it reaches past the mask, so DeleteMoving returns -1 and nothing happens.
      const int at = DeleteMoving(start, start == end ? start + 1 : end, 1);
      if (at >= 0) Refresh(at);
      return;
    }
    default:
      CEdit::OnKeyDown(ch, repeat, flags);
      return;
  }
}

void COXMaskedEdit::OnSetFocus(CWnd* oldWnd) {
  CEdit::OnSetFocus(oldWnd);
  if (!HasMask()) return;
  int start = 0, end = 0;
  GetSel(start, end);
  // Text that is wholly selected on entry gets a caret at the first input position instead. Both
  // values are raw window offsets, so no conversion is needed.
  if (start == 0 && end == ::GetWindowTextLength(m_hWnd)) PlaceCaret(0);
}

void COXMaskedEdit::OnLButtonDown(UINT flags, CPoint pt) {
  // A click into an empty mask starts typing at its first input position, wherever it lands.
  if (HasMask() && ::GetFocus() != m_hWnd && InputChars().find_first_not_of(m_chPrompt) == std::u32string::npos) {
    // The base class does not see this click, as it would move the caret to the mouse.
    SetFocus();
    PlaceCaret(0);
    return;
  }
  CEdit::OnLButtonDown(flags, pt);
}

void COXMaskedEdit::OnCut() {
  if (!HasMask() || !IsEditable()) {
    CEdit::OnCut();
    return;
  }
  // The selection goes to the clipboard as shown, then leaves the input positions.
  SendMessage(WM_COPY);
  OnClear();
}

void COXMaskedEdit::OnClear() {
  if (!HasMask() || !IsEditable()) {
    CEdit::OnClear();
    return;
  }
  int start = 0, end = 0;
  GetPositionSel(start, end);
  // Input to the right of the selection moves left into the gap, while literals keep their places.
  DeleteRange(start, end);
  Refresh(start);
}

void COXMaskedEdit::OnPaste() {
  if (!HasMask() || !IsEditable()) {
    CEdit::OnPaste();
    return;
  }
  int start = 0, end = 0;
  GetPositionSel(start, end);
  // The input around the selection with the clipboard's text in its place, prompts dropped:
  // what the window would hold after pasting, less the mask's own literals.
  std::u32string text;
  for (int i = 0; i < GetPositionCount(); ++i) {
    const CMaskData& p = m_positions[static_cast<std::size_t>(i)];
    if (i == start) text += ToChars(orvex::GetClipboardText());
    if (p.IsInput() && (i < start || i >= end)) text += p.m_chValue;
  }
  // A caret behind the last position is never met inside the loop, so the clipboard text is added
  // here.
  if (start >= GetPositionCount()) text += ToChars(orvex::GetClipboardText());
  // Prompts are dropped, so gaps close up. With "12-34", positions 0 and 1 selected and "9" on the
  // clipboard, the text is "934" and the window shows "93-4" and a prompt.
  Refill(text, 0, FALSE);
  // -1 leaves the caret alone, as it goes to the first empty position from start below, or to the
  // end if the mask is full.
  Refresh(-1);
  const int at = ByteOfPosition(FirstEmptyInput(start));
  SetSel(at, at);
  SendMessage(EM_SCROLLCARET);
}
