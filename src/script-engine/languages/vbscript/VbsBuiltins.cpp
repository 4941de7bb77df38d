/*
 * Carries out the functions and constants that a script can use without declaring them. A
 * lower-case name goes through FindBuiltin to an index, and BuiltinAt turns that into a row of
 * kBuiltins holding the argument limits and the function; constants take the same two steps
 * through their own table. A function gets the interpreter and its arguments, and answers a Var or
 * leaves through Raise with a VBScript error number. Required arguments are read without looking,
 * so the limits in the row must be enforced before the call. The look-up maps and constant values
 * are built at first use and then only read, while the random sequence and the Err object belong
 * to the interpreter.
 */
#include "VbsBuiltins.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <ctime>
#include <unordered_map>

#include "VBScriptEngine.h"
#include "VbsErrObject.h"
#include "VbsInterpreter.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"

namespace vbs {

namespace {

using Args = std::vector<Var>;

// Tells only whether the list reaches this position. Functions ask it for optional arguments;
// those below the row's minimum are indexed directly.
bool Given(const Args& a, std::size_t i) { return i < a.size(); }

// A text argument; Null propagates through the functions that say so.
std::u16string Text(const Var& v) { return ToText(v); }
// The test is made on what Deref gives. No variant at all counts as not Null.
bool IsNull(const Var& v) {
  const VARIANT* p = orvex::com::Deref(&v);
  return p && p->vt == VT_NULL;
}

// The ASCII letters are shifted by 32 without asking the C library; other characters go to
// towupper and so follow the C locale. One UTF-16 unit always gives one unit, so a change of case
// never alters a text's length.
char16_t Upper(char16_t c) {
  if (c < 0x80) return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
  return static_cast<char16_t>(std::towupper(c));
}
char16_t Lower(char16_t c) {
  if (c < 0x80) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  return static_cast<char16_t>(std::towlower(c));
}
// Lower case unit by unit, so every position in the result is the same position in the source.
// FindText, InStrRev and the name tables depend on this form.
std::u16string Folded(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = Lower(c);
  return out;
}
// Only 1 (vbTextCompare) asks for a comparison without case; an argument left out or any other
// number means an exact one.
bool TextCompare(const Args& a, std::size_t index) { return Given(a, index) && ToLong(a[index]) == 1; }

// Position of `find` in `text` from `start` (0-based), with the compare mode.
std::size_t FindText(std::u16string_view text, std::u16string_view find, std::size_t start, bool textMode) {
  // In text mode both sides are folded, and the position found in the folded copy is valid in the
  // original because folding keeps the length. A start beyond the end finds nothing and gives
  // npos.
  if (!textMode) return text.find(find, start);
  const std::u16string t = Folded(text), f = Folded(find);
  return t.find(f, start);
}

// Makes a one-dimensional, zero-based array of variants. An empty list gives an array of no
// elements, whose upper bound is -1, and not an undimensioned one.
Var ArrayOf(const std::vector<Var>& items) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(items.size()));
  if (!array) Raise(7);
  for (std::size_t i = 0; i < items.size(); ++i) {
    LONG index = static_cast<LONG>(i);
    // VariantCopyInd follows a by-reference variant to its value, so the array holds copies and
    // does not point at the script's variables.
    if (FAILED(VariantCopyInd(SafeArrayElement(array, &index), &items[i]))) {
      // Raise does not come back, so the array and the elements copied so far have to be freed
      // before it.
      SafeArrayDestroy(array);
      Raise(7);
    }
  }
  // From here the Var holds the array, and nothing in this function destroys it any more.
  Var v;
  v.vt = VT_ARRAY | VT_VARIANT;
  v.parray = array;
  return v;
}

// The reference leads into the caller's variant, so it may be used only while that argument lives.
// An array variable with no dimensions yet passes this test with a null parray, which Join and
// Bound check for themselves.
const VARIANT& ArrayArg(const Var& v) {
  const VARIANT* p = orvex::com::Deref(&v);
  if (!p || !(p->vt & VT_ARRAY)) Raise(13);
  return *p;
}

std::u16string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return Widen(text);
}

// Groups the integer digits of a plain number text with commas.
std::u16string Group(std::u16string digits) {
  // A leading minus is stepped over, so that no comma can come between it and the first digit.
  std::size_t start = digits[0] == u'-' ? 1 : 0;
  std::size_t end = digits.find(u'.');
  if (end == std::u16string::npos) end = digits.size();
  // Works from right to left, so that an insertion does not move the places still to come.
  // "1234567.89" has its point at 7: commas go in at 4 and then 1, giving "1,234,567.89". With
  // "123" the first place is 0, which is not above start, so nothing is added. The index is signed
  // because a short number makes it negative.
  for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(end) - 3; i > static_cast<std::ptrdiff_t>(start); i -= 3)
    digits.insert(static_cast<std::size_t>(i), 1, u',');
  return digits;
}

// Converts to a date first and raises 5 when the date cannot be split into calendar parts.
DateParts PartsOf(const Var& v) {
  DateParts p{};
  if (!DateToParts(ToDate(v), &p)) Raise(5);
  return p;
}

// Local time in whole seconds. The C structure counts years from 1900 and months from 0, hence the
// two corrections.
DATE Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  DATE date = 0;
  DateFromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, &date);
  return date;
}

// A date from a year, month and day that may run over (month 13 is January of the next year,
// day 0 the last day of the month before).
DATE Serial(double year, double month, double day) {
  // The month becomes zero-based so that division and remainder can carry it. The year is
  // completed before that carry: 0 to 29 mean 2000 to 2029, and 30 to 99 mean 1930 to 1999.
  long long y = static_cast<long long>(year), m = static_cast<long long>(month) - 1;
  if (y >= 0 && y < 30) y += 2000;
  else if (y >= 30 && y < 100) y += 1900;
  // Division that rounds down, which plain integer division does not do below zero. Month 0 gives
  // m = -1, so (-1 - 11) / 12 takes one year off and the next line makes m 11, December. Month 13
  // gives m = 12: one year more and m = 0, January.
  y += m >= 0 ? m / 12 : (m - 11) / 12;
  m = ((m % 12) + 12) % 12;
  DATE first = 0;
  if (!DateFromParts(static_cast<int>(y), static_cast<int>(m) + 1, 1, 0, 0, 0, &first)) Raise(5);
  // The day is added as a count to the first of the month, so it may run past either end of the
  // month: day 0 steps back one day from the first.
  return first + std::floor(day) - 1;
}

// A fraction of a day, with each part free to run over or be negative: 12, -30, 0 gives 41400 /
// 86400, which is 11:30.
double TimeSerial(double h, double m, double s) { return (h * 3600 + m * 60 + s) / 86400.0; }

// The interval letters of DateAdd and DateDiff.
enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };
// The letters are taken without case. "m" is months and "n" is minutes; "y" is the day of the year
// and "yyyy" the year. Anything else raises 5.
Interval IntervalOf(const Var& v) {
  const std::u16string s = Folded(Text(v));
  if (s == u"yyyy") return Interval::Year;
  if (s == u"q") return Interval::Quarter;
  if (s == u"m") return Interval::Month;
  if (s == u"y") return Interval::DayOfYear;
  if (s == u"d") return Interval::Day;
  if (s == u"w") return Interval::Weekday;
  if (s == u"ww") return Interval::Week;
  if (s == u"h") return Interval::Hour;
  if (s == u"n") return Interval::Minute;
  if (s == u"s") return Interval::Second;
  Raise(5);
}

// Moves by calendar months and keeps the time of day. A day the target month lacks becomes that
// month's last day, so 31 January plus one month is 28 or 29 February.
DATE AddMonths(DATE date, long long months) {
  DateParts p{};
  if (!DateToParts(date, &p)) Raise(5);
  // Zero-based month plus the count, carried into the year by the same rounding-down division as
  // in Serial. March less one month gives 3 - 1 - 1 = 1, February of the same year.
  long long m = p.month - 1 + months;
  long long y = p.year + (m >= 0 ? m / 12 : (m - 11) / 12);
  m = ((m % 12) + 12) % 12;
  // Lengths of the months, indexed by the zero-based month. Inside this function it hides the
  // weekday names, which are also called kDays.
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int last = kDays[m];
  // Only February (m == 1) changes. Years divisible by 100 are leap years only when 400 divides
  // them too: 2000 is one, 1900 is not.
  if (m == 1 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) last = 29;
  DATE out = 0;
  if (!DateFromParts(static_cast<int>(y), static_cast<int>(m) + 1, std::min(p.day, last), p.hour, p.minute, p.second, &out))
    Raise(5);
  return out;
}

// Days as a plain count, whatever side of 1899-12-30 a date lies, and back.
double Linear(DATE date) {
  // A DATE below zero keeps its time as a positive fraction behind the minus sign: -1.25 is 06:00
  // on the day numbered -1. As a running count that is -1 + 0.25 = -0.75, on which adding and
  // comparing work normally.
  const double whole = std::trunc(date);
  return whole + std::fabs(date - whole);
}
DATE Encode(double linear) {
  // Undoes Linear: -0.75 has the floor -1 and the fraction 0.25, which gives -1.25 again.
  // Arithmetic done straight on the negative DATE would move its time of day the wrong way.
  const double whole = std::floor(linear);
  const double fraction = linear - whole;
  return whole < 0 ? whole - fraction : whole + fraction;
}

Var Round(double value, int digits) {
  const double scale = std::pow(10.0, digits);
  double scaled = value * scale;
  // Decimal-looking halves round to even as the language does ("2.5" gives 2).
  const double nearest = std::round(scaled);
  // std::round alone would take 2.5 to 3. The tolerance of 1e-9 also sends here values that the
  // multiplication has left a hair away from a half.
  if (std::fabs(std::fabs(scaled - std::trunc(scaled)) - 0.5) < 1e-9) scaled = orvex::com::RoundHalfEven(scaled);
  else scaled = nearest;
  return Var::Double(scaled / scale);
}

// Keeps whole-number arguments whole: when the source is an Integer, Long, Boolean or Byte the
// result is an Int, otherwise a Double. Abs of -2147483648 is 2147483648, which is outside the
// range, so it becomes a Double too.
Var NumberLike(const Var& source, double value) {
  const VARIANT* p = orvex::com::Deref(&source);
  if (p && (p->vt == VT_I2 || p->vt == VT_I4 || p->vt == VT_BOOL || p->vt == VT_UI1)) {
    if (value >= -2147483648.0 && value <= 2147483647.0) return Var::Int(static_cast<int>(value));
  }
  return Var::Double(value);
}

// ---- the functions ----

Var FnLen(Interpreter&, Args& a) {
  // Counts UTF-16 units of the text form, so a number is measured by how it is written and a
  // character beyond U+FFFF counts as two.
  if (IsNull(a[0])) return Var::Null();
  return Var::Long(static_cast<LONG>(Text(a[0]).size()));
}
// Null is tested before the length is read, so a Null text answers Null whatever the length. A
// length beyond the end gives the whole text, since substr stops there.
Var FnLeft(Interpreter&, Args& a) {
  if (IsNull(a[0])) return Var::Null();
  const LONG n = ToLong(a[1]);
  if (n < 0) Raise(5);
  return Var::Str(Text(a[0]).substr(0, static_cast<std::size_t>(n)));
}
Var FnRight(Interpreter&, Args& a) {
  if (IsNull(a[0])) return Var::Null();
  const LONG n = ToLong(a[1]);
  if (n < 0) Raise(5);
  const std::u16string s = Text(a[0]);
  // The comparison comes before the subtraction, which is unsigned and would wrap round if n were
  // larger than the text.
  return Var::Str(static_cast<std::size_t>(n) >= s.size() ? s : s.substr(s.size() - static_cast<std::size_t>(n)));
}
Var FnMid(Interpreter&, Args& a) {
  if (IsNull(a[0])) return Var::Null();
  // Script positions count from 1 and substr from 0: Mid("abcde", 2, 3) becomes substr(1, 3),
  // "bcd".
  const LONG start = ToLong(a[1]);
  if (start < 1) Raise(5);
  const std::u16string s = Text(a[0]);
  // A start beyond the end is an empty answer and not an error. Without this return, substr would
  // throw for positions further out.
  if (static_cast<std::size_t>(start) > s.size()) return Var::Str(u"");
  std::size_t count = std::u16string::npos;
  if (Given(a, 2)) {
    const LONG n = ToLong(a[2]);
    if (n < 0) Raise(5);
    count = static_cast<std::size_t>(n);
  }
  return Var::Str(s.substr(static_cast<std::size_t>(start) - 1, count));
}
Var FnInStr(Interpreter&, Args& a) {
  // InStr([start,] text, find[, compare])
  std::size_t first = 0;
  LONG start = 1;
  // With three arguments the first is taken as the start, so a compare mode can be given only
  // together with a start.
  if (a.size() >= 3) {
    start = ToLong(a[0]);
    if (start < 1) Raise(5);
    first = 1;
  }
  if (IsNull(a[first]) || IsNull(a[first + 1])) return Var::Null();
  const std::u16string text = Text(a[first]), find = Text(a[first + 1]);
  // This comes before the test for an empty find, so an empty text answers 0 even when nothing is
  // searched for.
  if (static_cast<std::size_t>(start) > text.size()) return Var::Long(0);
  if (find.empty()) return Var::Long(start);
  // InStr(3, "abcabc", "b") searches from index 2, finds index 4 and answers 5, a position in the
  // whole text and not one counted from the start.
  const std::size_t at = FindText(text, find, static_cast<std::size_t>(start) - 1, TextCompare(a, first + 2));
  return Var::Long(at == std::u16string::npos ? 0 : static_cast<LONG>(at) + 1);
}
Var FnInStrRev(Interpreter&, Args& a) {
  // InStrRev(text, find[, start[, compare]])
  if (IsNull(a[0]) || IsNull(a[1])) return Var::Null();
  std::u16string text = Text(a[0]), find = Text(a[1]);
  // -1, also used when the argument is left out, means the end of the text; 0 and other negative
  // numbers raise 5.
  LONG start = Given(a, 2) ? ToLong(a[2]) : -1;
  if (start == 0 || start < -1) Raise(5);
  if (start == -1) start = static_cast<LONG>(text.size());
  if (find.empty()) return Var::Long(start);
  if (static_cast<std::size_t>(start) > text.size()) return Var::Long(0);
  if (TextCompare(a, 3)) {
    text = Folded(text);
    find = Folded(find);
  }
  // A find longer than the part searched cannot match, and returning here keeps the unsigned
  // subtraction below from wrapping.
  if (find.size() > static_cast<std::size_t>(start)) return Var::Long(0);
  // A match has to end at or before start, so the last allowed beginning is start less the length
  // of find. InStrRev("abcabc", "bc", 5) searches back from index 3, passes over the match that
  // ends at 6, finds index 1 and answers 2.
  const std::size_t at = text.rfind(find, static_cast<std::size_t>(start) - find.size());
  return Var::Long(at == std::u16string::npos ? 0 : static_cast<LONG>(at) + 1);
}
Var FnReplace(Interpreter&, Args& a) {
  // Replace(text, find, with[, start[, count[, compare]]]); the result begins at start.
  if (IsNull(a[0])) return Var::Null();
  const std::u16string text = Text(a[0]), find = Text(a[1]), with = Text(a[2]);
  const LONG start = Given(a, 3) ? ToLong(a[3]) : 1;
  // -1 replaces every match. It is never counted down, so the loop then ends only when no match is
  // left.
  LONG count = Given(a, 4) ? ToLong(a[4]) : -1;
  if (start < 1 || count < -1) Raise(5);
  const bool textMode = TextCompare(a, 5);
  if (static_cast<std::size_t>(start) > text.size()) return Var::Str(u"");
  // The text before start is dropped from the answer: Replace("aXbX", "X", "-", 3) works on "bX"
  // and gives "b-".
  std::u16string rest = text.substr(static_cast<std::size_t>(start) - 1);
  // An empty find must leave here: it would match at pos every time without moving on, and the
  // loop below would not end.
  if (find.empty() || count == 0) return Var::Str(rest);
  std::u16string out;
  std::size_t pos = 0;
  while (count != 0) {
    const std::size_t at = FindText(rest, find, pos, textMode);
    if (at == std::u16string::npos) break;
    AppendText(out, std::u16string_view(rest).substr(pos, at - pos));
    AppendText(out, with);
    // The search goes on behind the match in the source, so text put in is not searched again:
    // "aaa" with "aa" replaced by "a" gives "aa".
    pos = at + find.size();
    if (count > 0) --count;
  }
  // Adds what follows the last match, or the whole of rest when there was none.
  out.append(rest, pos, std::u16string::npos);
  return Var::Str(out);
}
Var FnUCase(Interpreter&, Args& a) {
  if (IsNull(a[0])) return Var::Null();
  std::u16string s = Text(a[0]);
  for (char16_t& c : s) c = Upper(c);
  return Var::Str(s);
}
Var FnLCase(Interpreter&, Args& a) {
  if (IsNull(a[0])) return Var::Null();
  return Var::Str(Folded(Text(a[0])));
}
// Takes off blanks (U+0020) only; tabs and line ends stay. Both loops keep begin <= end, so a text
// of nothing but blanks comes out empty.
Var Trimmed(Args& a, bool left, bool right) {
  if (IsNull(a[0])) return Var::Null();
  std::u16string s = Text(a[0]);
  std::size_t begin = 0, end = s.size();
  if (left)
    while (begin < end && s[begin] == u' ') ++begin;
  if (right)
    while (end > begin && s[end - 1] == u' ') --end;
  return Var::Str(s.substr(begin, end - begin));
}
Var FnTrim(Interpreter&, Args& a) { return Trimmed(a, true, true); }
Var FnLTrim(Interpreter&, Args& a) { return Trimmed(a, true, false); }
Var FnRTrim(Interpreter&, Args& a) { return Trimmed(a, false, true); }
// Made in place in the string that holds it, which the script memory bound counts.
Var Repeat(LONG count, char16_t c) {
  if (count < 0) Raise(5);
  // Up to this count the size in bytes, twice the count, still fits a signed 32-bit number. More
  // is answered as out of memory without trying.
  if (count > 0x3FFFFFFF) Raise(7);
  VARIANT text;
  text.vt = VT_BSTR;
  // With a null source SysAllocStringLen leaves the characters unset but writes the closing null,
  // so all count places have to be filled below.
  text.bstrVal = SysAllocStringLen(nullptr, static_cast<UINT>(count));
  if (!text.bstrVal) Raise(7);
  std::fill_n(text.bstrVal, count, c);
  return Var::Adopt(text);
}
Var FnSpace(Interpreter&, Args& a) { return Repeat(ToLong(a[0]), u' '); }
Var FnString(Interpreter&, Args& a) {
  if (IsNull(a[1])) return Var::Null();
  const VARIANT* p = orvex::com::Deref(&a[1]);
  char16_t c;
  // A string gives its first character, so "5" repeats the digit 5. Any other value is a character
  // code of which only the low byte counts: 321 & 0xFF is 65, "A". The code is used as a UTF-16
  // unit directly, without the code page that Chr goes through.
  if (p && p->vt == VT_BSTR) {
    const std::u16string s = Text(a[1]);
    if (s.empty()) Raise(5);
    c = s[0];
  } else {
    c = static_cast<char16_t>(ToLong(a[1]) & 0xFF);
  }
  return Repeat(ToLong(a[0]), c);
}
Var FnStrComp(Interpreter&, Args& a) {
  if (IsNull(a[0]) || IsNull(a[1])) return Var::Null();
  std::u16string x = Text(a[0]), y = Text(a[1]);
  if (TextCompare(a, 2)) x = Folded(x), y = Folded(y);
  // An exact comparison orders by UTF-16 unit, so "B" comes before "a" and gives -1; in text mode
  // the same pair gives 1.
  return Var::Int(x < y ? -1 : x > y ? 1 : 0);
}
// Null raises 94 here and in Split, unlike the text functions above, which hand Null on.
Var FnStrReverse(Interpreter&, Args& a) {
  if (IsNull(a[0])) Raise(94);
  std::u16string s = Text(a[0]);
  std::reverse(s.begin(), s.end());
  return Var::Str(s);
}
Var FnSplit(Interpreter&, Args& a) {
  // Split(text[, delimiter[, count[, compare]]])
  if (IsNull(a[0])) Raise(94);
  const std::u16string text = Text(a[0]);
  const std::u16string delimiter = Given(a, 1) ? Text(a[1]) : u" ";
  LONG count = Given(a, 2) ? ToLong(a[2]) : -1;
  if (count < -1) Raise(5);
  std::vector<Var> parts;
  // No text or a count of 0 gives an array without elements, not one holding an empty string.
  if (text.empty() || count == 0) return ArrayOf(parts);
  if (delimiter.empty()) return ArrayOf({Var::Str(text)});
  const bool textMode = TextCompare(a, 3);
  std::size_t pos = 0;
  // The loop stops one part short of count, and the last part takes all that is left: "a,b,c" with
  // a count of 2 gives "a" and "b,c". With a count of 1 it does not run, and the whole text is the
  // only part.
  while (count == -1 || static_cast<LONG>(parts.size()) < count - 1) {
    const std::size_t at = FindText(text, delimiter, pos, textMode);
    if (at == std::u16string::npos) break;
    parts.push_back(Var::Str(text.substr(pos, at - pos)));
    pos = at + delimiter.size();
  }
  // Runs even when the text ends in a delimiter; pos is then the text's length and the last part
  // is empty.
  parts.push_back(Var::Str(text.substr(pos)));
  return ArrayOf(parts);
}
Var FnJoin(Interpreter&, Args& a) {
  const VARIANT& array = ArrayArg(a[0]);
  const std::u16string delimiter = Given(a, 1) ? Text(a[1]) : u" ";
  // An array variable that has no dimensions yet joins to an empty text.
  if (!array.parray) return Var::Str(u"");
  if (array.parray->cDims != 1) Raise(5);
  // Goes by the number of elements from the start of the storage, so the array's lower bound plays
  // no part.
  const ULONG count = SafeArrayCount(array.parray);
  std::u16string out;
  for (ULONG i = 0; i < count; ++i) {
    if (i) AppendText(out, delimiter);
    AppendText(out, Text(Var(static_cast<VARIANT*>(array.parray->pvData)[i])));
  }
  return Var::Str(out);
}
// Accepts signed and unsigned forms of a 16-bit code, because AscW answers a signed one: -1 and
// 65535 give the same character.
Var FnChrW(Interpreter&, Args& a) {
  const LONG code = ToLong(a[0]);
  if (code < -32768 || code > 65535) Raise(5);
  return Var::Str(std::u16string(1, static_cast<char16_t>(code)));
}
Var FnChr(Interpreter& i, Args& a) {
  const LONG code = ToLong(a[0]);
  if (code < -32768 || code > 65535) Raise(5);
  // Below 0x80 the code is used as it stands; only higher codes are turned into bytes and sent
  // through the code page.
  if (code >= 0 && code < 0x80) return FnChrW(i, a);
  std::string bytes;
  // A code above 0xFF stands for two bytes, the high one first. Both 33440 and its signed form
  // -32096 are 0x82A0 and give the bytes 82 A0.
  const unsigned value = static_cast<unsigned>(code) & 0xFFFF;
  if (value > 0xFF) bytes += static_cast<char>(value >> 8);
  bytes += static_cast<char>(value & 0xFF);
  return Var::Str(orvex::CodePageToUtf16(bytes));
}
// The unit is answered as a signed 16-bit number, so characters from U+8000 up come out negative;
// ChrW takes them back.
Var FnAscW(Interpreter&, Args& a) {
  const std::u16string s = Text(a[0]);
  if (s.empty()) Raise(5);
  return Var::Int(static_cast<SHORT>(s[0]));
}
Var FnAsc(Interpreter& i, Args& a) {
  const std::u16string s = Text(a[0]);
  if (s.empty()) Raise(5);
  if (s[0] < 0x80) return FnAscW(i, a);
  // Only the first UTF-16 unit is converted, whatever follows it.
  const std::string bytes = orvex::Utf16ToCodePage(std::u16string_view(s.data(), 1));
  if (bytes.size() == 1) return Var::Int(static_cast<unsigned char>(bytes[0]));
  // Two bytes are joined with the first one on top and read as a signed 16-bit number, the reverse
  // of Chr: 82 A0 gives -32096.
  if (bytes.size() == 2)
    return Var::Int(static_cast<SHORT>((static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1])));
  // A conversion to no bytes or to more than two cannot be put into one code, and answers 63.
  return Var::Int(u'?');
}
Var FnHex(Interpreter&, Args& a) {
  if (IsNull(a[0])) return Var::Null();
  const LONG value = ToLong(a[0]);
  const VARIANT* p = orvex::com::Deref(&a[0]);
  char text[16];
  // A negative 16-bit value shows only its own four digits: -1 is FFFF as an Integer but FFFFFFFF
  // as a Long.
  if (p && (p->vt == VT_I2 || p->vt == VT_BOOL) && value < 0)
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(value) & 0xFFFF);
  else
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(value));
  return Var::Str(Widen(text));
}
Var FnOct(Interpreter&, Args& a) {
  if (IsNull(a[0])) return Var::Null();
  char text[16];
  std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(ToLong(a[0])));
  return Var::Str(Widen(text));
}

// ---- conversions ----
Var Converted(const Var& v, VARTYPE type) {
  // Shared by all the C... functions. The value is fetched with ValueOf first, and
  // VARIANT_NOVALUEPROP then keeps VariantChangeType from asking an object for its value itself.
  // Null has its own error, 94. A failed conversion, such as CInt(40000) overflowing, is passed on
  // by RaiseHresult.
  Var value = ValueOf(v);
  if (value.IsNull()) Raise(94);
  Var out;
  const HRESULT hr = VariantChangeType(&out, &value, VARIANT_NOVALUEPROP, type);
  if (FAILED(hr)) RaiseHresult(hr);
  return out;
}
Var FnCStr(Interpreter&, Args& a) { return Converted(a[0], VT_BSTR); }
Var FnCInt(Interpreter&, Args& a) { return Converted(a[0], VT_I2); }
Var FnCLng(Interpreter&, Args& a) { return Converted(a[0], VT_I4); }
Var FnCDbl(Interpreter&, Args& a) { return Converted(a[0], VT_R8); }
Var FnCSng(Interpreter&, Args& a) { return Converted(a[0], VT_R4); }
Var FnCBool(Interpreter&, Args& a) { return Converted(a[0], VT_BOOL); }
Var FnCByte(Interpreter&, Args& a) { return Converted(a[0], VT_UI1); }
Var FnCDate(Interpreter&, Args& a) { return Converted(a[0], VT_DATE); }

// ---- types ----
Var FnIsNumeric(Interpreter&, Args& a) { return Var::Bool(IsNumeric(a[0])); }
Var FnIsEmpty(Interpreter&, Args& a) {
  const VARIANT* p = orvex::com::Deref(&a[0]);
  return Var::Bool(p && p->vt == VT_EMPTY);
}
Var FnIsNull(Interpreter&, Args& a) { return Var::Bool(IsNull(a[0])); }
// Goes by the type alone, so a variable set to Nothing is an object as well.
Var FnIsObject(Interpreter&, Args& a) {
  const VARIANT* p = orvex::com::Deref(&a[0]);
  return Var::Bool(p && (p->vt == VT_DISPATCH || p->vt == VT_UNKNOWN));
}
Var FnIsArray(Interpreter&, Args& a) {
  const VARIANT* p = orvex::com::Deref(&a[0]);
  return Var::Bool(p && (p->vt & VT_ARRAY));
}
// A value already of type Date passes, and a string passes if it can be parsed. Numbers do not,
// although they can be converted to dates.
Var FnIsDate(Interpreter&, Args& a) {
  const VARIANT* p = orvex::com::Deref(&a[0]);
  if (!p) return Var::Bool(false);
  if (p->vt == VT_DATE) return Var::Bool(true);
  DATE date = 0;
  return Var::Bool(p->vt == VT_BSTR && orvex::com::ParseDate(orvex::com::BstrView(p->bstrVal), &date));
}
Var FnVarType(Interpreter&, Args& a) {
  const VARIANT* p = orvex::com::Deref(&a[0]);
  if (!p) return Var::Int(0);
  // Every array answers 8192 + 12 = 8204 (vbArray + vbVariant), whatever its element type. The
  // array bit is looked at first because it is combined with the element's type.
  if (p->vt & VT_ARRAY) return Var::Int(static_cast<int>(VT_ARRAY | VT_VARIANT));
  return Var::Int(p->vt == VT_UNKNOWN ? static_cast<int>(VT_DISPATCH) : static_cast<int>(p->vt));
}
Var FnTypeName(Interpreter&, Args& a) {
  const VARIANT* p = orvex::com::Deref(&a[0]);
  const VARTYPE t = p ? p->vt : static_cast<VARTYPE>(VT_EMPTY);
  // Has to come before the switch: the type of an array carries the element type as well and would
  // match none of the cases.
  if (t & VT_ARRAY) return Var::Str(u"Variant()");
  switch (t) {
    case VT_EMPTY: return Var::Str(u"Empty");
    case VT_NULL: return Var::Str(u"Null");
    case VT_I2: return Var::Str(u"Integer");
    case VT_I4: return Var::Str(u"Long");
    case VT_R4: return Var::Str(u"Single");
    case VT_R8: return Var::Str(u"Double");
    case VT_CY: return Var::Str(u"Currency");
    case VT_DATE: return Var::Str(u"Date");
    case VT_BSTR: return Var::Str(u"String");
    case VT_BOOL: return Var::Str(u"Boolean");
    case VT_UI1: return Var::Str(u"Byte");
    case VT_ERROR: return Var::Str(u"Error");
    case VT_DISPATCH:
    // p cannot be null here, because a missing variant was given the type Empty above. Objects are
    // told apart only as present or Nothing.
    case VT_UNKNOWN: return Var::Str(p->punkVal ? u"Object" : u"Nothing");
    default: return Var::Str(u"Unknown");
  }
}

// ---- arrays ----
Var FnArray(Interpreter&, Args& a) { return ArrayOf(a); }
Var Bound(Args& a, bool upper) {
  const VARIANT& array = ArrayArg(a[0]);
  const LONG dim = Given(a, 1) ? ToLong(a[1]) : 1;
  // An array without dimensions has no bounds to ask for and raises 9, like a dimension that does
  // not exist.
  if (!array.parray) Raise(9);
  LONG bound = 0;
  const HRESULT hr = upper ? SafeArrayGetUBound(array.parray, static_cast<UINT>(dim), &bound)
                           : SafeArrayGetLBound(array.parray, static_cast<UINT>(dim), &bound);
  // Dimensions count from 1. A negative one turns into a very large UINT in the call above, and
  // this test gives it the same error 9.
  if (dim < 1 || FAILED(hr)) Raise(9);
  return Var::Long(bound);
}
Var FnUBound(Interpreter&, Args& a) { return Bound(a, true); }
Var FnLBound(Interpreter&, Args& a) { return Bound(a, false); }

// ---- numbers ----
Var FnAbs(Interpreter&, Args& a) {
  if (IsNull(a[0])) return Var::Null();
  return NumberLike(a[0], std::fabs(ToDouble(a[0])));
}
// Rounds down, while Fix cuts towards zero: for -2.5 this gives -3 and Fix gives -2.
Var FnInt(Interpreter&, Args& a) {
  if (IsNull(a[0])) return Var::Null();
  return NumberLike(a[0], std::floor(ToDouble(a[0])));
}
Var FnFix(Interpreter&, Args& a) {
  if (IsNull(a[0])) return Var::Null();
  return NumberLike(a[0], std::trunc(ToDouble(a[0])));
}
Var FnRound(Interpreter&, Args& a) {
  if (IsNull(a[0])) return Var::Null();
  const LONG digits = Given(a, 1) ? ToLong(a[1]) : 0;
  if (digits < 0 || digits > 15) Raise(5);
  Var r = Round(ToDouble(a[0]), digits);
  // Without digits an Integer or Long argument gets a whole-number type back. Reading dblVal
  // relies on Round answering a Double.
  return digits == 0 ? NumberLike(a[0], r.dblVal) : r;
}
Var FnSqr(Interpreter&, Args& a) {
  const double x = ToDouble(a[0]);
  if (x < 0) Raise(5);
  return Var::Double(std::sqrt(x));
}
Var FnSgn(Interpreter&, Args& a) {
  const double x = ToDouble(a[0]);
  return Var::Int(x > 0 ? 1 : x < 0 ? -1 : 0);
}
Var FnExp(Interpreter&, Args& a) {
  const double r = std::exp(ToDouble(a[0]));
  // A result too large for a Double, as for Exp(710), raises overflow and does not hand infinity
  // to the script.
  if (!std::isfinite(r)) Raise(6);
  return Var::Double(r);
}
Var FnLog(Interpreter&, Args& a) {
  const double x = ToDouble(a[0]);
  if (x <= 0) Raise(5);
  return Var::Double(std::log(x));
}
Var FnSin(Interpreter&, Args& a) { return Var::Double(std::sin(ToDouble(a[0]))); }
Var FnCos(Interpreter&, Args& a) { return Var::Double(std::cos(ToDouble(a[0]))); }
Var FnTan(Interpreter&, Args& a) { return Var::Double(std::tan(ToDouble(a[0]))); }
Var FnAtn(Interpreter&, Args& a) { return Var::Double(std::atan(ToDouble(a[0]))); }
Var FnRnd(Interpreter& i, Args& a) {
  Var r;
  r.vt = VT_R4;
  // NextRandom is also told whether an argument was given, because the 1 put in its place could
  // equally have come from the script.
  r.fltVal = static_cast<float>(i.NextRandom(Given(a, 0) ? ToDouble(a[0]) : 1, Given(a, 0)));
  return r;
}
// Formats the value without its sign, then drops the zero, groups the digits and adds the sign, in
// that order, so that each step sees only what it expects.
Var FnFormatNumber(Interpreter&, Args& a) {
  // FormatNumber(value[, decimals[, leadingZero[, parentheses[, grouping]]]])
  if (IsNull(a[0])) Raise(94);
  const double value = ToDouble(a[0]);
  LONG decimals = Given(a, 1) ? ToLong(a[1]) : -1;
  // -1 stands for the default of two decimals, the same as leaving the argument out.
  if (decimals == -1) decimals = 2;
  if (decimals < 0 || decimals > 30) Raise(5);
  // For the three switches -2 (vbUseDefault) means the same as leaving the argument out; otherwise
  // any number but 0 is yes.
  auto tristate = [&](std::size_t i, bool fallback) { return Given(a, i) && ToLong(a[i]) != -2 ? ToLong(a[i]) != 0 : fallback; };
  const bool leadingZero = tristate(2, true), parentheses = tristate(3, false), grouping = tristate(4, true);
  char format[16];
  // Writes the format itself: with two decimals the doubled percent sign leaves "%.2f".
  std::snprintf(format, sizeof format, "%%.%df", static_cast<int>(decimals));
  std::u16string text = Format(format, std::fabs(value));
  // "0.50" becomes ".50". A lone "0" stays, so the text is never emptied.
  if (!leadingZero && text.size() > 1 && text[0] == u'0' && text[1] == u'.') text.erase(0, 1);
  if (grouping) text = Group(text);
  // A value that rounds to zero loses its sign: -0.001 with two decimals is "0.00". Otherwise
  // -1234.5 gives "-1,234.50", or "(1,234.50)" with parentheses.
  const bool negative = value < 0 && text.find_first_not_of(u"0.,") != std::u16string::npos;
  if (negative) text = parentheses ? u"(" + text + u")" : u"-" + text;
  return Var::Str(text);
}
Var FnRGB(Interpreter&, Args& a) {
  // Red lies in the lowest byte and blue in the third, as in the colour constants below. Parts are
  // limited to 0 to 255, so RGB(0, 0, 300) equals vbBlue, 0xFF0000.
  auto part = [&](int i) { return std::clamp(ToLong(a[i]), 0, 255); };
  return Var::Long(part(0) | (part(1) << 8) | (part(2) << 16));
}

// ---- dates ----
Var FnNow(Interpreter&, Args&) { return Var::Date(Now()); }
Var FnDate(Interpreter&, Args&) { return Var::Date(std::floor(Now())); }
Var FnTime(Interpreter&, Args&) {
  const DATE now = Now();
  return Var::Date(now - std::floor(now));
}
// Seconds since local midnight. Clock time and milliseconds come from one reading, so they belong
// to the same second. Late in the day a Single can only hold steps of 1/128 second, so the
// milliseconds are not exact.
Var FnTimer(Interpreter&, Args&) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  Var r;
  r.vt = VT_R4;
  r.fltVal = static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + ms / 1000.0);
  return r;
}
// The pointer to member picks which part is answered, so the six functions below share the Null
// test and the error for a bad date.
Var DatePart(Args& a, int DateParts::*field) {
  if (IsNull(a[0])) return Var::Null();
  return Var::Int(PartsOf(a[0]).*field);
}
Var FnYear(Interpreter&, Args& a) { return DatePart(a, &DateParts::year); }
Var FnMonth(Interpreter&, Args& a) { return DatePart(a, &DateParts::month); }
Var FnDay(Interpreter&, Args& a) { return DatePart(a, &DateParts::day); }
Var FnHour(Interpreter&, Args& a) { return DatePart(a, &DateParts::hour); }
Var FnMinute(Interpreter&, Args& a) { return DatePart(a, &DateParts::minute); }
Var FnSecond(Interpreter&, Args& a) { return DatePart(a, &DateParts::second); }
Var FnWeekday(Interpreter&, Args& a) {
  if (IsNull(a[0])) return Var::Null();
  LONG first = Given(a, 1) ? ToLong(a[1]) : 1;
  // 0 (vbUseSystemDayOfWeek) is taken as Sunday.
  if (first == 0) first = 1;
  if (first < 1 || first > 7) Raise(5);
  // Weekday parts run from 1 for Sunday. With Monday (2) as first day, Monday gives (2 - 2 + 7) %
  // 7 + 1 = 1 and Sunday (1 - 2 + 7) % 7 + 1 = 7. Adding 7 keeps the left side of % from being
  // negative.
  return Var::Int((PartsOf(a[0]).weekday - first + 7) % 7 + 1);
}
Var FnDateSerial(Interpreter&, Args& a) { return Var::Date(Serial(ToDouble(a[0]), ToDouble(a[1]), ToDouble(a[2]))); }
Var FnTimeSerial(Interpreter&, Args& a) { return Var::Date(TimeSerial(ToDouble(a[0]), ToDouble(a[1]), ToDouble(a[2]))); }
// Cuts the time off with trunc: for -1.25 the day is -1, where floor would give the day before.
Var FnDateValue(Interpreter&, Args& a) { return Var::Date(std::trunc(ToDate(a[0]))); }
Var FnTimeValue(Interpreter&, Args& a) {
  const DATE d = ToDate(a[0]);
  // Below zero the time is still a positive fraction, so the sign is dropped: -1.25 is the time
  // 0.25, 06:00.
  return Var::Date(std::fabs(d - std::trunc(d)));
}
Var FnDateAdd(Interpreter&, Args& a) {
  const Interval interval = IntervalOf(a[0]);
  // Only whole intervals are added; a count of 1.9 adds 1.
  const double count = std::trunc(ToDouble(a[1]));
  const DATE date = ToDate(a[2]);
  const double linear = Linear(date);
  switch (interval) {
    // Years and quarters go through months, so 29 February plus one year becomes 28 February.
    case Interval::Year: return Var::Date(AddMonths(date, static_cast<long long>(count) * 12));
    case Interval::Quarter: return Var::Date(AddMonths(date, static_cast<long long>(count) * 3));
    case Interval::Month: return Var::Date(AddMonths(date, static_cast<long long>(count)));
    case Interval::DayOfYear:
    case Interval::Day:
    // "y", "d" and "w" all add plain days. These and the smaller units work on the linear count,
    // so they are right on both sides of day zero.
    case Interval::Weekday: return Var::Date(Encode(linear + count));
    case Interval::Week: return Var::Date(Encode(linear + count * 7));
    case Interval::Hour: return Var::Date(Encode(linear + count / 24));
    case Interval::Minute: return Var::Date(Encode(linear + count / 1440));
    case Interval::Second: return Var::Date(Encode(linear + count / 86400));
  }
  Raise(5);
}
// Mostly counts boundaries crossed and not time elapsed, so 31 December to 1 January is one year.
// The answer is negative when the second date is the earlier one.
Var FnDateDiff(Interpreter&, Args& a) {
  const Interval interval = IntervalOf(a[0]);
  const DATE d1 = ToDate(a[1]), d2 = ToDate(a[2]);
  DateParts p1{}, p2{};
  if (!DateToParts(d1, &p1) || !DateToParts(d2, &p2)) Raise(5);
  const double days1 = std::floor(Linear(d1)), days2 = std::floor(Linear(d2));
  // Hours and minutes are not exact as fractions of a day; without rounding to whole seconds, a
  // time on the hour could fall just below it and be counted in the hour before.
  const double seconds1 = std::round(Linear(d1) * 86400), seconds2 = std::round(Linear(d2) * 86400);
  switch (interval) {
    case Interval::Year: return Var::Long(p2.year - p1.year);
    // Zero-based quarters by integer division: November to the next February is 4 + 0 - 3 = 1.
    case Interval::Quarter: return Var::Long((p2.year - p1.year) * 4 + (p2.month - 1) / 3 - (p1.month - 1) / 3);
    case Interval::Month: return Var::Long((p2.year - p1.year) * 12 + p2.month - p1.month);
    case Interval::DayOfYear:
    case Interval::Day: return Var::Long(static_cast<LONG>(days2 - days1));
    // Whole spans of seven days, cut towards zero: 10 days give 1 and -10 days give -1. This
    // differs from "ww", which counts calendar weeks.
    case Interval::Weekday: return Var::Long(static_cast<LONG>(std::trunc((days2 - days1) / 7)));
    // Each date is moved back to the Sunday of its week, so the difference is a multiple of 7.
    // From a Saturday to the next day it is 7, one week.
    case Interval::Week: {
      // Sundays crossed
      const double sunday1 = days1 - (p1.weekday - 1), sunday2 = days2 - (p2.weekday - 1);
      return Var::Long(static_cast<LONG>((sunday2 - sunday1) / 7));
    }
    // Each time is reduced to its hour before subtracting, so 10:59 to 11:01 is one hour.
    case Interval::Hour: return Var::Long(static_cast<LONG>(std::floor(seconds2 / 3600) - std::floor(seconds1 / 3600)));
    case Interval::Minute: return Var::Long(static_cast<LONG>(std::floor(seconds2 / 60) - std::floor(seconds1 / 60)));
    // A Double, because a span of some 68 years already has more seconds than a Long can hold.
    case Interval::Second: return Var::Double(seconds2 - seconds1);
  }
  Raise(5);
}
Var FnDatePart(Interpreter&, Args& a) {
  const Interval interval = IntervalOf(a[0]);
  const DateParts p = PartsOf(a[1]);
  DATE jan1 = 0;
  DateFromParts(p.year, 1, 1, 0, 0, 0, &jan1);
  // 1 January is day 1. The linear count is needed so that a time of day on a date below zero does
  // not shift the day.
  const int dayOfYear = static_cast<int>(std::floor(Linear(ToDate(a[1]))) - jan1) + 1;
  switch (interval) {
    case Interval::Year: return Var::Int(p.year);
    case Interval::Quarter: return Var::Int((p.month - 1) / 3 + 1);
    case Interval::Month: return Var::Int(p.month);
    case Interval::DayOfYear: return Var::Int(dayOfYear);
    case Interval::Day: return Var::Int(p.day);
    case Interval::Weekday: return Var::Int(p.weekday);
    case Interval::Week: {
      DateParts first{};
      DateToParts(jan1, &first);
      // Week 1 holds 1 January and each later week begins on a Sunday. If 1 January is a Wednesday
      // (4), Saturday the 4th gives (4 + 4 - 2) / 7 + 1 = 1 and Sunday the 5th gives 7 / 7 + 1 =
      // 2.
      return Var::Int((dayOfYear + first.weekday - 2) / 7 + 1);
    }
    case Interval::Hour: return Var::Int(p.hour);
    case Interval::Minute: return Var::Int(p.minute);
    case Interval::Second: return Var::Int(p.second);
  }
  Raise(5);
}
// Month and day names are English whatever the locale. FormatDateTime uses both tables too.
const char* const kMonths[] = {"January", "February", "March", "April", "May", "June",
                               "July", "August", "September", "October", "November", "December"};
// Sunday is at 0, so a weekday part has to be lowered by 1 before it is used as an index.
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
Var FnMonthName(Interpreter&, Args& a) {
  const LONG m = ToLong(a[0]);
  if (m < 1 || m > 12) Raise(5);
  std::u16string name = Widen(kMonths[m - 1]);
  // The short form is the first three letters; no name is shorter than that, so resize only ever
  // cuts.
  if (Given(a, 1) && ToBool(a[1])) name.resize(3);
  return Var::Str(name);
}
Var FnWeekdayName(Interpreter&, Args& a) {
  const LONG d = ToLong(a[0]);
  LONG first = Given(a, 2) ? ToLong(a[2]) : 1;
  if (first == 0) first = 1;
  if (d < 1 || d > 7 || first < 1 || first > 7) Raise(5);
  // Day 1 is whichever day `first` names: with Monday (2), day 1 gives (0 + 1) % 7 = 1, Monday,
  // and day 7 gives (6 + 1) % 7 = 0, Sunday.
  std::u16string name = Widen(kDays[(d - 1 + first - 1) % 7]);
  if (Given(a, 1) && ToBool(a[1])) name.resize(3);
  return Var::Str(name);
}
Var FnFormatDateTime(Interpreter&, Args& a) {
  if (IsNull(a[0])) Raise(94);
  const DATE date = ToDate(a[0]);
  const LONG format = Given(a, 1) ? ToLong(a[1]) : 0;
  DateParts p{};
  if (!DateToParts(date, &p)) Raise(5);
  char text[64];
  // The numbers match vbGeneralDate to vbShortTime. Only 0 is left to FormatDate; the others have
  // fixed layouts that do not follow the locale.
  switch (format) {
    case 0: return Var::Str(orvex::com::FormatDate(date));
    case 1:
      std::snprintf(text, sizeof text, "%s, %s %d, %04d", kDays[p.weekday - 1], kMonths[p.month - 1], p.day, p.year);
      break;
    case 2: std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.year, p.month, p.day); break;
    case 3: std::snprintf(text, sizeof text, "%02d:%02d:%02d", p.hour, p.minute, p.second); break;
    case 4: std::snprintf(text, sizeof text, "%02d:%02d", p.hour, p.minute); break;
    default: Raise(5);
  }
  return Var::Str(Widen(text));
}

// ---- the host ----
Var FnMsgBox(Interpreter& i, Args& a) {
  // A Null prompt shows an empty box and raises no error.
  const std::u16string prompt = IsNull(a[0]) ? std::u16string() : Text(a[0]);
  const LONG buttons = Given(a, 1) ? ToLong(a[1]) : 0;
  const std::u16string title = Given(a, 2) ? Text(a[2]) : u"VBScript";
  HWND owner = i.Engine().SiteWindow();
  int pressed;
  {
    // MessageBox waits for the user, and the CHostCall lasts just as long: its block closes before
    // the answer is made. The number answered is the button's, as in vbOK to vbNo.
    CScriptEngineBase::CHostCall call(i.Engine());
    pressed = MessageBox(owner, CString(prompt), CString(title), static_cast<UINT>(buttons));
  }
  return Var::Int(pressed);
}
Var FnCreateObject(Interpreter& i, Args& a) {
  const std::u16string progId = Text(a[0]);
  CLSID clsid{};
  IDispatch* object = nullptr;
  HRESULT hr;
  {
    // The block closes before the result is looked at, so the CHostCall is over when an error is
    // raised.
    CScriptEngineBase::CHostCall call(i.Engine());
    hr = CLSIDFromProgID(progId.c_str(), &clsid);
    if (SUCCEEDED(hr)) hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC, IID_IDispatch, reinterpret_cast<void**>(&object));
  }
  // An unknown name, a failed creation and a success without an object all give the script the
  // same error, 429, with the name asked for.
  if (FAILED(hr) || !object) Raise(429, progId);
  Var v;
  v.vt = VT_DISPATCH;
  // The reference that CoCreateInstance handed out goes straight into the Var, so there is neither
  // an AddRef nor a Release here.
  v.pdispVal = object;
  return v;
}
Var FnScriptEngine(Interpreter&, Args&) { return Var::Str(u"VBScript"); }
// Err is a function without arguments, which is how the bare name leads to the interpreter's own
// error object.
Var FnErr(Interpreter& i, Args&) { return Var::Object(&i.Err()); }

// Stands for "no practical limit" in the row of Array.
constexpr int kMany = 1 << 20;

// Each row gives the name, the fewest and the most arguments, and the function. Names must be in
// lower case, since look-ups use the folded name. A function may index without asking only up to
// its minimum, so lowering one means adding a Given test.
const Builtin kBuiltins[] = {
    {"len", 1, 1, FnLen}, {"left", 2, 2, FnLeft}, {"right", 2, 2, FnRight}, {"mid", 2, 3, FnMid},
    {"instr", 2, 4, FnInStr}, {"instrrev", 2, 4, FnInStrRev}, {"replace", 3, 6, FnReplace},
    {"ucase", 1, 1, FnUCase}, {"lcase", 1, 1, FnLCase}, {"trim", 1, 1, FnTrim}, {"ltrim", 1, 1, FnLTrim},
    {"rtrim", 1, 1, FnRTrim}, {"space", 1, 1, FnSpace}, {"string", 2, 2, FnString}, {"strcomp", 2, 3, FnStrComp},
    {"strreverse", 1, 1, FnStrReverse}, {"split", 1, 4, FnSplit}, {"join", 1, 2, FnJoin}, {"chr", 1, 1, FnChr},
    {"chrw", 1, 1, FnChrW}, {"asc", 1, 1, FnAsc}, {"ascw", 1, 1, FnAscW}, {"hex", 1, 1, FnHex}, {"oct", 1, 1, FnOct},
    {"cstr", 1, 1, FnCStr}, {"cint", 1, 1, FnCInt}, {"clng", 1, 1, FnCLng}, {"cdbl", 1, 1, FnCDbl},
    {"csng", 1, 1, FnCSng}, {"cbool", 1, 1, FnCBool}, {"cbyte", 1, 1, FnCByte}, {"cdate", 1, 1, FnCDate},
    {"ccur", 1, 1, FnCDbl}, {"isnumeric", 1, 1, FnIsNumeric}, {"isempty", 1, 1, FnIsEmpty}, {"isnull", 1, 1, FnIsNull},
    {"isobject", 1, 1, FnIsObject}, {"isarray", 1, 1, FnIsArray}, {"isdate", 1, 1, FnIsDate},
    {"vartype", 1, 1, FnVarType}, {"typename", 1, 1, FnTypeName}, {"array", 0, kMany, FnArray},
    {"ubound", 1, 2, FnUBound}, {"lbound", 1, 2, FnLBound}, {"abs", 1, 1, FnAbs}, {"int", 1, 1, FnInt},
    {"fix", 1, 1, FnFix}, {"round", 1, 2, FnRound}, {"sqr", 1, 1, FnSqr}, {"sgn", 1, 1, FnSgn}, {"exp", 1, 1, FnExp},
    {"log", 1, 1, FnLog}, {"sin", 1, 1, FnSin}, {"cos", 1, 1, FnCos}, {"tan", 1, 1, FnTan}, {"atn", 1, 1, FnAtn},
    {"rnd", 0, 1, FnRnd}, {"formatnumber", 1, 5, FnFormatNumber}, {"rgb", 3, 3, FnRGB}, {"now", 0, 0, FnNow},
    {"date", 0, 0, FnDate}, {"time", 0, 0, FnTime}, {"timer", 0, 0, FnTimer}, {"year", 1, 1, FnYear},
    {"month", 1, 1, FnMonth}, {"day", 1, 1, FnDay}, {"hour", 1, 1, FnHour}, {"minute", 1, 1, FnMinute},
    {"second", 1, 1, FnSecond}, {"weekday", 1, 2, FnWeekday}, {"dateserial", 3, 3, FnDateSerial},
    {"timeserial", 3, 3, FnTimeSerial}, {"datevalue", 1, 1, FnDateValue}, {"timevalue", 1, 1, FnTimeValue},
    {"dateadd", 3, 3, FnDateAdd}, {"datediff", 3, 5, FnDateDiff}, {"datepart", 2, 4, FnDatePart},
    {"monthname", 1, 2, FnMonthName}, {"weekdayname", 1, 3, FnWeekdayName}, {"formatdatetime", 1, 2, FnFormatDateTime},
    {"msgbox", 1, 5, FnMsgBox}, {"createobject", 1, 2, FnCreateObject}, {"scriptengine", 0, 0, FnScriptEngine},
    {"err", 0, 0, FnErr},
};

// A row uses either number or text, as kind says. Text with a null pointer stands for a single
// null character, which a C string could not show.
struct ConstantEntry {
  const char* name;
  enum { Number, Text } kind;
  long number;
  const char* text;
};

// Names are in lower case for the look-up, and a row's place is its index in ConstantValues. The
// value of vbObjectError has 2^32 taken off, giving -2147221504, so that it fits a signed 32-bit
// number.
const ConstantEntry kConstants[] = {
    {"vbcrlf", ConstantEntry::Text, 0, "\r\n"}, {"vbnewline", ConstantEntry::Text, 0, "\r\n"},
    {"vbcr", ConstantEntry::Text, 0, "\r"}, {"vblf", ConstantEntry::Text, 0, "\n"}, {"vbtab", ConstantEntry::Text, 0, "\t"},
    {"vbformfeed", ConstantEntry::Text, 0, "\f"}, {"vbverticaltab", ConstantEntry::Text, 0, "\v"},
    {"vbnullstring", ConstantEntry::Text, 0, ""}, {"vbnullchar", ConstantEntry::Text, 0, nullptr},
    {"vbtrue", ConstantEntry::Number, -1, nullptr}, {"vbfalse", ConstantEntry::Number, 0, nullptr},
    {"vbusedefault", ConstantEntry::Number, -2, nullptr}, {"vbbinarycompare", ConstantEntry::Number, 0, nullptr},
    {"vbtextcompare", ConstantEntry::Number, 1, nullptr}, {"vbokonly", ConstantEntry::Number, 0, nullptr},
    {"vbokcancel", ConstantEntry::Number, 1, nullptr}, {"vbabortretryignore", ConstantEntry::Number, 2, nullptr},
    {"vbyesnocancel", ConstantEntry::Number, 3, nullptr}, {"vbyesno", ConstantEntry::Number, 4, nullptr},
    {"vbretrycancel", ConstantEntry::Number, 5, nullptr}, {"vbcritical", ConstantEntry::Number, 16, nullptr},
    {"vbquestion", ConstantEntry::Number, 32, nullptr}, {"vbexclamation", ConstantEntry::Number, 48, nullptr},
    {"vbinformation", ConstantEntry::Number, 64, nullptr}, {"vbdefaultbutton1", ConstantEntry::Number, 0, nullptr},
    {"vbdefaultbutton2", ConstantEntry::Number, 256, nullptr}, {"vbdefaultbutton3", ConstantEntry::Number, 512, nullptr},
    {"vbok", ConstantEntry::Number, 1, nullptr}, {"vbcancel", ConstantEntry::Number, 2, nullptr},
    {"vbabort", ConstantEntry::Number, 3, nullptr}, {"vbretry", ConstantEntry::Number, 4, nullptr},
    {"vbignore", ConstantEntry::Number, 5, nullptr}, {"vbyes", ConstantEntry::Number, 6, nullptr},
    {"vbno", ConstantEntry::Number, 7, nullptr}, {"vbsunday", ConstantEntry::Number, 1, nullptr},
    {"vbmonday", ConstantEntry::Number, 2, nullptr}, {"vbtuesday", ConstantEntry::Number, 3, nullptr},
    {"vbwednesday", ConstantEntry::Number, 4, nullptr}, {"vbthursday", ConstantEntry::Number, 5, nullptr},
    {"vbfriday", ConstantEntry::Number, 6, nullptr}, {"vbsaturday", ConstantEntry::Number, 7, nullptr},
    {"vbusesystemdayofweek", ConstantEntry::Number, 0, nullptr}, {"vbgeneraldate", ConstantEntry::Number, 0, nullptr},
    {"vblongdate", ConstantEntry::Number, 1, nullptr}, {"vbshortdate", ConstantEntry::Number, 2, nullptr},
    {"vblongtime", ConstantEntry::Number, 3, nullptr}, {"vbshorttime", ConstantEntry::Number, 4, nullptr},
    {"vbempty", ConstantEntry::Number, 0, nullptr}, {"vbnull", ConstantEntry::Number, 1, nullptr},
    {"vbinteger", ConstantEntry::Number, 2, nullptr}, {"vblong", ConstantEntry::Number, 3, nullptr},
    {"vbsingle", ConstantEntry::Number, 4, nullptr}, {"vbdouble", ConstantEntry::Number, 5, nullptr},
    {"vbcurrency", ConstantEntry::Number, 6, nullptr}, {"vbdate", ConstantEntry::Number, 7, nullptr},
    {"vbstring", ConstantEntry::Number, 8, nullptr}, {"vbobject", ConstantEntry::Number, 9, nullptr},
    {"vberror", ConstantEntry::Number, 10, nullptr}, {"vbboolean", ConstantEntry::Number, 11, nullptr},
    {"vbvariant", ConstantEntry::Number, 12, nullptr}, {"vbdataobject", ConstantEntry::Number, 13, nullptr},
    {"vbbyte", ConstantEntry::Number, 17, nullptr}, {"vbarray", ConstantEntry::Number, 8192, nullptr},
    {"vbblack", ConstantEntry::Number, 0x000000, nullptr}, {"vbred", ConstantEntry::Number, 0x0000FF, nullptr},
    {"vbgreen", ConstantEntry::Number, 0x00FF00, nullptr}, {"vbyellow", ConstantEntry::Number, 0x00FFFF, nullptr},
    {"vbblue", ConstantEntry::Number, 0xFF0000, nullptr}, {"vbmagenta", ConstantEntry::Number, 0xFF00FF, nullptr},
    {"vbcyan", ConstantEntry::Number, 0xFFFF00, nullptr}, {"vbwhite", ConstantEntry::Number, 0xFFFFFF, nullptr},
    {"vbobjecterror", ConstantEntry::Number, static_cast<long>(0x80040000u - 0x100000000ll), nullptr},
};

// Maps each name to its row number. If a name occurs twice, emplace keeps the first row and the
// later one cannot be reached.
template <class Entry>
std::unordered_map<std::u16string, int> IndexOf(const Entry* entries, std::size_t count) {
  std::unordered_map<std::u16string, int> index;
  for (std::size_t i = 0; i < count; ++i) index.emplace(Widen(entries[i].name), static_cast<int>(i));
  return index;
}

// Built once, at the first call, with one value per row in the order of kConstants; leaving a row
// out would shift every index behind it. The values last as long as the program, so references to
// them stay good.
const std::vector<Var>& ConstantValues() {
  static const std::vector<Var> values = [] {
    std::vector<Var> out;
    for (const ConstantEntry& c : kConstants) {
      if (c.kind == ConstantEntry::Number) out.push_back(Var::Int(static_cast<int>(c.number)));
      else if (c.text) out.push_back(Var::Str(Widen(c.text)));
      else out.push_back(Var::Str(std::u16string(1, u'\0')));
    }
    return out;
  }();
  return values;
}

}  // namespace

// The name must already be in lower case, as nothing is folded here. -1 means there is no such
// function, and must not be passed on to BuiltinAt.
int FindBuiltin(std::u16string_view folded) {
  static const auto index = IndexOf(kBuiltins, std::size(kBuiltins));
  auto found = index.find(std::u16string(folded));
  return found == index.end() ? -1 : found->second;
}

// The index is not checked; it has to be one that FindBuiltin gave.
const Builtin& BuiltinAt(int index) { return kBuiltins[index]; }

// Same contract as FindBuiltin, but its indexes belong to the table of constants and mean
// something else in the table of functions.
int FindBuiltinConstant(std::u16string_view folded) {
  static const auto index = IndexOf(kConstants, std::size(kConstants));
  auto found = index.find(std::u16string(folded));
  return found == index.end() ? -1 : found->second;
}

// Takes only an index from FindBuiltinConstant, unchecked. The reference is to the one shared
// value, not to a copy.
const Var& BuiltinConstantAt(int index) { return ConstantValues()[index]; }

}  // namespace vbs
