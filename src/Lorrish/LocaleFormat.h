// The user's locale for display formats: date and time pictures, numbers and currency, after
// the Korean conventions the client is made for ("," grouping, "." decimal point, won sign).
// Each formatter answers false, leaving out alone, for values it cannot show (a date that does
// not exist, a text that is not a plain number).
#pragma once

#include "platform/cstring.h"

namespace lorrish {

enum class DateForm { Short, Long };

// picture: "yyyy-MM-dd" style ('d', 'M', 'y', 'g', quoted 'text'); empty: the locale's form.
bool FormatLocaleDate(int year, int month, int day, const char* picture, DateForm form, CString& out);
// picture: "HH:mm:ss" style ('h', 'H', 'm', 's', 't', quoted 'text'); empty: the locale's
// time form, without its AM/PM marker when noMarker is set.
bool FormatLocaleTime(int hour, int minute, int second, const char* picture, bool noMarker, CString& out);
// text: an optional "-", digits, an optional "." and digits.
bool FormatLocaleNumber(const char* text, CString& out);
bool FormatLocaleCurrency(const char* text, CString& out);

}  // namespace lorrish
