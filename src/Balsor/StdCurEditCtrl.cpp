/*
 * Number edit whose thousands separators, added by Group, go to the window only at run time, not
 * to m_strText or the bound field. A typed key or Delete reads the window, lets Clean strip it and
 * map the selection, changes the cleaned text and ends in Commit, which stores it, shows it,
 * writes the field and tells the scripts. Paste, the edit's own change notice and setText take
 * shorter paths through the same Clean and Show. Caret positions come in two kinds, cleaned and
 * shown; Clean and Show convert between them, and the two must not be mixed.
 */
#include "StdCurEditCtrl.h"

#include <algorithm>
#include <string>

#include "Field.h"
#include "platform/win.h"

namespace {
const char kClassId[] = "{1C339A9C-1EB2-4158-9F72-6CA822C52A6C}";
const char kProgId[] = "Standard.CurEditCtrl.1";

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
}  // namespace

// ---- text rules ----

CStdCurEditCtrl::Cleaned CStdCurEditCtrl::Clean(const CString& text, int selStart, int selEnd) {
  // The end is clamped to no less than the start, so a reversed or oversized selection still gives
  // positions inside the text.
  const int length = text.GetLength();
  selStart = std::clamp(selStart, 0, length);
  selEnd = std::clamp(selEnd, selStart, length);
  Cleaned result;
  std::string out;
  int start = selStart, end = selEnd;
  for (int i = 0; i < length; ++i) {
    const char ch = text[i];
    // Digits and points stay wherever they stand, a minus only as the very first raw character.
    if (IsDigit(ch) || ch == '.' || (ch == '-' && i == 0)) {
      out += ch;
    } else if (i < selStart) {
      // A dropped character before the selection pulls both ends back, one inside it only the end.
      // In 1,234 with the caret at 3 the comma goes, and the caret becomes 2 in 1234.
      --start;
      --end;
    } else if (i < selEnd) {
      --end;
    }
  }
  result.text = out.c_str();
  result.selStart = start;
  result.selEnd = end;
  // Only the first point is reported, and the digits from there to the end are counted: 12.50
  // gives point 2 and two fraction digits. Callers read a negative point as no point.
  const std::size_t point = out.find('.');
  if (point != std::string::npos) {
    result.point = static_cast<int>(point);
    result.fractionDigits =
        static_cast<int>(std::count_if(out.begin() + static_cast<long>(point), out.end(), IsDigit));
  }
  return result;
}

// Groups the whole part from the right and moves the caret by the commas put in at or before it.
// 1234567.89 gets commas in front of digits 1 and 4 (counted from 0) and becomes 1,234,567.89; a
// caret at 4 moves to 6. Doubled leading zeros are cut to one in the result, so 007 shows as 07.
CString CStdCurEditCtrl::Group(const CString& cleaned, int& caret, BOOL nullToZero) {
  CString text = cleaned;
  // This zero is only for display; ApplyNullToZero is what changes the stored text.
  if (nullToZero && text.IsEmpty()) text = "0";
  // A point in front is grouped along with the digits: only a point behind a digit splits.
  const int point = text.Find('.');
  CString whole = point > 0 ? text.Left(point) : text;
  const CString fraction = point > 0 ? text.Mid(point) : CString();
  whole.Remove(',');
  CString sign;
  // The sign comes off before counting, or -123 would be taken for four places and shown as -,123.
  if (!whole.IsEmpty() && whole[0] == '-') {
    sign = "-";
    whole = whole.Mid(1);
  }
  while (whole.GetLength() > 1 && whole[0] == '0' && whole[1] == '0') whole = whole.Mid(1);
  std::string grouped;
  int moved = 0;
  const int count = whole.GetLength();
  for (int i = 0; i < count; ++i) {
    if (i > 0 && (count - i) % 3 == 0) {
      grouped += ',';
      if (i <= caret) ++moved;
    }
    grouped += whole[i];
  }
  caret += moved;
  return sign + CString(grouped.c_str()) + fraction;
}

// ---- control ----

CStdCurEditCtrl::CStdCurEditCtrl() {
  DefineClass(kClassId, kProgId);
  m_nAlign = 2;
}

CStdCurEditCtrl::~CStdCurEditCtrl() = default;

void CStdCurEditCtrl::InitTypeLibrary() {
  // The base registers its properties first, because the deletions at the end act on what is
  // registered by then.
  CStdEditCtrl::InitTypeLibrary();
  using C = CStdCurEditCtrl;
  const char* kCat = "Appearance";
  AddProperty("Comma", kCat, "b", EDITOR_CHECK, "", "", &C::getComma, &C::setComma, "Use Comma or not");
  AddProperty("Decimal", kCat, "i", EDITOR_TEXT, "", "", &C::getDecimal, &C::setDecimal, "Decimal number count");
  AddProperty("NullToZero", kCat, "b", EDITOR_CHECK, "", "", &C::getNullToZero, &C::setNullToZero, "set null to 0");
  DeleteProperty("Case");
  DeleteProperty("Password");
  DeleteProperty("MultiLine");
}

int CStdCurEditCtrl::getComma(std::u16string& out) { return ReturnBool(out, m_bComma); }
int CStdCurEditCtrl::setComma(const std::u16string& text) {
  m_bComma = ToBool(text);
  return 1;
}

int CStdCurEditCtrl::getDecimal(std::u16string& out) { return ReturnInt(out, m_nDecimal); }
int CStdCurEditCtrl::setDecimal(const std::u16string& text) {
  m_nDecimal = ToInt(text);
  return 1;
}

int CStdCurEditCtrl::getNullToZero(std::u16string& out) { return ReturnBool(out, m_bNullToZero); }
int CStdCurEditCtrl::setNullToZero(const std::u16string& text) {
  m_bNullToZero = ToBool(text);
  return 1;
}

int CStdCurEditCtrl::getText(std::u16string& out) { return ReturnStr(out, m_strText); }

int CStdCurEditCtrl::setText(const std::u16string& text) {
  const CString value(text);
  if (m_hWnd) {
    // A live window needs text that is already cleaned; without one the raw value is kept, and
    // Create cleans it later.
    m_strText = Clean(value, 0, 0).text;
    ApplyNullToZero();
    Show(0);
  } else {
    m_strText = value;
  }
  WriteField(m_strText);
  return 1;
}

BOOL CStdCurEditCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  if (!CStdEditCtrl::Create(parent, form, id)) return FALSE;
  // Cleans a text that was set before the window existed. An empty text stays empty here;
  // FindBindables turns it into 0 at run time.
  m_strText = Clean(m_strText, 0, 0).text;
  Show(0);
  return TRUE;
}

void CStdCurEditCtrl::FindBindables() {
  CCtrlBindableBase::FindBindables();
  if (!IsRunTime()) return;
  m_pField = GetBind("TextField");
  // The zero is filled in before the write, so the field receives 0 and not an empty value.
  ApplyNullToZero();
  WriteField(m_strText);
}

int CStdCurEditCtrl::Update() {
  if (!m_hWnd || !m_pField || m_pField->GetCount() <= 0) return 1;
  // Row 0 is the one shown, and a null value becomes an empty text. Nothing is written back to the
  // field from here.
  const char* value = m_pField->GetAtStr(0);
  m_strText = value ? value : "";
  Show(0);
  return 1;
}

void CStdCurEditCtrl::ApplyNullToZero() {
  if (m_bNullToZero && m_strText.IsEmpty()) m_strText = "0";
}

// Takes a caret in cleaned text and returns it as a position in the shown text, the same one when
// commas are off.
int CStdCurEditCtrl::Show(int caret) {
  CString shown = m_strText;
  if (m_bComma) shown = Group(m_strText, caret, m_bNullToZero);
  SetWindowTextQuiet(shown);
  return caret;
}

void CStdCurEditCtrl::PlaceCaret(int caret) {
  // Measured against the window as it is now, since the text may have become shorter than the
  // caret expects.
  caret = std::clamp(caret, 0, GetWindowTextLength());
  SetSel(caret, caret);
  SendMessage(EM_SCROLLCARET);
}

// Common end of typing and Delete. With nullFirst an empty text becomes 0 before it is shown;
// without it the window is drawn first and the stored value becomes 0 afterwards.
void CStdCurEditCtrl::Commit(const CString& text, int caret, BOOL nullFirst) {
  const CString before = m_strText;
  m_strText = text;
  if (nullFirst) ApplyNullToZero();
  caret = Show(caret);
  if (!nullFirst) ApplyNullToZero();
  WriteField(m_strText);
  // A key that changed nothing (a letter, a refused digit) is no change for scripts.
  if (m_strText != before) EventCall("OnChange", nullptr, "s", &m_strText);
  // Comes last because an OnChange handler may set the text, which shows it afresh.
  PlaceCaret(caret);
}

int CStdCurEditCtrl::LimitLength() {
  CString shown;
  if (m_hWnd) GetWindowText(shown);
  // Separators do not count towards the length: 1,234 counts as 4.
  return Clean(shown, 0, 0).text.GetLength();
}

// ---- input ----

void CStdCurEditCtrl::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (m_bReadOnly) {
    CStdEditCtrl::OnChar(ch, repeat, flags);
    return;
  }
  CString shown;
  GetWindowText(shown);
  int selStart = 0, selEnd = 0;
  GetSel(selStart, selEnd);
  // From here on the positions belong to the cleaned text, so no branch has to think of commas.
  const Cleaned c = Clean(shown, selStart, selEnd);
  CString text = c.text;
  const int length = text.GetLength();
  const int start = c.selStart, end = c.selEnd;
  int caret = start;
  if (ch == VK_BACK) {
    if (length == 0) return;
    // Without a selection Backspace removes the character before the caret; at position 0 it
    // removes nothing.
    if (start == end) {
      if (start >= length) {
        text.Delete(length - 1);
        caret = length - 1;
      } else if (start > 0) {
        text.Delete(start - 1);
        caret = start - 1;
      }
    } else if (start >= length) {
      text.Delete(length - 1);
    } else {
      text.Delete(start, end - start);
    }
  } else if (ch == '+') {
    if (!text.IsEmpty() && text[0] == '-') text.Delete(0);
  } else if (ch == '-') {
    if (text.IsEmpty() || text[0] != '-') {
      text.Insert(0, '-');
      ++caret;
    }
  } else if (ch == '.') {
    // A point needs decimals to be allowed and none in the text yet.
    if (m_nDecimal > 0 && c.point < 0) {
      text.Insert(start, '.');
      ++caret;
    }
  } else if (ch < 0x80 && IsDigit(static_cast<char>(ch))) {
    // With Decimal 2 and 12.50 a digit typed behind the point is refused, while one in front of it
    // still goes in.
    if (c.point >= 0 && start > c.point && m_nDecimal > 0 && c.fractionDigits >= m_nDecimal) return;
    text.Delete(start, end - start);
    text.Insert(start, static_cast<char>(ch));
    caret = start + 1;
  }
  // A text over the limit is dropped whole and only reported; one that just reaches it is
  // committed and then reported as well. Sign and point count towards the limit.
  if (text.GetLength() > m_nMaxLen) {
    EventCall("OnMaxLen", nullptr, "");
    return;
  }
  Commit(text, caret, TRUE);
  if (text.GetLength() >= m_nMaxLen) EventCall("OnMaxLen", nullptr, "");
}

void CStdCurEditCtrl::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  // When the control is editable the base is not called, so the edit does not move the caret a
  // second time. Typed characters still arrive in OnChar.
  if (m_bReadOnly) {
    CStdEditCtrl::OnKeyDown(ch, repeat, flags);
    return;
  }
  const BOOL shift = ::GetKeyState(VK_SHIFT) < 0;
  switch (ch) {
    case VK_END: case VK_HOME: case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
      MoveCaret(ch, shift);
      break;
    case VK_DELETE:
      DeleteForward();
      break;
    default:
      break;
  }
}

// Caret moves over the grouped text never stop right in front of a separator when going right
// or right behind one when going left: a separator is crossed together with its digit.
void CStdCurEditCtrl::MoveCaret(UINT key, BOOL shift) {
  CString shown;
  GetWindowText(shown);
  const int length = shown.GetLength();
  int start = 0, end = 0;
  GetSel(start, end);
  // In 1,234 Left from 2, just behind the comma, lands on 0.
  auto left = [&](int pos) {
    if (pos <= 0) return 0;
    --pos;
    if (pos > 0 && shown[pos] == ',') --pos;
    return pos;
  };
  // In 1,234 Right from 1, just in front of the comma, lands on 3.
  auto right = [&](int pos) {
    if (pos >= length) return length;
    if (shown[pos] == ',' && pos + 1 < length) ++pos;
    return pos + 1;
  };
  switch (key) {
    case VK_END:
      // With Shift the leftward keys move the start and the rightward keys the end, so the
      // selection grows and does not shrink.
      if (shift) SetSel(start, length);
      else SetSel(length, length);
      break;
    case VK_HOME:
      if (shift) SetSel(0, end);
      else SetSel(0, 0);
      break;
    case VK_LEFT: case VK_UP:
      if (shift) SetSel(left(start), end);
      else SetSel(left(start), left(start));
      break;
    default:
      if (shift) SetSel(start, right(end));
      else SetSel(right(start), right(start));
      break;
  }
  SendMessage(EM_SCROLLCARET);
}

void CStdCurEditCtrl::DeleteForward() {
  CString shown;
  GetWindowText(shown);
  int selStart = 0, selEnd = 0;
  GetSel(selStart, selEnd);
  const Cleaned c = Clean(shown, selStart, selEnd);
  CString text = c.text;
  const int length = text.GetLength();
  if (length == 0) return;
  if (c.selStart == c.selEnd) {
    // In front of a separator this takes the digit behind it: 1,234 with the caret at 1 becomes
    // 134. At the end nothing is removed, and Commit finds no change to report.
    if (c.selStart < length) text.Delete(c.selStart);
  } else {
    text.Delete(c.selStart, std::min(c.selEnd, length) - c.selStart);
  }
  Commit(text, c.selStart, FALSE);
}

void CStdCurEditCtrl::OnPaste() {
  // The base pastes into the window first; the result is then read back whole and cleaned, so a
  // pasted minus survives only at the very front.
  CStdEditCtrl::OnPaste();
  CString shown;
  GetWindowText(shown);
  m_strText = Clean(shown, 0, 0).text;
  ApplyNullToZero();
  Show(0);
  SetSel(0, -1);
  SendMessage(EM_SCROLLCARET);
  WriteField(m_strText);
}

void CStdCurEditCtrl::OnChange() {
  if (IsDesignMode()) {
    GetWindowText(m_strText);
    return;
  }
  CString shown;
  GetWindowText(shown);
  int selStart = 0, selEnd = 0;
  GetSel(selStart, selEnd);
  const Cleaned c = Clean(shown, selStart, selEnd);
  // Cuts the text to the limit, which counts cleaned characters; the outer bound keeps a negative
  // limit from reaching Left.
  m_strText = c.text.Left(std::max(0, std::min(c.text.GetLength(), m_nMaxLen)));
  ApplyNullToZero();
  PlaceCaret(Show(c.selStart));
  WriteField(m_strText);
  // While the form loads the field is still written, but the scripts hear nothing.
  if (IsLoading()) return;
  EventCall("OnChange", nullptr, "s", &m_strText);
  if (m_strText.GetLength() == m_nMaxLen) EventCall("OnMaxLen", nullptr, "");
}
