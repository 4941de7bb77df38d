/*
 * Edits a date and time as text laid out by a format string, where runs of Y, M, D, h, m and s
 * stand for the date parts and other characters are separators. Layout turns a date into text and
 * ReadDate turns text back into a date. Format changes, field updates, paging keys and pasting
 * read a date and pass it to ShowDate, which fills the window and calls TakeDisplay. TakeDisplay
 * copies the window's digits into m_strText and the field, then raises OnChange unless the form is
 * loading. Typed digits overwrite the text in place and go to TakeDisplay without a range check.
 */
#include "StdDateTimeEdit.h"

#include <algorithm>
#include <cstdlib>

#include "Field.h"
#include "IScript.h"
#include "api/FormCtrl.h"
#include "platform/clipboard.h"
#include "platform/win.h"

namespace {
const char kClassId[] = "{F67BBE26-6883-4e4a-9CB8-A2E9F3417B9D}";
const char kProgId[] = "Standard.DateTimeEdit.1";

// The date parts by format letter, in the order COleDateTime takes them.
enum Part { kYear, kMonth, kDay, kHour, kMinute, kSecond, kNoPart };

Part PartOf(char letter) {
  switch (letter) {
    case 'Y': return kYear;
    case 'M': return kMonth;
    case 'D': return kDay;
    case 'h': return kHour;
    case 'm': return kMinute;
    case 's': return kSecond;
    default: return kNoPart;
  }
}

bool IsLetter(char ch) { return PartOf(ch) != kNoPart; }

// What a part shows, from the date's value.
int Shown(Part part, int value) {
  // The lower bounds keep a minus sign out of the laid-out text; year 1850 shows as 1900.
  switch (part) {
    case kYear: return std::clamp(value, 1900, 9999);
    case kMonth: return value <= 0 ? 1 : std::min(value, 99);
    case kDay: return value < 0 ? 0 : std::min(value, 99);
    case kHour: return std::clamp(value, 0, 23);
    default: return std::clamp(value, 0, 59);
  }
}

struct Range {
  int low, high;
};
// Indexed by Part, so the entries must keep the order of the enum; kNoPart has no entry and must
// be filtered out before.
constexpr Range kStrict[] = {{1900, 9990}, {1, 12}, {1, 31}, {0, 23}, {0, 59}, {0, 59}};

// A value read back: strict reading keeps it or fails; lenient reading pulls it in.
bool Settle(Part part, int& value, bool strict) {
  // Month 13 fails when strict and becomes 12 when lenient. Strict reading leaves the value
  // untouched, and lenient reading cannot fail.
  const Range r = kStrict[part];
  if (strict) return value >= r.low && value <= r.high;
  switch (part) {
    case kYear: value = value > 1899 ? std::min(value, 9990) : 1900; break;
    case kMonth: value = value > 0 ? std::min(value, 12) : 1; break;
    case kDay: value = value > 0 ? std::min(value, 31) : 1; break;
    default: value = std::clamp(value, r.low, r.high); break;
  }
  return true;
}

// Digits with one optional sign in front, spaces left out.
bool WholeNumber(const CString& text, int& value) {
  // Spaces go first, so " 5" reads as 5. Empty text or a lone sign fails, while "-3" passes and is
  // left for Settle to judge.
  CString packed = text;
  packed.Remove(' ');
  const int length = packed.GetLength();
  int at = length > 0 && (packed[0] == '+' || packed[0] == '-') ? 1 : 0;
  if (at >= length) return false;
  for (int i = at; i < length; ++i)
    if (packed[i] < '0' || packed[i] > '9') return false;
  value = std::atoi(packed.GetString());
  return true;
}

int PartValue(const COleDateTime& date, Part part) {
  switch (part) {
    case kYear: return date.GetYear();
    case kMonth: return date.GetMonth();
    case kDay: return date.GetDay();
    case kHour: return date.GetHour();
    case kMinute: return date.GetMinute();
    default: return date.GetSecond();
  }
}

}  // namespace

// ---- rules ----

CString CStdDateTimeEdit::Layout(const CString& format, const COleDateTime& date) {
  // Each run of one letter becomes a number zero-padded to the run's length: "YYYY-MM-DD" with 5
  // March 2024 gives "2024-03-05". Separators are copied as they are.
  CString out;
  const int length = format.GetLength();
  for (int i = 0; i < length;) {
    const Part part = PartOf(format[i]);
    if (part == kNoPart) {
      out += format[i++];
      continue;
    }
    int run = 0;
    while (i + run < length && format[i + run] == format[i]) ++run;
    out.AppendFormat("%0*d", run, Shown(part, PartValue(date, part)));
    i += run;
  }
  return out;
}

// Stops as soon as the digits run out, so "202403" in "YYYY-MM-DD" gives "2024-03" with no
// trailing separator. Digits beyond the last letter are appended unformatted.
CString CStdDateTimeEdit::LayDigits(const CString& format, const CString& digits) {
  CString out;
  int next = 0;
  for (int i = 0; i < format.GetLength() && next < digits.GetLength(); ++i)
    out += IsLetter(format[i]) ? digits[next++] : format[i];
  return out + digits.Mid(next);
}

// Walks format and text side by side, taking as many characters as each run is long. Since the
// separator after a run is optional, "2024-03-05" and "20240305" both read under "YYYY-MM-DD".
// Text that ends inside a run fails, and text left over after the format is ignored.
BOOL CStdDateTimeEdit::ReadDate(const CString& format, const CString& text, BOOL strict, COleDateTime& date) {
  const COleDateTime now = COleDateTime::GetCurrentTime();
  // Parts missing from the format keep these defaults, so "hh:mm" reads as a time on the first of
  // the current month.
  int parts[] = {now.GetYear(), now.GetMonth(), 1, 0, 0, 0};
  const int length = format.GetLength();
  int at = 0;
  for (int i = 0; i < length;) {
    const Part part = PartOf(format[i]);
    if (part == kNoPart) {
      // A separator that ends no run: it must stand in the text, unless the text is used up.
      if (at < text.GetLength()) {
        if (text[at] != format[i]) return FALSE;
        ++at;
      }
      ++i;
      continue;
    }
    int run = 0;
    while (i + run < length && format[i + run] == format[i]) ++run;
    if (at + run > text.GetLength()) return FALSE;
    int value = 0;
    if (!WholeNumber(text.Mid(at, run), value) || !Settle(part, value, strict != FALSE)) return FALSE;
    parts[part] = value;
    at += run;
    i += run;
    // The separator that ends a run is taken when the text has it, passed over when not.
    if (i < length && !IsLetter(format[i])) {
      if (at < text.GetLength() && text[at] == format[i]) ++at;
      ++i;
    }
  }
  // Settle checks each part alone; the status catches impossible combinations such as 30 February.
  // The date is overwritten even when FALSE is returned here.
  date = COleDateTime(parts[kYear], parts[kMonth], parts[kDay], parts[kHour], parts[kMinute], parts[kSecond]);
  return date.GetStatus() == COleDateTime::valid;
}

CString CStdDateTimeEdit::Digits(const CString& text) {
  CString digits;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] >= '0' && text[i] <= '9') digits += text[i];
  return digits;
}

// ---- control ----

CStdDateTimeEdit::CStdDateTimeEdit() { DefineClass(kClassId, kProgId); }

CStdDateTimeEdit::~CStdDateTimeEdit() = default;

void CStdDateTimeEdit::InitTypeLibrary() {
  CStdEditCtrl::InitTypeLibrary();
  using C = CStdDateTimeEdit;
  AddProperty("Format", "Appearance", "s", EDITOR_TEXT, "", "", &C::getFormat, &C::setFormat, "Date Time Format");
  AddProperty("Delta", "Appearance", "i", EDITOR_TEXT, "", "", &C::getDelta, &C::setDelta, "Date Time Delta");
  AddMethod("IsValid", "()", "", &C::fnIsValid, "Check whether datetime is valid or not");
}

int CStdDateTimeEdit::getFormat(std::u16string& out) { return ReturnStr(out, m_strFormat); }

int CStdDateTimeEdit::setFormat(const std::u16string& text) {
  COleDateTime date;
  CString shown;
  const bool live = m_hWnd && IsRunTime();
  // The shown text must be read under the old format before m_strFormat changes; afterwards its
  // runs would no longer line up. Text that cannot be read stays as it is.
  if (live) GetWindowText(shown);
  const bool readable = live && ReadDate(m_strFormat, shown, FALSE, date);
  m_strFormat = CString(text);
  if (readable) ShowDate(date);
  if (IsRunTime()) WriteField(m_strText);
  return 1;
}

int CStdDateTimeEdit::getDelta(std::u16string& out) { return ReturnInt(out, m_nDelta); }
int CStdDateTimeEdit::setDelta(const std::u16string& text) {
  m_nDelta = ToInt(text);
  return 1;
}

int CStdDateTimeEdit::getText(std::u16string& out) { return ReturnStr(out, m_strText); }

int CStdDateTimeEdit::setText(const std::u16string& text) {
  // Only digits are stored, so "2024-03-05" is kept, written and reported as "20240305", while the
  // window gets the separators back from the format.
  m_strText = Digits(CString(text));
  if (m_hWnd) SetWindowTextQuiet(LayDigits(m_strFormat, m_strText));
  WriteField(m_strText);
  if (!IsLoading()) EventCall("OnChange", nullptr, "s", &m_strText);
  return 1;
}

BOOL CStdDateTimeEdit::Create(HWND parent, IFormCtrl* form, UINT id) {
  if (!CStdEditCtrl::Create(parent, form, id)) return FALSE;
  // Delta counts whole days: 7 starts a week ahead, -1 starts on yesterday. ShowDate also writes
  // this start value to the field.
  if (IsRunTime()) ShowDate(COleDateTime::GetCurrentTime() + COleDateTimeSpan(m_nDelta, 0, 0, 0));
  return TRUE;
}

int CStdDateTimeEdit::Update() {
  if (!m_hWnd || !m_pField || m_pField->GetCount() <= 0) return 1;
  const CString value = m_pField->GetAtStr(0);
  COleDateTime date;
  if (!value.IsEmpty()) {
    // Lenient reading may change the value, and ShowDate writes the result back to the field. An
    // unreadable value leaves the display alone.
    if (ReadDate(m_strFormat, value, FALSE, date)) ShowDate(date);
    return 1;
  }
  m_strText.Empty();
  SetWindowTextQuiet("");
  if (!IsLoading()) EventCall("OnChange", nullptr, "s", &m_strText);
  return 1;
}

int CStdDateTimeEdit::fnIsValid(void*, const char*, void*& result) {
  // With no text or no script the result is left unset. Otherwise the stored digits are read
  // strictly, so month 13 gives 0 instead of being pulled to 12.
  if (m_strText.IsEmpty() || !m_pScript) return 1;
  COleDateTime date;
  m_pScript->IntToValue(ReadDate(m_strFormat, m_strText, TRUE, date) ? 1 : 0, &result);
  return 1;
}

// ---- showing ----

void CStdDateTimeEdit::ShowDate(const COleDateTime& date) {
  int start = 0, end = 0;
  // Replacing the window text loses the caret, so its position is taken beforehand and restored as
  // an empty selection.
  GetSel(start, end);
  SetWindowTextQuiet(Layout(m_strFormat, date));
  SetSel(start, start);
  SendMessage(EM_SCROLLCARET);
  TakeDisplay();
}

void CStdDateTimeEdit::TakeDisplay() {
  CString shown;
  GetWindowText(shown);
  m_strText = Digits(shown);
  WriteField(m_strText);
  if (!IsLoading()) EventCall("OnChange", nullptr, "s", &m_strText);
}

void CStdDateTimeEdit::OnChange() {
  // In design mode the text is kept as typed, separators included, and neither the field nor the
  // event is touched.
  if (IsDesignMode()) {
    GetWindowText(m_strText);
    return;
  }
  TakeDisplay();
}

BOOL CStdDateTimeEdit::IsLetterAt(int position) const {
  return position >= 0 && position < m_strFormat.GetLength() && IsLetter(m_strFormat[position]);
}

void CStdDateTimeEdit::StepRight(int from) {
  // Skips separators: in "YYYY-MM", stepping from position 3 passes the dash at 4 and lands on 5.
  int at = from + 1;
  while (at < m_strFormat.GetLength() && !IsLetter(m_strFormat[at])) ++at;
  SetSel(at, at);
  SendMessage(EM_SCROLLCARET);
}

int CStdDateTimeEdit::LimitLength() {
  const int length = ::GetWindowTextLength(m_hWnd);
  int start = 0, end = 0;
  GetSel(start, end);
  // For ten characters this gives 9 with the caret at 4, and 10 with the caret at the end.
  return start < length ? length - 1 : length;
}

// ---- typing ----

void CStdDateTimeEdit::OnChar(UINT ch, UINT, UINT) {
  // The base handler is not called, so the edit inserts nothing itself. Digits replace the
  // character at the caret, and any other character except backspace just moves the caret on.
  int start = 0, end = 0;
  GetSel(start, end);
  if (ch == VK_BACK) {
    if (start > 0) SetSel(start - 1, start - 1);
    return;
  }
  if (ch >= '0' && ch <= '9' && IsLetterAt(start)) {
    CString shown;
    GetWindowText(shown);
    if (start >= shown.GetLength()) {
      shown += static_cast<char>(ch);
      // Appending the following separator too keeps text positions equal to format positions,
      // which IsLetterAt relies on.
      if (start + 1 < m_strFormat.GetLength() && !IsLetter(m_strFormat[start + 1])) shown += m_strFormat[start + 1];
    } else {
      shown.SetAt(start, static_cast<char>(ch));
    }
    SetWindowTextQuiet(shown);
    TakeDisplay();
  }
  StepRight(start);
}

void CStdDateTimeEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  int start = 0, end = 0;
  GetSel(start, end);
  switch (ch) {
    case VK_BACK: {
      int place = start - 1;
      // With the caret at 5 in "2024-03-05", place 4 is the dash, so the 4 before it is zeroed,
      // giving "2020-03-05".
      if (place >= 0 && !IsLetterAt(place)) --place;
      if (place < 0) return;
      CString shown;
      GetWindowText(shown);
      if (place >= shown.GetLength()) return;
      shown.SetAt(place, '0');
      SetWindowTextQuiet(shown);
      // The character that follows the key moves the caret onto the zeroed place.
      SetSel(place + 1, place + 1);
      TakeDisplay();
      return;
    }
    case VK_PRIOR:
    case VK_NEXT: {
      int at = start;
      // On a separator, the part to its left is rolled. At the very end of the format no part is
      // found and the key goes to the base class.
      if (at < m_strFormat.GetLength() && !IsLetterAt(at))
        while (at >= 0 && !IsLetterAt(at)) --at;
      if (!IsLetterAt(at)) break;
      CString shown;
      GetWindowText(shown);
      COleDateTime date;
      if (!ReadDate(m_strFormat, shown, FALSE, date)) return;
      int parts[] = {date.GetYear(), date.GetMonth(),  date.GetDay(),
                     date.GetHour(), date.GetMinute(), date.GetSecond()};
      // IsLetterAt has ruled out kNoPart, which would index past the array.
      parts[PartOf(m_strFormat[at])] += ch == VK_PRIOR ? 1 : -1;
      const COleDateTime rolled(parts[kYear], parts[kMonth], parts[kDay], parts[kHour], parts[kMinute], parts[kSecond]);
      // Nothing carries over: December plus one month is month 13, which is invalid, so the
      // display stays.
      if (rolled.GetStatus() == COleDateTime::valid) ShowDate(rolled);
      return;
    }
    case VK_INSERT:
    // Deleting characters would shift the rest out of line with the format, so these keys are
    // swallowed.
    case VK_DELETE: return;
    default: break;
  }
  CStdEditCtrl::OnKeyDown(ch, repeat, flags);
}

BOOL CStdDateTimeEdit::PreTranslateMessage(MSG* msg) {
  // Ctrl+V is taken before the edit sees it, so that clipboard text has to pass through ReadDate.
  if (m_hWnd && msg->hwnd == m_hWnd && msg->message == WM_KEYDOWN && msg->wParam == 'V' && IsCtrlDown()) {
    Paste();
    return TRUE;
  }
  return CStdEditCtrl::PreTranslateMessage(msg);
}

void CStdDateTimeEdit::Paste() {
  const CString pasted = orvex::GetClipboardText();
  if (pasted.IsEmpty()) return;
  CString shown;
  GetWindowText(shown);
  int start = 0, end = 0;
  GetSel(start, end);
  // The clipboard text replaces the selection, then the digits are cut to the number of format
  // letters. Pasting "2023/11/09" at the start of "2024-03-05" keeps "20231109" and shows
  // "2023-11-09". Too few digits leave the display unchanged.
  shown = shown.Left(start) + pasted + shown.Mid(end);
  int letters = 0;
  for (int i = 0; i < m_strFormat.GetLength(); ++i) letters += IsLetter(m_strFormat[i]) ? 1 : 0;
  COleDateTime date;
  if (ReadDate(m_strFormat, Digits(shown).Left(letters), FALSE, date)) ShowDate(date);
}
