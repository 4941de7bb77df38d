/*
 * Applies an input mask such as 00-00 to the text of a grid's edit control. When focus arrives,
 * WindowProc takes the mask from the cell being edited, and SetMask splits it into m_definition
 * and m_literals, which share one index per mask character. Existing text then passes through
 * MaskString and typed keys through MaskKeyStrokes, while GetInputData reads the text back without
 * the fixed characters. Mask positions count characters but edit offsets count bytes, so text is
 * widened to UTF-32 or run through CharIndex before it is indexed.
 */
#include "UGMaskedEdit.h"

#include <string>

#include "UGCtrl.h"
#include "platform/messagebox.h"

IMPLEMENT_DYNAMIC(CUGMaskedEdit, CUGEditBase)

namespace {

// Both markers are control characters outside kPlaceholders, so neither can be mistaken for a mask
// symbol.
constexpr char kLiteral = '\x01';
constexpr char kPlaceholder = '\x02';
constexpr const char* kPlaceholders = "09#L?Aa&C";

bool IsDigit(unsigned c) { return c >= '0' && c <= '9'; }
// Letters of any script count: anything past ASCII is taken as a letter.
bool IsLetter(unsigned c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80; }

// The character index of a byte offset into UTF-8 text.
int CharIndex(const CString& text, int byteOffset) {
  // UTF-8 continuation bytes are not counted: offset 3 in "é1" spans a two-byte and a one-byte
  // character and gives 2.
  int index = 0;
  for (int i = 0; i < byteOffset && i < text.GetLength(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++index;
  return index;
}

}  // namespace

bool CUGMaskedEdit::Fits(char placeholder, unsigned c) {
  switch (placeholder) {
    case '0': return IsDigit(c);
    case '9': return IsDigit(c) || c == ' ';
    case '#': return IsDigit(c) || c == ' ' || c == '+' || c == '-';
    case 'L': return IsLetter(c);
    case '?': return IsLetter(c) || c == ' ';
    case 'A': return IsLetter(c) || IsDigit(c);
    case 'a': return IsLetter(c) || IsDigit(c) || c == ' ';
    case '&':
    case 'C': return c >= ' ' && c != 127;
  }
  return true;
}

BOOL CUGMaskedEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CUGEditBase::Create(style | ES_AUTOHSCROLL, rect, parent, id);
}

int CUGMaskedEdit::SetMask(const char* mask) {
  m_mask = mask ? mask : "";
  m_definition.clear();
  m_literals.clear();
  m_maskActive = m_mask.IsEmpty() ? 0 : 1;
  if (!m_maskActive) return 0;
  const std::u32string chars = orvex::Utf8ToUtf32(m_mask.GetString());
  std::u32string literals;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    char32_t c = chars[i];
    // A backslash makes the next character a literal, so \0 stands for a fixed 0; a backslash at
    // the very end is itself a literal.
    const bool escaped = c == U'\\' && i + 1 < chars.size();
    if (escaped) c = chars[++i];
    // Without the ASCII test the cast to char could turn a wider character into a symbol: U+0130
    // would be cut to 0x30, the digit 0.
    const bool placeholder = !escaped && c < 0x80 && std::string(kPlaceholders).find(static_cast<char>(c)) != std::string::npos;
    m_definition += placeholder ? static_cast<char>(c) : kLiteral;
    literals += placeholder ? static_cast<char32_t>(kPlaceholder) : c;
  }
  m_literals = orvex::Utf32ToUtf8(literals);
  if (!m_hWnd) return 0;
  // Room for a two-byte character of the code page at every position.
  LimitText(static_cast<int>(m_definition.size()) * 2);
  CString text;
  GetWindowText(text);
  if (MaskString(&text) == 0) {
    // Setting the window text moves the caret, so the selection is saved first and put back.
    int start = 0, end = 0;
    GetSel(start, end);
    m_internalChange = 1;
    SetWindowText(text);
    SetSel(start, end);
    m_internalChange = 0;
  }
  return 0;
}

// Returns 0 when the mask was applied and 1 when there was nothing to do. Literals are written
// without using up input, and characters that don't fit are dropped: 12x345 under 00-00 becomes
// 12-34. Output stops with the input, so 12 stays 12 with no trailing dash.
int CUGMaskedEdit::MaskString(CString* text) const {
  if (!m_maskActive || !text) return 1;
  const std::u32string in = orvex::Utf8ToUtf32(text->GetString());
  const std::u32string literals = orvex::Utf8ToUtf32(m_literals);
  std::u32string out;
  std::size_t position = 0, next = 0;
  while (position < m_definition.size() && next < in.size()) {
    if (m_definition[position] == kLiteral) {
      out += literals[position++];
    } else if (Fits(m_definition[position], static_cast<unsigned>(in[next]))) {
      out += in[next++];
      ++position;
    } else {
      ++next;
    }
  }
  *text = CString(orvex::Utf32ToUtf8(out));
  return 0;
}

// Returns 1 to let the key through and 0 to refuse it. With 00-00, text 12 and the caret at its
// end, typing 3 finds the literal at position 2, inserts the dash, then tests 3 against position
// 3; the base class adds the 3 afterwards.
int CUGMaskedEdit::MaskKeyStrokes(UINT* key) {
  if (!m_maskActive || !key || *key < ' ' || *key == 127) return 1;
  // While this is set, OnChar skips the mask and verify checks, so every return below has to clear
  // it first.
  m_internalChange = 1;
  Clear();
  int start = 0, end = 0;
  GetSel(start, end);
  CString text;
  GetWindowText(text);
  std::size_t position = static_cast<std::size_t>(CharIndex(text, end));
  if (position >= m_definition.size()) {
    m_internalChange = 0;
    return 0;
  }
  if (m_definition[position] == kLiteral) {
    const std::u32string literals = orvex::Utf8ToUtf32(m_literals);
    ReplaceSel(orvex::Utf32ToUtf8(std::u32string(1, literals[position])).c_str());
    ++position;
  }
  m_internalChange = 0;
  if (position >= m_definition.size()) return 0;
  return Fits(m_definition[position], *key) ? 1 : 0;
}

CString CUGMaskedEdit::GetInputData() const {
  CString text;
  GetWindowText(text);
  if (!m_maskActive) return text;
  const std::u32string chars = orvex::Utf8ToUtf32(text.GetString());
  std::u32string input;
  // Literals are dropped by position, not by value: 12-34 under 00-00 gives 1234.
  for (std::size_t i = 0; i < chars.size() && i < m_definition.size(); ++i)
    if (m_definition[i] != kLiteral) input += chars[i];
  return CString(orvex::Utf32ToUtf8(input));
}

void CUGMaskedEdit::ShowInvalidEntryMessage() { ::MessageBeep(0); }

LRESULT CUGMaskedEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS: {
      const LRESULT result = CUGEditBase::WindowProc(message, wParam, lParam);
      if (m_ctrl) SetMask(m_ctrl->m_editCell.GetMask());
      // Selecting comes after SetMask, which may rewrite the text and restores the earlier
      // selection.
      SetSel(0, -1);
      SendMessage(EM_SCROLLCARET);
      return result;
    }
    case WM_KILLFOCUS: {
      // The limit goes back before the grid takes the text, so the next edit starts unlimited.
      LimitText(0);
      return CUGEditBase::WindowProc(message, wParam, lParam);
    }
  }
  return CUGEditBase::WindowProc(message, wParam, lParam);
}

// Reached after the data source and the grid let the character through (the base's check).
void CUGMaskedEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  // OnEditVerify gets a pointer to this copy, and the base class receives whatever value it holds
  // afterwards, with no second mask check.
  UINT key = ch;
  if (!m_internalChange) {
    if (!MaskKeyStrokes(&key)) {
      ShowInvalidEntryMessage();
      return;
    }
    if (m_ctrl && !m_ctrl->OnEditVerify(m_ctrl->m_editCol, m_ctrl->m_editRow, this, &key)) return;
  }
  CUGEditBase::OnChar(key, repeat, flags);
}
