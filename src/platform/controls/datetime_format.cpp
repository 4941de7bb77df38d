// Display formats of the date-time picker: the letters, the text of each field, and what arrows
// and digits do to a field.
#include <algorithm>
#include <cstdio>

#include "datetime_private.h"

namespace orvex::controls {

namespace {

// `longest` limits the letter count a field keeps, not how many letters of a run are consumed.
struct Letter {
  char letter;
  int longest;
  DateField::Kind kind;
};

constexpr Letter kLetters[] = {
    {'y', 4, DateField::Year},   {'M', 4, DateField::Month},  {'d', 4, DateField::Day},
    {'h', 2, DateField::Hour12}, {'H', 2, DateField::Hour24}, {'m', 2, DateField::Minute},
    {'s', 2, DateField::Second}, {'t', 2, DateField::AmPm},
};

const Letter* LetterOf(char c) {
  for (const Letter& l : kLetters)
    if (l.letter == c) return &l;
  return nullptr;
}

// Pads with zeros but never cuts: 5 in width 2 gives "05", and 12 in width 1 stays "12".
std::string Digits(int value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof(buffer), "%0*d", width, value);
  return buffer;
}

// The remainder of a negative number is negative in C++, hence the added span: 0 in 1..12 gives 1
// + (-1 + 12) % 12 = 12, and 13 gives 1.
int Wrap(int value, int min, int max) {
  int span = max - min + 1;
  return min + ((value - min) % span + span) % span;
}

void AppendLiteral(std::vector<DateField>& fields, const std::string& text) {
  if (text.empty()) return;
  if (!fields.empty() && fields.back().kind == DateField::Literal) {
    fields.back().literal += text;
    return;
  }
  // The kind is not set here, so a new DateField must start out as Literal for the merging above
  // to work.
  DateField f;
  f.literal = text;
  fields.push_back(f);
}

}  // namespace

std::vector<DateField> ParseDateFormat(const std::string& format) {
  std::vector<DateField> fields;
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    // Tested before the opening quote, or the pair would be read as an empty quoted text and
    // vanish.
    if (c == '\'' && i + 1 < format.size() && format[i + 1] == '\'') {
      AppendLiteral(fields, "'");  // two quotes stand for one
      i += 2;
      continue;
    }
    if (c == '\'') {
      // Quoted text, in which two quotes also stand for one.
      std::string text;
      ++i;
      // A quote that is never closed takes the rest of the format as literal text.
      while (i < format.size()) {
        if (format[i] == '\'') {
          if (i + 1 < format.size() && format[i + 1] == '\'') {
            text += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        text += format[i++];
      }
      AppendLiteral(fields, text);
      continue;
    }
    // Case matters: M is the month and m the minute. Characters outside the table stand for
    // themselves.
    const Letter* letter = LetterOf(c);
    if (!letter) {
      AppendLiteral(fields, std::string(1, c));
      ++i;
      continue;
    }
    size_t run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    DateField f;
    f.kind = letter->kind;
    // The whole run is consumed even when the count is limited, so "yyyyyy" gives one year field
    // of 4 letters and not two fields.
    f.letters = std::min<int>(static_cast<int>(run), letter->longest);
    // Three or four letters show the weekday's name, a kind of its own because it takes no digits
    // and steps differently.
    if (f.kind == DateField::Day && f.letters >= 3) f.kind = DateField::DayName;
    fields.push_back(f);
    i += run;
  }
  return fields;
}

std::string FieldText(const DateField& f, const SYSTEMTIME& st) {
  switch (f.kind) {
    case DateField::Literal: return f.literal;
    case DateField::Year:
      // 2024 is shown as "4" for one letter, "24" for two and "2024" for three or four.
      if (f.letters == 1) return Digits(st.wYear % 10, 1);
      if (f.letters == 2) return Digits(st.wYear % 100, 2);
      return Digits(st.wYear, 4);
    case DateField::Month:
      if (f.letters >= 3) return dates::MonthName(st.wMonth, f.letters == 3);
      return Digits(st.wMonth, f.letters);
    case DateField::Day: return Digits(st.wDay, f.letters);
    case DateField::DayName: return dates::DayName(st.wDayOfWeek, f.letters == 3);
    // Hours 0 and 12 are both shown as 12, and 13 as 1.
    case DateField::Hour12: return Digits(st.wHour % 12 == 0 ? 12 : st.wHour % 12, f.letters);
    case DateField::Hour24: return Digits(st.wHour, f.letters);
    case DateField::Minute: return Digits(st.wMinute, f.letters);
    case DateField::Second: return Digits(st.wSecond, f.letters);
    case DateField::AmPm: return dates::AmPm(st.wHour, f.letters == 1);
  }
  return "";
}

int FieldDigits(const DateField& f) {
  switch (f.kind) {
    case DateField::Year: return 4;
    case DateField::Month:
    case DateField::Day:
    case DateField::Hour12:
    case DateField::Hour24:
    case DateField::Minute:
    case DateField::Second: return 2;
    // 0 means that the field takes no digits, and TypeDigit then ignores them.
    default: return 0;
  }
}

int FieldMin(const DateField& f) {
  switch (f.kind) {
    case DateField::Year: return dates::kMinYear;
    case DateField::Month:
    case DateField::Day:
    case DateField::Hour12: return 1;
    default: return 0;
  }
}

int FieldMax(const DateField& f, const SYSTEMTIME& st) {
  switch (f.kind) {
    case DateField::Year: return dates::kMaxYear;
    case DateField::Month: return 12;
    // Depends on the year and month in `st`, so 29 is allowed in February only in a leap year.
    case DateField::Day: return orvex::DaysInMonth(st.wYear, st.wMonth);
    case DateField::Hour12: return 12;
    case DateField::Hour24: return 23;
    case DateField::Minute:
    case DateField::Second: return 59;
    default: return 0;
  }
}

// On false `st` is unchanged. For a 12-hour field, 12 typed at 9:00 gives hour 0, and typed at
// 15:00 gives hour 12.
bool SetFieldNumber(const DateField& f, SYSTEMTIME& st, int value) {
  if (value < FieldMin(f) || value > FieldMax(f, st)) return false;
  switch (f.kind) {
    case DateField::Year: st.wYear = static_cast<WORD>(value); break;
    case DateField::Month: st.wMonth = static_cast<WORD>(value); break;
    case DateField::Day: st.wDay = static_cast<WORD>(value); break;
    // A typed 12-hour value keeps the half of the day.
    case DateField::Hour12: st.wHour = static_cast<WORD>(value % 12 + (st.wHour >= 12 ? 12 : 0)); break;
    case DateField::Hour24: st.wHour = static_cast<WORD>(value); break;
    case DateField::Minute: st.wMinute = static_cast<WORD>(value); break;
    case DateField::Second: st.wSecond = static_cast<WORD>(value); break;
    default: return false;
  }
  // A new month or year can be too short for the day: 31 January set to month 2 becomes 28 or 29
  // February.
  st.wDay = static_cast<WORD>(std::min<int>(st.wDay, orvex::DaysInMonth(st.wYear, st.wMonth)));
  st = dates::Normalized(st);
  return true;
}

bool StepField(const DateField& f, SYSTEMTIME& st, int delta) {
  switch (f.kind) {
    case DateField::Year: {
      int year = st.wYear + delta;
      // The year stops at its limits, while the numbers below wrap around.
      if (year < dates::kMinYear || year > dates::kMaxYear) return false;
      return SetFieldNumber(f, st, year);
    }
    // Wraps without a carry: December plus 1 is January of the same year, and likewise the last
    // day of a month goes to its first.
    case DateField::Month: return SetFieldNumber(f, st, Wrap(st.wMonth + delta, 1, 12));
    case DateField::Day: return SetFieldNumber(f, st, Wrap(st.wDay + delta, 1, FieldMax(f, st)));
    case DateField::DayName: {
      // The weekday steps through real dates, so 31 January plus 1 is 1 February. `st` is replaced
      // only if the result is a valid date.
      SYSTEMTIME next = dates::FromDayNumber(dates::DayNumber(st) + delta, st);
      if (!dates::IsValidDate(next)) return false;
      st = next;
      return true;
    }
    case DateField::Hour12:
    // Both hour fields step through all 24 hours, so a 12-hour field crosses from 11 AM to 12 PM.
    case DateField::Hour24: st.wHour = static_cast<WORD>(Wrap(st.wHour + delta, 0, 23)); return true;
    case DateField::Minute: st.wMinute = static_cast<WORD>(Wrap(st.wMinute + delta, 0, 59)); return true;
    case DateField::Second: st.wSecond = static_cast<WORD>(Wrap(st.wSecond + delta, 0, 59)); return true;
    // `delta` does not matter, as 12 hours forward and back meet at the same hour: 15 gives 3, and
    // 3 gives 15.
    case DateField::AmPm: st.wHour = static_cast<WORD>((st.wHour + 12) % 24); return true;
    default: return false;
  }
}

}  // namespace orvex::controls
