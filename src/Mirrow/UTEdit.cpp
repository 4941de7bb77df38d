/*
 * An edit control that shows fixed mask text around a stretch the user can edit, with a numeric
 * and a currency form built on it. The typed text lives in m_input and the fixed parts in m_left
 * and m_right; positions given to the editing methods are byte offsets into the shown text, so
 * Left() is subtracted before m_input is indexed. Keys, paste and WM_SETTEXT change m_input, then
 * Validate() normalizes it and Update() writes the result to the window. The numeric form regroups
 * its digits on each pass and rebuilds the fixed parts from a sign format, in which the currency
 * form then replaces "$".
 */
#include "UTEdit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>

#include "UGLocale.h"
#include "platform/messagebox.h"

IMPLEMENT_DYNAMIC(CUTEdit, CUGEditBase)
IMPLEMENT_DYNAMIC(CUTNumericEdit, CUTEdit)
IMPLEMENT_DYNAMIC(CUTCurrencyEdit, CUTNumericEdit)

namespace {

// GetKeyState sets the high bit of its SHORT while the key is down, which makes the value
// negative.
bool Held(int vk) { return ::GetKeyState(vk) < 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// UTF-8 bytes after the first of a character have the form 10xxxxxx. Deleting and replacing test
// for them so that a character is not cut in half.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The start of the character before byte `at`.
int PreviousChar(const std::string& text, int at) {
  // For "aé", three bytes, at = 3 starts on the second byte of "é" and steps back to 1. The caller
  // must pass at > 0, since 0 would give -1.
  int p = at - 1;
  while (p > 0 && IsContinuation(text[p])) --p;
  return p;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  // The search resumes behind the inserted text, so a replacement that itself contains the
  // searched text, such as "US$" for "$", does not loop forever.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// The index is the Windows locale code for negative numbers, so the order of the entries must not
// change. "1.1" marks where the digits go.
const char* const kNegativeNumber[] = {"(1.1)", "-1.1", "- 1.1", "1.1-", "1.1 -"};
// Indexed by the Windows code for positive currency amounts; "$" stands for the currency name.
const char* const kPositiveCurrency[] = {"$1.1", "1.1$", "$ 1.1", "1.1 $"};
// Indexed by the Windows code for negative currency amounts, 0 to 15, so here too the order is
// fixed.
const char* const kNegativeCurrency[] = {"($1.1)", "-$1.1", "$-1.1", "$1.1-", "(1.1$)", "-1.1$", "1.1-$", "1.1$-",
                                         "-1.1 $", "-$ 1.1", "1.1 $-", "$ 1.1-", "$ -1.1", "1.1- $", "($ 1.1)", "(1.1 $)"};

template <std::size_t N>
const char* Code(const char* const (&table)[N], int code, const char* fallback) {
  // A code outside the table gives the fallback: with kNegativeNumber, 1 gives "-1.1" and 7 gives
  // whatever the caller passed.
  return code >= 0 && code < static_cast<int>(N) ? table[code] : fallback;
}

// Grouping "3;0" gives 3.
int GroupLength(const std::string& grouping) { return std::atoi(grouping.c_str()); }

// A locale value replaces the control's own one only while the program has not changed it.
template <typename T>
void Follow(T& own, T& copy, const T& now) {
  // The comparison needs the old copy, so the copy is refreshed afterwards. With own and copy both
  // ',' and a new '.', both become '.'; if the program had set own to ' ', only the copy changes.
  // A program value equal to the copy counts as unchanged.
  if (own == copy) own = now;
  copy = now;
}

}  // namespace

// ---- CUTEdit: mask and input ---------------------------------------------------------------------

CUTEdit::CUTEdit()
    : m_textColor(::GetSysColor(COLOR_WINDOWTEXT)),
      m_bkColor(::GetSysColor(COLOR_WINDOW)),
      m_roTextColor(::GetSysColor(COLOR_GRAYTEXT)),
      m_roBkColor(::GetSysColor(COLOR_BTNFACE)) {
  // With "#" alone both fixed parts are empty and the whole text is input.
  SetMask("#");
}

CUTEdit::~CUTEdit() = default;

// Splits the mask at its single "#"; "##" is a literal "#". False without a single marker.
bool CUTEdit::ReadMask(const char* mask) {
  // The halves are collected in locals, so a mask that is refused leaves m_maskLeft and
  // m_maskRight as they were. "No##-#kg" gives "No#-" on the left and "kg" on the right.
  std::string left, right;
  bool marker = false;
  for (const char* p = mask; *p; ++p) {
    std::string& side = marker ? right : left;
    if (*p != '#') {
      side += *p;
    } else if (p[1] == '#') {
      side += '#';
      ++p;
    } else if (marker) {
      return false;  // a second marker
    } else {
      marker = true;
    }
  }
  if (!marker) return false;
  m_maskLeft = left;
  m_maskRight = right;
  return true;
}

int CUTEdit::SetMask(const char* mask) {
  // A mask refused here changes nothing, not even the input.
  if (!mask || !*mask || !std::strchr(mask, '#')) return 0;
  m_left.clear();
  m_right.clear();
  m_input.clear();
  // Reached with a '#' present but no single marker, as in "##" or "#-#". The fixed parts of the
  // previous mask are put back, but the input has already been cleared.
  if (!ReadMask(mask)) {
    const CString previous = m_mask;
    if (!previous.IsEmpty()) ReadMask(previous);
    m_left = m_maskLeft;
    m_right = m_maskRight;
    UpdateMask();
    Update(Left());
    return 0;
  }
  m_mask = mask;
  m_left = m_maskLeft;
  m_right = m_maskRight;
  // UpdateMask() must run after the fixed parts are set, because it edits them in place.
  UpdateMask();
  Validate();
  Update(Left());
  return 1;
}

// The position counts from the start of m_input, not of the shown text. In overwrite mode as many
// bytes as the new text has are replaced, and whatever reaches past the end is appended.
int CUTEdit::SetInputData(const char* text, int position) {
  if (position < 0 || position > static_cast<int>(m_input.size())) return 0;
  const std::string add = text ? text : "";
  if (m_insertMode)
    m_input.insert(static_cast<std::size_t>(position), add);
  else
    m_input.replace(static_cast<std::size_t>(position), add.size(), add);
  Validate();
  Update(-1);
  return 1;
}

// With inputOnly the fixed parts stay on show; otherwise they are cleared too, while the mask they
// came from is kept.
void CUTEdit::EmptyData(int inputOnly) {
  if (inputOnly)
    m_input.clear();
  else
    DeleteContents();
  Update(Left());
}

void CUTEdit::DeleteContents() {
  m_left.clear();
  m_right.clear();
  m_input.clear();
}

void CUTEdit::ValidationError() { ::MessageBeep(MB_ICONEXCLAMATION); }

// ValidateInput() may rewrite m_input and returns by how much its length changed, so callers can
// move the caret along. Input over the window's text limit is replaced by the last accepted one.
// The limit counts input bytes only, without the mask; with no window, no limit applies.
int CUTEdit::Validate() {
  const int shift = ValidateInput();
  const UINT limit = m_hWnd ? GetLimitText() : 0;
  if (limit > 0 && m_input.size() > limit) m_input = m_lastAccepted;
  m_lastAccepted = m_input;
  return shift;
}

// End() itself holds no input byte, so it is excluded here but allowed in IsInputPosition(), where
// the caret may stand behind the last character.
int CUTEdit::IsInputData(int position) const { return position >= Left() && position < End(); }
int CUTEdit::IsInputPosition(int position) const { return position >= Left() && position <= End(); }

int CUTEdit::GetNextInputLocation(int position) const {
  if (IsInputPosition(position)) return position;
  return position < Left() ? Left() : End();
}

int CUTEdit::GetPreviousInputLocation(int position) const {
  if (IsInputPosition(position)) return position;
  return position > End() ? End() : Left();
}

// Cuts the range down to the input, so fixed text is never removed, and returns the number of
// bytes erased, 0 if the range lies wholly in the mask. start and end are written back as the
// range really erased.
int CUTEdit::DeleteRange(int& start, int& end, int) {
  int from = std::max(start, Left()) - Left();
  int to = std::min(end, End()) - Left();
  if (to <= from) return 0;
  // A line break is stored as "\r\n" and goes as a pair: a range that ends between the two bytes
  // grows by one, and so does one that starts there.
  if (m_input[to - 1] == '\r' && to < static_cast<int>(m_input.size()) && m_input[to] == '\n') ++to;
  if (m_input[from] == '\n' && from > 0 && m_input[from - 1] == '\r') --from;
  m_input.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  start = from + Left();
  end = to + Left();
  Validate();
  Update(-1);
  return to - from;
}

// Returns the caret position behind the new text. The shift from Validate() accounts for bytes
// that normalizing added or removed.
int CUTEdit::InsertAt(int position, const std::string& ch) {
  if (!IsInputPosition(position)) position = GetNextInputLocation(position + 1);
  m_input.insert(static_cast<std::size_t>(position - Left()), ch);
  const int shift = Validate();
  Update(-1);
  return position + static_cast<int>(ch.size()) + shift;
}

// Replaces one whole UTF-8 character, which may be of another byte length than the new one.
// Returns -1 if there is no character to replace, as at the end of the input.
int CUTEdit::SetAt(int position, const std::string& ch) {
  if (!IsInputData(position)) {
    position = GetNextInputLocation(position);
    if (!IsInputData(position)) return -1;
  }
  const std::size_t at = static_cast<std::size_t>(position - Left());
  std::size_t size = 1;
  while (at + size < m_input.size() && IsContinuation(m_input[at + size])) ++size;
  m_input.replace(at, size, ch);
  const int shift = Validate();
  Update(-1);
  return position + static_cast<int>(ch.size()) + shift;
}

// ---- CUTEdit: the window ---------------------------------------------------------------------------

void CUTEdit::Update(int caret) {
  // Without a window only the stored state changes; InitControl() does not carry that text over
  // but takes the window's own.
  if (!m_hWnd) return;
  ShowOwnText(GetFormattedText());
  if (caret >= 0) UpdateInsertionPointForward(caret);
}

void CUTEdit::SetCaret(int position) {
  if (m_hWnd) SetSel(position, position);
}

void CUTEdit::UpdateInsertionPointForward(int position) { SetCaret(GetNextInputLocation(position)); }
void CUTEdit::UpdateInsertionPointBackward(int position) { SetCaret(GetPreviousInputLocation(position)); }

void CUTEdit::Selection(int* start, int* end) const { GetSel(*start, *end); }

void CUTEdit::SetTextColor(COLORREF color, BOOL redraw) {
  m_textColor = color;
  if (redraw && m_hWnd) Invalidate();
}

void CUTEdit::SetBkColor(COLORREF color, BOOL redraw) {
  m_bkColor = color;
  if (redraw && m_hWnd) Invalidate();
}

int CUTEdit::SetToolTipText(const char* text) {
  if (!m_hWnd) return 0;
  m_toolTipText = text ? text : "";
  if (m_toolTip.m_hWnd) m_toolTip.UpdateTipText(m_toolTipText, this);
  return 1;
}

int CUTEdit::NotifyParent(UINT code) { return SendToParent(code) ? 1 : 0; }

// Keeps a copy made from the font's description, so m_font stays valid whatever happens to the
// font the window was given. The old handle goes first because a CFont can hold only one.
void CUTEdit::SaveFont() {
  CFont* font = GetFont();
  LOGFONT lf{};
  if (!font || !font->GetLogFont(&lf)) return;
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&lf);
}

int CUTEdit::InitControl() {
  // The locale comes first, since the SetInputData() call below formats the text with these
  // separators and digit counts.
  if (!GetLocaleSettings()) return 0;
  CRect client;
  GetClientRect(&client);
  if (m_toolTip.Create(this)) m_toolTip.AddTool(this, m_toolTipText, &client, 1);
  SaveFont();
  CString text;
  // The text must be read before EmptyData(), which writes the emptied contents to the window.
  GetWindowText(text);
  EmptyData(1);
  SetInputData(text, 0);
  m_initialized = 1;
  return 1;
}

BOOL CUTEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // MFC calls PreSubclassWindow() while the window is still being created. The flag keeps that
  // call from initializing, and Create() does it once the window is complete.
  m_creating = true;
  const BOOL made = CUGEditBase::Create(style, rect, parent, id);
  m_creating = false;
  if (!made) return FALSE;
  return InitControl() ? TRUE : FALSE;
}

void CUTEdit::PreSubclassWindow() {
  CUGEditBase::PreSubclassWindow();
  // A control attached to an existing window, such as one from a dialog template, never passes
  // through Create() and is set up here.
  if (!m_creating && !m_initialized) InitControl();
}

BOOL CUTEdit::PreTranslateMessage(MSG* msg) {
  if (m_toolTip.m_hWnd) {
    m_toolTip.Activate(TRUE);
    // The tooltip learns of mouse movement only through the messages relayed to it.
    m_toolTip.RelayEvent(msg);
  }
  return CUGEditBase::PreTranslateMessage(msg);
}

BOOL CUTEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Windows sends WM_CTLCOLORSTATIC instead of WM_CTLCOLOREDIT for a read-only or disabled edit
  // control, so both are needed.
  if (message != WM_CTLCOLOREDIT && message != WM_CTLCOLORSTATIC)
    return CUGEditBase::OnChildNotify(message, wParam, lParam, result);
  HDC dc = reinterpret_cast<HDC>(wParam);
  const bool readOnly = (GetStyle() & ES_READONLY) != 0;
  COLORREF text = ShownTextColor(), back = m_bkColor;
  // Disabled wins over read-only, and both win over the colour from ShownTextColor().
  if (!IsWindowEnabled())
    text = ::GetSysColor(COLOR_GRAYTEXT), back = ::GetSysColor(COLOR_BTNFACE);
  else if (readOnly)
    text = m_roTextColor, back = m_roBkColor;
  ::SetTextColor(dc, text);
  ::SetBkColor(dc, back);
  if (m_font.GetSafeHandle()) ::SelectObject(dc, m_font.GetSafeHandle());
  // Windows paints with the returned brush after this method has ended, so it is a member and
  // lives until the next request replaces it.
  m_brush.DeleteObject();
  m_brush.CreateSolidBrush(back);
  *result = reinterpret_cast<LRESULT>(m_brush.GetSafeHandle());
  return TRUE;
}

void CUTEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  if (GetStyle() & ES_READONLY) {
    CUGEditBase::OnKeyDown(ch, repeat, flags);
    return;
  }
  int start = 0, end = 0;
  const bool shift = Held(VK_SHIFT);
  switch (ch) {
    case VK_END:
    case VK_LEFT:
    case VK_UP:
      // The edit control moves the caret first, then it is pulled back into the input if it landed
      // in the mask. With Shift held the selection is left alone, even over fixed text;
      // DeleteRange() trims it later.
      Default();
      Selection(&start, &end);
      if (!shift) UpdateInsertionPointBackward(end);
      return;
    case VK_HOME:
    case VK_RIGHT:
    case VK_DOWN:
      Default();
      Selection(&start, &end);
      if (!shift) UpdateInsertionPointForward(end);
      return;
    case VK_INSERT:
      // Shift+Insert, Ctrl+Insert and, below, Shift+Delete are the usual clipboard keys and go to
      // the base class.
      if (shift || Held(VK_CONTROL)) break;
      m_insertMode = !m_insertMode;
      return;
    case VK_DELETE:
      if (shift) break;
      DeleteKey();
      return;
  }
  CUGEditBase::OnKeyDown(ch, repeat, flags);
}

void CUTEdit::DeleteKey() {
  int start = 0, end = 0;
  Selection(&start, &end);
  const int caret = start;
  if (start == end) {
    for (int p = start; p < End(); ++p) {
      int s = p, e = p + 1;
      while (e < End() && IsContinuation(m_input[e - Left()])) ++e;
      if (DeleteRange(s, e) > 0) break;
    }
  } else {
    DeleteRange(start, end);
  }
  Update(caret);
}

void CUTEdit::Backspace() {
  int start = 0, end = 0;
  Selection(&start, &end);
  // A selection that covers only fixed text deletes nothing, so the key then acts like a plain
  // Backspace at its start.
  if (start == end || DeleteRange(start, end) == 0) {
    const int at = std::min(start, End());
    if (at <= Left()) {
      Update(Left());
      return;
    }
    int s = Left() + PreviousChar(m_input, at - Left()), e = at;
    DeleteRange(s, e);
    // DeleteRange() may have moved s back over the '\r' of a line break, so the caret is taken
    // from s afterwards.
    start = s;
  }
  Update(start);
}

// Puts one character at the caret. A selection is deleted first and the method calls itself again
// with the caret collapsed; if nothing could be deleted, it beeps and stops.
void CUTEdit::Type(const std::string& ch) {
  int start = 0, end = 0;
  Selection(&start, &end);
  if (start != end) {
    if (DeleteRange(start, end) == 0) {
      ValidationError();
      UpdateInsertionPointForward(start);
      return;
    }
    SetCaret(GetNextInputLocation(start));
    Type(ch);
    return;
  }
  // With ES_NUMBER anything but a digit or Return is dropped without a beep.
  if ((GetStyle() & ES_NUMBER) && !(ch.size() == 1 && (IsDigit(ch[0]) || ch[0] == '\r'))) return;
  if (!IsInputPosition(start)) {
    ValidationError();
    UpdateInsertionPointForward(start);
    return;
  }
  const std::string put = ch == "\r" ? "\r\n" : ch;
  // In overwrite mode a caret at the end of the input still inserts, as there is no character to
  // replace. A negative result means the character was refused.
  const int caret = m_insertMode || !IsInputData(start) ? InsertAt(start, put) : SetAt(start, put);
  if (caret < 0) {
    ValidationError();
    Update(start);
    return;
  }
  SetCaret(caret);
}

void CUTEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (GetStyle() & ES_READONLY) {
    CUGEditBase::OnChar(ch, repeat, flags);
    return;
  }
  const bool multiLine = (GetStyle() & ES_MULTILINE) != 0;
  if (multiLine && (ch == '\n' || (ch == '\r' && (GetStyle() & ES_WANTRETURN)))) {
    Type("\r");
    return;
  }
  // Ctrl+C, Ctrl+V and the like arrive as control characters below 32 and are left to the base
  // class.
  if (ch < 32 && ch != VK_BACK) {
    CUGEditBase::OnChar(ch, repeat, flags);
    return;
  }
  if (ch == VK_BACK) {
    Backspace();
    return;
  }
  Type(orvex::Utf32ToUtf8(std::u32string(1, static_cast<char32_t>(ch))));
}

void CUTEdit::Paste() {
  int start = 0, end = 0;
  Selection(&start, &end);
  const bool selected = start != end;
  // Default() passes on the message being handled, so this method must run inside WM_PASTE. The
  // edit control pastes into the shown text, which is then read back and validated as new input.
  Default();
  CString shown;
  GetWindowText(shown);
  std::string text = shown.GetString();
  if (selected) {
    if (!m_left.empty() && text.compare(0, m_left.size(), m_left) == 0) text.erase(0, m_left.size());
    if (!m_right.empty() && text.size() >= m_right.size() &&
        text.compare(text.size() - m_right.size(), m_right.size(), m_right) == 0)
      text.erase(text.size() - m_right.size());
  }
  m_input.clear();
  SetInputData(text.c_str(), 0);
  UpdateInsertionPointForward(start);
}

LRESULT CUTEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS: {
      const LRESULT result = CUGEditBase::WindowProc(message, wParam, lParam);
      int start = 0, end = 0;
      Selection(&start, &end);
      // A dialog selects the whole text when focus arrives by Tab. Unless highlighting is wanted,
      // that is undone and the caret goes to the start of the input.
      if (!m_highlightOnFocus && start == 0 && end == GetWindowTextLength()) SetCaret(Left());
      if (m_font.GetSafeHandle()) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), FALSE);
      return result;
    }
    case WM_SETTEXT:
      return TakeWindowText(wParam, lParam, [this](const char* text) {
        m_input.clear();
        SetInputData(text, 0);
      });
    case WM_CUT:
    case WM_CLEAR: {
      if (GetStyle() & ES_READONLY) break;
      int start = 0, end = 0;
      Selection(&start, &end);
      // The copy has to come before DeleteRange(), while the selected text still exists.
      const LRESULT result = message == WM_CUT ? CUGEditBase::WindowProc(WM_COPY, 0, 0) : 0;
      if (DeleteRange(start, end) > 0 || message == WM_CUT) Update(start);
      return result;
    }
    case WM_PASTE:
      if (GetStyle() & ES_READONLY) break;
      Paste();
      return 0;
    case WM_LBUTTONDOWN: {
      const LRESULT result = CUGEditBase::WindowProc(message, wParam, lParam);
      int start = 0, end = 0;
      Selection(&start, &end);
      // A plain click on fixed text, on either side, puts the caret at the start of the input.
      if (start == end && !IsInputPosition(start)) SetCaret(Left());
      return result;
    }
    case WM_SIZE:
      if (m_toolTip.m_hWnd) {
        CRect client;
        GetClientRect(&client);
        // The tooltip's rectangle was fixed when the tool was added, so it has to follow the new
        // client area.
        m_toolTip.SetToolRect(this, 1, &client);
      }
      break;
    case WM_DESTROY:
      if (m_toolTip.m_hWnd) m_toolTip.DelTool(this, 1);
      break;
  }
  return CUGEditBase::WindowProc(message, wParam, lParam);
}

// ---- CUTNumericEdit ------------------------------------------------------------------------------

CUTNumericEdit::CUTNumericEdit() : m_negativeColor(GetTextColor()) {}

COLORREF CUTNumericEdit::ShownTextColor() const { return m_negative ? m_negativeColor : GetTextColor(); }

void CUTNumericEdit::SetNegativeTextColor(COLORREF color, BOOL redraw) {
  m_negativeColor = color;
  if (redraw && m_hWnd) Invalidate();
}

// Rebuilds m_input from its digits alone. With '.', ',', groups of 3 and two fraction digits,
// "0012345.678" becomes "12,345.67" and the returned shift is 9 - 11 = -2. The fraction is cut,
// not rounded.
int CUTNumericEdit::ValidateInput() {
  const int before = static_cast<int>(m_input.size());
  const std::string& in = m_input;
  const bool minus = !in.empty() && in[0] == '-';
  // Only the last decimal separator counts; earlier ones are skipped like any other non-digit.
  const std::size_t lastPoint = in.rfind(m_decimalSeparator);
  std::string whole, fraction;
  bool point = false;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (i == lastPoint) point = true;
    else if (IsDigit(in[i])) (point ? fraction : whole) += in[i];
  }
  while (whole.size() > 1 && whole[0] == '0') whole.erase(0, 1);
  if (static_cast<int>(fraction.size()) > m_fractionDigits) fraction.resize(static_cast<std::size_t>(m_fractionDigits));
  // The rightmost digits are kept: "1234" with a limit of 3 becomes "234". This runs before the
  // leading zero is filled in, so a limit of 0 can still show "0".
  if (m_decimalDigits != -1 && !whole.empty() && whole[0] != '0' && static_cast<int>(whole.size()) > m_decimalDigits)
    whole.erase(0, whole.size() - static_cast<std::size_t>(m_decimalDigits));
  if (whole.empty() && m_leadingZero) whole = "0";
  if (m_fractionDigits > 0) {
    // The fraction is padded to full length, so an empty input becomes "0.00", or ".00" without
    // the leading zero.
    fraction.resize(static_cast<std::size_t>(m_fractionDigits), '0');
    if (whole == "0" && !m_leadingZero) whole.clear();
  }
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A separator goes in where the digits left are a multiple of the group length: in "12345"
    // that is at i = 2, with three left.
    if (m_groupLength > 0 && i > 0 && (whole.size() - i) % static_cast<std::size_t>(m_groupLength) == 0)
      grouped += m_groupSeparator;
    grouped += whole[i];
  }
  if (m_fractionDigits > 0) grouped += m_decimalSeparator + fraction;
  m_input = grouped;
  const int shift = static_cast<int>(m_input.size()) - before;
  // A '-' in the input can only turn the sign on; an earlier minus stays until ChangeSign() or
  // SetValue() removes it. m_input must be set by now, since ChangeSign() redraws, and m_negative
  // must be settled before m_value is computed.
  ChangeSign(minus || m_negative);
  // The text for strtod has no group separators and uses '.' whatever m_decimalSeparator is.
  std::string plain = whole + (fraction.empty() ? "" : "." + fraction);
  m_value = std::strtod(plain.c_str(), nullptr) * (m_negative ? -1 : 1);
  return shift;
}

// Splits the sign format at "1.1": "($1.1)" gives "($" on the left and ")" on the right, inside
// the mask's own parts. Returns the change in width of the left part, so that a caret can stay at
// the same digit.
int CUTNumericEdit::ChangeSign(int negative) {
  const int oldLeft = Left();
  m_negative = negative ? 1 : 0;
  const std::string format = (m_negative ? m_negativeFormat : m_positiveFormat).GetString();
  const std::size_t at = format.find("1.1");
  m_left = m_maskLeft + format.substr(0, at);
  m_right = (at == std::string::npos ? "" : format.substr(at + 3)) + m_maskRight;
  UpdateMask();
  m_value = std::fabs(m_value) * (m_negative ? -1 : 1);
  Update(-1);
  if (m_hWnd) Invalidate();
  return Left() - oldLeft;
}

// Handles one typed character and returns the new caret position, or -1 to refuse it.
int CUTNumericEdit::TranslateSymbol(int position, const std::string& ch, bool inserting) {
  if (!IsInputPosition(position)) position = GetNextInputLocation(position);
  // A minus toggles the sign wherever the caret stands. From "1.1" to "(1.1)" the caret moves one
  // to the right along with the digits.
  if (ch == "-") return position + ChangeSign(!m_negative);
  const bool point = ch.size() == 1 && (ch[0] == m_decimalSeparator || (m_forcePeriod && ch[0] == '.'));
  if (point) {
    if (m_fractionDigits == 0) return -1;
    std::size_t at = m_input.find(m_decimalSeparator);
    // An existing separator is not typed again; the caret just jumps behind it. If there is none
    // it is appended, and validation then pads the fraction.
    if (at == std::string::npos) {
      m_input += m_decimalSeparator;
      Validate();
      Update(-1);
      at = m_input.find(m_decimalSeparator);
    }
    return Left() + static_cast<int>(at) + 1;
  }
  if (ch.size() != 1 || !IsDigit(ch[0])) return -1;
  std::size_t index = static_cast<std::size_t>(position - Left());
  // Without a separator pointAt is the input's length, so all digits count as integer digits.
  const std::size_t pointAt = std::min(m_input.find(m_decimalSeparator), m_input.size());
  // Steps over a group separator so that overwriting hits a digit: in "12,345" index 2 becomes 3.
  if (index < m_input.size() && m_input[index] == m_groupSeparator) ++index;
  // A leading zero would be stripped anyway, so inserting one is refused, and overwriting with one
  // removes the first digit: "512" becomes "12".
  if (ch[0] == '0' && index == 0 && !m_input.empty()) {
    if (inserting) return -1;
    m_input.erase(0, 1);
    Validate();
    Update(-1);
    return position;
  }
  bool overwrite;
  if (index > pointAt) {
    const int fraction = static_cast<int>(m_input.size() - pointAt - 1);
    // The padded fraction is normally full, so typing replaces its digits: 5 behind the point
    // turns "0.00" into "0.50". Behind the last digit nothing is left to replace.
    overwrite = fraction >= m_fractionDigits;
    if (overwrite && index >= m_input.size()) return -1;
  } else {
    int digits = 0;
    for (std::size_t i = 0; i < pointAt; ++i) digits += IsDigit(m_input[i]);
    const bool loneZero = pointAt == 1 && m_input[0] == '0';
    // A lone zero is replaced, so 7 turns "0.00" into "7.00" and not "70.00". At the digit limit
    // typing replaces too, and a caret right before the point then acts on the last integer digit.
    overwrite = loneZero || (m_decimalDigits != -1 && digits >= m_decimalDigits);
    if (overwrite && pointAt == 0) return -1;  // no integer digit may stand
    if (overwrite && index >= pointAt) index = pointAt - 1;
  }
  if (overwrite && index < m_input.size())
    m_input[index] = ch[0];
  else
    m_input.insert(index, ch);
  const int shift = Validate();
  Update(-1);
  // Left() is read afresh because validation may have rebuilt the fixed part. Typing 4 behind
  // "123" gives "1234", then "1,234" with a shift of 1, so the caret lands at 3 + 1 + 1 = 5, the
  // end.
  return Left() + static_cast<int>(index) + 1 + shift;
}

// Sends the current text through validation again after a setting has changed. The sign survives
// because m_negative is not touched.
void CUTNumericEdit::Reenter() {
  const std::string text = m_input;
  m_input.clear();
  const int insert = m_insertMode;
  m_insertMode = 1;
  SetInputData(text.c_str(), 0);
  m_insertMode = insert;
}

void CUTNumericEdit::SetValue(double value) {
  char buffer[400];
  // Rounding happens here, as ValidateInput() only cuts: 2.678 with two places gives "2.68". The
  // sign is kept apart in m_negative, so the digits are printed without it.
  std::snprintf(buffer, sizeof buffer, "%.*f", std::max(m_fractionDigits, 0), std::fabs(value));
  std::string text = buffer;
  // A value that rounds to zero at the places shown is shown without a sign.
  m_negative = value < 0 && text.find_first_of("123456789") != std::string::npos;
  const std::size_t point = text.find('.');
  if (point != std::string::npos) text[point] = m_decimalSeparator;
  m_input.clear();
  const int insert = m_insertMode;
  m_insertMode = 1;
  SetInputData(text.c_str(), 0);
  m_insertMode = insert;
  ChangeSign(m_negative);
}

int CUTNumericEdit::SetDecimalDigitCount(int count) {
  // -1 means no limit on integer digits.
  if (count < -1) return 0;
  m_decimalDigits = count;
  Reenter();
  return 1;
}

int CUTNumericEdit::SetFractionalDigitCount(int count) {
  if (count < 0) return 0;
  m_fractionDigits = count;
  Reenter();
  return 1;
}

int CUTNumericEdit::SetGroupLength(int length) {
  if (length < 0) return 0;
  m_groupLength = length;
  Reenter();
  return 1;
}

int CUTNumericEdit::SetShowLeadingZero(int on) {
  m_leadingZero = on ? 1 : 0;
  Reenter();
  return 1;
}

int CUTNumericEdit::SetGroupSeparator(char separator) {
  // Digits, '-' and the decimal separator have their own meaning in the input, so none of them can
  // separate groups. Old separators need no replacing, since validation drops them.
  if (separator == '\0' || IsDigit(separator) || separator == '-' || separator == m_decimalSeparator) return 0;
  m_groupSeparator = separator;
  Reenter();
  return 1;
}

int CUTNumericEdit::SetDecimalSeparator(char separator) {
  if (separator == '\0' || IsDigit(separator) || separator == '-' || separator == m_groupSeparator) return 0;
  // The stored text has to change with the setting; otherwise validation would not find the
  // separator and "12.50" would be read as 1250.
  std::replace(m_input.begin(), m_input.end(), m_decimalSeparator, separator);
  m_decimalSeparator = separator;
  Reenter();
  return 1;
}

// ChangeSign() cuts the format at "1.1", so one without it cannot be used.
bool CUTNumericEdit::FormatFits(const char* format) const { return format && std::strstr(format, "1.1"); }

int CUTNumericEdit::SetNegativeFormat(const char* format) {
  if (!FormatFits(format)) return 0;
  m_negativeFormat = format;
  ChangeSign(m_negative);
  return 1;
}

int CUTNumericEdit::SetPositiveFormat(const char* format) {
  if (!FormatFits(format)) return 0;
  m_positiveFormat = format;
  ChangeSign(m_negative);
  return 1;
}

// Only the settings change here. The text and the fixed parts follow at the next validation, which
// InitControl() triggers with SetInputData().
int CUTNumericEdit::GetLocaleSettings() {
  const mirrow::LocaleInfo& locale = mirrow::UserLocale();
  Follow(m_decimalSeparator, m_locale.decimalSeparator, locale.decimal.empty() ? '.' : locale.decimal[0]);
  Follow(m_groupSeparator, m_locale.groupSeparator, locale.thousands.empty() ? ',' : locale.thousands[0]);
  Follow(m_leadingZero, m_locale.leadingZero, locale.leadingZero);
  Follow(m_groupLength, m_locale.groupLength, GroupLength(locale.grouping));
  Follow(m_fractionDigits, m_locale.fractionDigits, locale.digits);
  Follow(m_negativeFormat, m_locale.negativeFormat, CString(Code(kNegativeNumber, locale.negativeNumber, "-1.1")));
  return 1;
}

// ---- CUTCurrencyEdit -------------------------------------------------------------------------------

CUTCurrencyEdit::CUTCurrencyEdit() {
  // Both copies are set alike so that Follow() sees the format as unchanged and lets the locale
  // replace it.
  m_negativeFormat = m_locale.negativeFormat = "($1.1)";
  m_positiveFormat = m_locale.positiveFormat = "$1.1";
}

bool CUTCurrencyEdit::FormatFits(const char* format) const {
  return CUTNumericEdit::FormatFits(format) && std::strchr(format, '$');
}

// Runs each time the fixed parts are rebuilt and replaces every "$" in them, including one that
// came from the mask.
void CUTCurrencyEdit::UpdateMask() {
  const std::string name = m_currency.GetString();
  ReplaceAll(m_left, "$", name);
  ReplaceAll(m_right, "$", name);
}

int CUTCurrencyEdit::SetCurrencyName(const char* name) {
  if (!name || !*name) return 0;
  m_currency = name;
  // m_left and m_right already hold the old name, so they are rebuilt from the format, which still
  // has its "$".
  ChangeSign(m_negative);
  return 1;
}

// Uses the locale's monetary separators, grouping and digit count in place of the plain number
// ones, and adds the currency name and the positive format.
int CUTCurrencyEdit::GetLocaleSettings() {
  const mirrow::LocaleInfo& locale = mirrow::UserLocale();
  Follow(m_decimalSeparator, m_locale.decimalSeparator, locale.monDecimal.empty() ? '.' : locale.monDecimal[0]);
  Follow(m_groupSeparator, m_locale.groupSeparator, locale.monThousands.empty() ? ',' : locale.monThousands[0]);
  Follow(m_leadingZero, m_locale.leadingZero, locale.leadingZero);
  Follow(m_groupLength, m_locale.groupLength, GroupLength(locale.monGrouping));
  Follow(m_fractionDigits, m_locale.fractionDigits, locale.currencyDigits);
  Follow(m_currency, m_locale.currency, CString(locale.currency.c_str()));
  Follow(m_positiveFormat, m_locale.positiveFormat, CString(Code(kPositiveCurrency, locale.positiveCurrency, "$1.1")));
  Follow(m_negativeFormat, m_locale.negativeFormat,
         CString(Code(kNegativeCurrency, locale.negativeCurrency, "($1.1)")));
  return 1;
}
