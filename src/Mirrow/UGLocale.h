// The user locale as the grid shows numbers, currency and dates: the Korean conventions the
// client is made for ("," grouping by three, "." decimal point, "-" in front of negatives, the
// won sign). One place, so cells, sorting and editors agree.
#pragma once

#include <string>
#include <string_view>

#include "platform/cstring.h"

namespace mirrow {

// A plain number text ("-1234.5": sign, digits, optional point and digits) with grouping and
// the locale's separators, `digits` places after the point (cut or padded). False for a text
// that is not such a number.
bool FormatLocaleNumber(std::string_view plain, int digits, std::string& out);
// The text without grouping separators and currency signs, with "." as decimal point, read as
// a double (0 when nothing numeric leads it).
double ParseLocaleNumber(std::string_view text);
// The shortest plain text that reads back as the value ("0.1", "1234.56", "-3").
std::string PlainNumber(double value);
// The locale's default date and time form ("2024-01-31 15:04:05"); false for an invalid date.
bool FormatLocaleDateTime(double date, CString& out);
bool ParseLocaleDateTime(const char* text, double& date);

}  // namespace mirrow
