/*
 * Keeps an edit control's text in step with a mask such as "##/##". The state is m_mask, one entry
 * per position, holding either a fixed literal or the character typed there, with the prompt
 * character standing for a blank. Keys, cut, paste and window text first change m_mask; Update
 * then writes the formatted text back to the window and moves the caret to an input position.
 * Window offsets count bytes and mask offsets count positions, so selections are converted on the
 * way in and out. Without a mask the control behaves as the plain base editor.
 */
#include "UTMaskedEdit.h"

#include <cctype>

#include "Quillon/Log.h"
#include "UGCtrl.h"
#include "UGLocale.h"
#include "platform/dialogtemplate.h"
#include "platform/messagebox.h"

IMPLEMENT_DYNAMIC(CUTMaskedEdit, CUGEditBase)

namespace {

constexpr std::size_t kMaxPositions = 256;

// The text cut into its UTF-8 characters.
std::vector<std::string> Chars(const char* text) {
  std::vector<std::string> out;
  if (!text) return out;
  for (const char* p = text; *p;) {
    const unsigned char lead = static_cast<unsigned char>(*p);
    // The lead byte gives the length: 0x41 is one byte, 0xEA starts a three-byte character. The
    // loop below stops at the terminator, so a sequence cut short at the end of the text is kept
    // as a shorter piece; n is at least 1, so the walk moves on.
    int size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    int n = 0;
    while (n < size && p[n]) ++n;
    out.emplace_back(p, static_cast<std::size_t>(n));
    p += n;
  }
  return out;
}

bool Held(int vk) { return ::GetKeyState(vk) < 0; }

bool IsDigit(const std::string& c) { return c.size() == 1 && c[0] >= '0' && c[0] <= '9'; }
// Letters of other scripts (Hangul among them) are letters too.
bool IsLetter(const std::string& c) {
  // The test is by length alone: every character of two or more bytes passes, signs and full-width
  // digits included.
  if (c.size() > 1) return true;
  return c.size() == 1 && ((c[0] >= 'a' && c[0] <= 'z') || (c[0] >= 'A' && c[0] <= 'Z'));
}
bool IsPrintable(const std::string& c) { return c.size() > 1 || (c.size() == 1 && c[0] >= 32 && c[0] != 127); }

}  // namespace

// ---- positions ---------------------------------------------------------------------------------------

int CMaskData::KindOf(const std::string& c) {
  // Kinds 0 to 3 also index the separator array in SetMask, so both orders must stay the same.
  // Kind 10 is missing here because only a backslash in the mask produces it.
  static const struct {
    const char* mask;
    int kind;
  } kinds[] = {{".", 0}, {",", 1}, {":", 2}, {"/", 3}, {"#", 4}, {"A", 5}, {"?", 6},
               {">", 7}, {"<", 8}, {"&", 9}, {")", 12}, {"(", 13}};
  for (const auto& k : kinds)
    if (c == k.mask) return k.kind;
  // Any other character is a literal that stands for itself.
  return 11;
}

bool CMaskData::Accepts(const std::string& c) const {
  switch (m_kind) {
    case 4: return IsDigit(c);
    case 5: case 12: case 13: return IsDigit(c) || IsLetter(c);
    case 6: case 7: case 8: return IsLetter(c);
    case 9: return IsPrintable(c);
    default: return false;
  }
}

std::string CMaskData::Converted(const std::string& c) const {
  // Only single-byte characters change case; toupper and tolower work on one byte and would damage
  // a longer sequence.
  if (c.size() != 1) return c;
  if (m_kind == 7 || m_kind == 12) return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c[0]))));
  if (m_kind == 8 || m_kind == 13) return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(c[0]))));
  return c;
}

// ---- mask and data -----------------------------------------------------------------------------------

CUTMaskedEdit::CUTMaskedEdit(const char* mask) {
  const mirrow::LocaleInfo& locale = mirrow::UserLocale();
  // A locale separator may be longer than one character, but a mask position holds exactly one, so
  // only the first is kept.
  auto first = [](const std::string& s, const char* fallback) { return s.empty() ? fallback : Chars(s.c_str())[0]; };
  m_decimal = first(locale.decimal, ".");
  m_thousands = first(locale.thousands, ",");
  m_time = first(locale.time, ":");
  m_date = first(locale.date, "/");
  SetMask(mask);
}

void CUTMaskedEdit::SetMask(const char* mask) {
  // The old positions must go first, since the loop below appends to m_mask.
  DeleteContents();
  const std::vector<std::string> chars = Chars(mask);
  const std::string prompt(1, m_prompt);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    // A cell's mask describes a code or a number: a longer one, from a damaged or hostile form,
    // is cut so that no key walks an endless row of positions.
    if (m_mask.size() == kMaxPositions) {
      ORVEX_LOG(CLog::Warning, "MaskedEdit: the mask is longer than %zu positions; the rest is left out", kMaxPositions);
      break;
    }
    CMaskData data;
    // A backslash makes the next mask character a literal: "\\#" in the source, \# in the mask,
    // shows a # instead of taking a digit. The pair uses two mask characters but one position.
    if (chars[i] == "\\") {
      if (i + 1 >= chars.size()) break;  // a lone backslash at the end is dropped
      data.m_kind = 10;
      data.m_char = chars[++i];
    } else {
      data.m_kind = CMaskData::KindOf(chars[i]);
      const std::string* separators[] = {&m_decimal, &m_thousands, &m_time, &m_date};
      data.m_char = data.IsInput() ? prompt : data.m_kind <= 3 ? *separators[data.m_kind] : chars[i];
    }
    m_mask.push_back(data);
  }
  // The constructor comes through here before there is a window; Create or PreSubclassWindow shows
  // the mask later.
  if (!m_hWnd) return;
  if (HasMask()) Update(0);
  SetModify(FALSE);
}

void CUTMaskedEdit::DeleteContents() {
  if (HasMask()) {
    m_mask.clear();
    return;
  }
  if (m_hWnd) {
    // The counter is raised only around this call, marking the text change as the control's own.
    ++m_internalUpdate;
    SetWindowText("");
    --m_internalUpdate;
  }
}

CString CUTMaskedEdit::GetInputData() const {
  if (!HasMask()) {
    CString text;
    if (m_hWnd) GetWindowText(text);
    return text;
  }
  // Blank positions are included as prompt characters, so the n-th character belongs to the n-th
  // input position. DeleteRange and the keep argument of SetInputData count on the same order.
  std::string input;
  for (const CMaskData& d : m_mask)
    if (d.IsInput()) input += d.m_char;
  return CString(input.c_str());
}

CString CUTMaskedEdit::GetFormattedText() const {
  std::string text;
  for (const CMaskData& d : m_mask) text += d.m_char;
  return CString(text.c_str());
}

// Refills the input positions from the first `keep` characters of the present input followed by
// `text`. With asIs, a prompt in the text leaves its position blank; without it, prompts are
// dropped and the rest closes up. For "##/##" with prompt _, "1_23" gives "1_/23" with asIs and
// "12/3_" without. Returns 0 when a character was refused or left over, else 1.
int CUTMaskedEdit::SetInputData(const char* text, int keep, int asIs) {
  const std::string prompt(1, m_prompt);
  std::vector<std::string> sequence;
  const std::vector<std::string> current = Chars(GetInputData());
  for (int i = 0; i < keep && i < static_cast<int>(current.size()); ++i) sequence.push_back(current[i]);
  for (const std::string& c : Chars(text))
    if (asIs || c != prompt) sequence.push_back(c);
  if (!HasMask()) {
    std::string plain;
    for (const std::string& c : sequence) plain += c;
    if (m_hWnd) SetWindowText(plain.c_str());
    return 1;
  }
  int all = 1;
  std::size_t next = 0;
  for (CMaskData& d : m_mask) {
    if (!d.IsInput()) continue;
    d.m_char = prompt;
    // A refused character is used up and the next one is tried at the same position: "a12" in "##"
    // gives "12" and the result 0.
    while (next < sequence.size()) {
      const std::string& c = sequence[next++];
      if (c == prompt) break;
      if (d.Accepts(c)) {
        d.m_char = d.Converted(c);
        break;
      }
      all = 0;  // skipped: the next character is tried here
    }
  }
  if (next < sequence.size()) all = 0;
  if (m_hWnd) Update(0);
  return all;
}

// Drops the mask's literals from a formatted text so that the rest can go to SetInputData. A run
// of literals is dropped only when the text holds the whole run in place; otherwise those
// characters count as input. With "##/##" both "12/34" and "1234" give "1234". Text beyond the
// mask is copied unchanged.
CString CUTMaskedEdit::RemoveLiterals(const char* text) const {
  const std::vector<std::string> chars = Chars(text);
  std::string out;
  const int count = static_cast<int>(m_mask.size());
  int p = 0;
  while (p < static_cast<int>(chars.size())) {
    if (p >= count || m_mask[p].IsInput()) {
      out += chars[p++];
      continue;
    }
    int end = p;
    while (end < count && !m_mask[end].IsInput()) ++end;
    bool inPlace = end <= static_cast<int>(chars.size());
    for (int i = p; inPlace && i < end; ++i) inPlace = chars[i] == m_mask[i].m_char;
    if (!inPlace)
      for (int i = p; i < end && i < static_cast<int>(chars.size()); ++i) out += chars[i];
    p = end;
  }
  return CString(out.c_str());
}

int CUTMaskedEdit::HasNoInput() const {
  if (!HasMask()) return m_hWnd ? GetWindowTextLength() == 0 : 1;
  const std::string prompt(1, m_prompt);
  for (const CMaskData& d : m_mask)
    if (d.IsInput() && d.m_char != prompt) return 0;
  return 1;
}

int CUTMaskedEdit::IsInputPosition(int position) const {
  if (!HasMask()) return 1;
  if (position < 0 || position >= static_cast<int>(m_mask.size())) return 0;
  return m_mask[position].IsInput() ? 1 : 0;
}

// Answers the position itself when it takes input, and the mask's length when no input position
// follows; callers test for that value.
int CUTMaskedEdit::GetNextInputLocation(int position) const {
  const int count = static_cast<int>(m_mask.size());
  for (int p = std::max(position, 0); p < count; ++p)
    if (m_mask[p].IsInput()) return p;
  return count;
}

int CUTMaskedEdit::GetPreviousInputLocation(int position) const {
  if (IsInputPosition(position)) return position;
  // The answer lies just behind the nearest input to the left, so the caret stands after that
  // character: in "##--##", position 3 gives 2. With no input to the left, the first one to the
  // right is taken.
  for (int p = std::min(position, static_cast<int>(m_mask.size())) - 1; p >= 0; --p)
    if (m_mask[p].IsInput()) return p + 1;
  return GetNextInputLocation(position);
}

// Removes the input in [start, end) and closes the gap by refilling the mask from what remains:
// "12/34" without position 0 becomes "23/4_". Literals stay and are not counted, so 0 means that
// the range held no input position. Blanks inside the range do count.
int CUTMaskedEdit::DeleteRange(int start, int end) {
  std::string remaining;
  int removed = 0;
  for (int p = 0; p < static_cast<int>(m_mask.size()); ++p) {
    if (!m_mask[p].IsInput()) continue;
    if (p >= start && p < end)
      ++removed;
    else
      remaining += m_mask[p].m_char;
  }
  if (removed) SetInputData(remaining.c_str(), 0, 1);
  return removed;
}

// Puts a character in and pushes the later input one input position to the right, past the
// literals. Blanks are pushed along too, and what leaves the last position is lost: 9 at the start
// of "1_/34" gives "91/_3". Returns where the character went, or -1. The window is not touched;
// the caller must call Update.
int CUTMaskedEdit::InsertAt(int position, const std::string& ch) {
  const int at = GetNextInputLocation(position);
  if (at >= static_cast<int>(m_mask.size())) return -1;
  // The shift can fail halfway, when a pushed character does not suit its new position: in "#?"
  // holding "1b", a new digit would push 1 onto a letter position. The copy then restores
  // everything.
  const std::vector<CMaskData> old = m_mask;
  const std::string prompt(1, m_prompt);
  std::string carried = ch;
  for (int p = at; p < static_cast<int>(m_mask.size()); ++p) {
    CMaskData& d = m_mask[p];
    if (!d.IsInput()) continue;
    if (carried != prompt && !d.Accepts(carried)) {
      m_mask = old;
      return -1;
    }
    std::string displaced = d.m_char;
    d.m_char = carried == prompt ? prompt : d.Converted(carried);
    carried = displaced;
  }
  return at;
}

// Overwrites one position without moving the others. A literal position is left as it is and its
// own number returned; -1 means that the character was refused.
int CUTMaskedEdit::SetAt(int position, const std::string& ch) {
  if (!IsInputPosition(position) || !HasMask()) return position;
  CMaskData& d = m_mask[position];
  const std::string prompt(1, m_prompt);
  if (ch != prompt && !d.Accepts(ch)) return -1;
  d.m_char = ch == prompt ? prompt : d.Converted(ch);
  return position;
}

// ---- the window ------------------------------------------------------------------------------------

int CUTMaskedEdit::ByteOf(int position) const {
  int bytes = 0;
  for (int p = 0; p < position && p < static_cast<int>(m_mask.size()); ++p) bytes += static_cast<int>(m_mask[p].m_char.size());
  return bytes;
}

int CUTMaskedEdit::PositionOf(int byte) const {
  int bytes = 0, p = 0;
  // An offset inside a multi-byte character rounds up to the position after it: with a three-byte
  // character first, bytes 1 to 3 all give position 1.
  for (; p < static_cast<int>(m_mask.size()) && bytes < byte; ++p) bytes += static_cast<int>(m_mask[p].m_char.size());
  return p;
}

void CUTMaskedEdit::Selection(int* start, int* end) const {
  int s = 0, e = 0;
  GetSel(s, e);
  *start = PositionOf(s);
  *end = PositionOf(e);
}

void CUTMaskedEdit::SetCaret(int position) {
  const int at = ByteOf(position);
  SetSel(at, at);
}

void CUTMaskedEdit::Update(int caret) {
  if (!m_hWnd) return;
  ShowOwnText(GetFormattedText());
  // A negative caret redraws the text without placing the caret.
  if (caret >= 0) UpdateInsertionPointForward(caret);
}

void CUTMaskedEdit::UpdateInsertionPointForward(int position) {
  const int next = GetNextInputLocation(position);
  // With m_autoTab, running out of input positions passes the focus to the next tab stop. When the
  // dialog offers no other control, the caret goes to the end of the mask instead.
  if (m_autoTab && HasMask() && next >= static_cast<int>(m_mask.size())) {
    HWND parent = ::GetParent(m_hWnd);
    HWND following = parent ? ::GetNextDlgTabItem(parent, m_hWnd, FALSE) : nullptr;
    if (following && following != m_hWnd) {
      ::SetFocus(following);
      return;
    }
  }
  SetCaret(next);
}

void CUTMaskedEdit::UpdateInsertionPointBackward(int position) { SetCaret(GetPreviousInputLocation(position)); }

BOOL CUTMaskedEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // PreSubclassWindow can run while the base Create is still at work; the flag keeps it from
  // writing text then, and the mask is shown once creation has succeeded.
  m_creating = true;
  const BOOL made = CUGEditBase::Create(style, rect, parent, id);
  m_creating = false;
  if (made && HasMask()) Update(0);
  return made;
}

void CUTMaskedEdit::PreSubclassWindow() {
  CUGEditBase::PreSubclassWindow();
  // A control attached to an existing window does not pass through Create, so its mask is shown
  // here.
  if (!m_creating && HasMask()) Update(0);
}

void CUTMaskedEdit::ValidationError() { ::MessageBeep(MB_ICONEXCLAMATION); }

// The parent may refuse the input when the focus leaves; then the editor keeps the focus.
bool CUTMaskedEdit::ValidateOnLeave() {
  // SendMessage returns only after the parent has handled the message, so a local record can carry
  // the answer back. If the parent leaves it unchanged, IsInputValid alone decides.
  UTMaskValidation record{m_hWnd, static_cast<UINT>(GetDlgCtrlID()), UTM_VALIDATE, TRUE, TRUE, 0};
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_NOTIFY, record.id, reinterpret_cast<LPARAM>(&record));
  if (record.valid && !(record.defaultValidation && !IsInputValid())) return true;
  SetFocus();
  ValidationError();
  UpdateInsertionPointForward(record.errorPosition);
  return false;
}

void CUTMaskedEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  if (!HasMask()) {
    CUGEditBase::OnKeyDown(ch, repeat, flags);
    return;
  }
  int start = 0, end = 0;
  switch (ch) {
    case VK_HOME:
    case VK_RIGHT:
    case VK_DOWN:
      // The base editor moves the caret first, then the caret is taken off any literal. With Shift
      // held this is skipped, because setting the caret would collapse the selection being
      // extended.
      Default();
      Selection(&start, &end);
      if (!Held(VK_SHIFT)) UpdateInsertionPointForward(end);
      return;
    case VK_LEFT:
    case VK_UP:
      Default();
      Selection(&start, &end);
      if (!Held(VK_SHIFT)) UpdateInsertionPointBackward(start);
      return;
    case VK_INSERT:
      m_insertMode = !m_insertMode;
      return;
    case VK_DELETE:
      DeleteKey();
      return;
  }
  CUGEditBase::OnKeyDown(ch, repeat, flags);
}

void CUTMaskedEdit::DeleteKey() {
  int start = 0, end = 0;
  Selection(&start, &end);
  const int count = static_cast<int>(m_mask.size());
  // The selection's input goes; a selection of literals only, or none, takes the first input
  // position after it (found in one walk, not by moving the range one place at a time).
  if (start == end || DeleteRange(start, end) == 0) {
    for (int p = start; p < count; ++p)
      if (IsInputPosition(p)) {
        DeleteRange(p, p + 1);
        break;
      }
  }
  // With the caret before the / of "12/34", Delete removes the 3, giving "12/4_", and this call
  // moves the caret on to position 3.
  Update(start);
}

void CUTMaskedEdit::Backspace() {
  int start = 0, end = 0;
  Selection(&start, &end);
  int from = start;
  if (start == end || DeleteRange(start, end) == 0) {
    from = start;
    // Literals to the left are stepped over: Backspace at position 3 of "12/34" removes the 2,
    // giving "13/4_" with the caret at 1.
    for (int p = start - 1; p >= 0; --p)
      if (IsInputPosition(p)) {
        DeleteRange(p, p + 1);
        from = p;
        break;
      }
  }
  Update(from);
}

void CUTMaskedEdit::Type(const std::string& ch) {
  int start = 0, end = 0;
  Selection(&start, &end);
  int placed = -1;
  if (start == end) {
    // A key on a literal is not placed; the caret only moves on to the next input position, ready
    // for the next key.
    if (!IsInputPosition(start)) {
      ValidationError();
      UpdateInsertionPointForward(start);
      return;
    }
    placed = m_insertMode ? InsertAt(start, ch) : SetAt(start, ch);
  } else {
    // A character the selection's first input position refuses leaves the selection alone.
    const int first = GetNextInputLocation(start);
    if (first < static_cast<int>(m_mask.size()) && ch != std::string(1, m_prompt) && !m_mask[first].Accepts(ch)) {
      ValidationError();
      return;
    }
    if (DeleteRange(start, end) == 0) {
      ValidationError();
      UpdateInsertionPointForward(start);
      return;
    }
    // The deletion has already closed the gap, so the character is inserted even in overwrite
    // mode. With the first two positions of "12/34" selected, 9 gives first "34/__" and then
    // "93/4_".
    placed = InsertAt(start, ch);
  }
  if (placed < 0) {
    ValidationError();
    Update(start);
    return;
  }
  // Starting one past the placed character lets the caret jump over literals, or leave the control
  // under m_autoTab.
  Update(placed + 1);
}

void CUTMaskedEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  // Control characters other than Backspace, such as those of Ctrl key combinations, go to the
  // base editor and never reach the mask.
  if (!HasMask() || (ch < 32 && ch != VK_BACK)) {
    CUGEditBase::OnChar(ch, repeat, flags);
    return;
  }
  if (ch == VK_BACK) {
    Backspace();
    return;
  }
  Type(orvex::Utf32ToUtf8(std::u32string(1, static_cast<char32_t>(ch))));
}

LRESULT CUTMaskedEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS:
      if (m_ctrl && m_ctrl->m_editCtrl == this) {
        // The mask must be set before the text, because setting the text comes back as WM_SETTEXT
        // and is fitted to the mask in force.
        SetMask(m_ctrl->m_editCell.GetMask());
        SetWindowText(m_ctrl->m_editCell.GetText());
      }
      break;
    case WM_KILLFOCUS:
      if (HasMask() && !ValidateOnLeave()) return 0;
      break;
    case WM_SETTEXT:
      if (!HasMask()) break;
      // Prompts in the text are kept as blanks, so a formatted text with gaps returns to the same
      // positions.
      return TakeWindowText(wParam, lParam, [this](const char* text) { SetInputData(RemoveLiterals(text), 0, 1); });
    case WM_CUT:
    case WM_CLEAR: {
      if (!HasMask()) break;
      int start = 0, end = 0;
      // The selection is read before the base handler, which changes it along with the window
      // text. m_mask still holds the old characters, so the same range is then removed there and
      // the window rewritten from it.
      Selection(&start, &end);
      const LRESULT result = CUGEditBase::WindowProc(message, wParam, lParam);
      DeleteRange(start, end);
      Update(start);
      return result;
    }
    case WM_PASTE: {
      if (!HasMask()) break;
      int start = 0, end = 0;
      Selection(&start, &end);
      const LRESULT result = CUGEditBase::WindowProc(message, wParam, lParam);
      CString text;
      GetWindowText(text);
      // The base editor has pasted into the raw text, which is now refitted as a whole. Pasting 34
      // at position 3 of "12/__" makes "12/34__"; the prompts are dropped, the digit position
      // refuses the / and the result is "12/34".
      SetInputData(text, 0, 0);
      const std::string prompt(1, m_prompt);
      // The caret goes to the first blank at or after the old selection start, or to the end when
      // none is left.
      int at = GetNextInputLocation(start);
      while (at < static_cast<int>(m_mask.size()) && (!m_mask[at].IsInput() || m_mask[at].m_char != prompt)) ++at;
      SetCaret(at);
      return result;
    }
    case WM_LBUTTONDOWN:
      // The first click into an empty editor puts the caret at the first input position instead of
      // under the mouse; returning here keeps the base handler from moving it.
      if (::GetFocus() != m_hWnd && HasNoInput()) {
        SetFocus();
        UpdateInsertionPointForward(0);
        return 0;
      }
      break;
  }
  return CUGEditBase::WindowProc(message, wParam, lParam);
}
