// The user locale as the grid shows numbers, currency and dates: the Korean conventions the
// client is made for ("," grouping by three, "." decimal point, "-" in front of negatives, the
// won sign). One place, so cells, sorting and editors agree.
#pragma once

#include <string>
#include <string_view>

#include "platform/cstring.h"

namespace mirrow {

// The user's number and currency settings as the formatted editors read them: separators,
// grouping ("3;0"), digits, leading zero and the sign and currency format codes (negative number
// 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -"; positive currency 0 "$1.1" to 3 "1.1 $";
// negative currency 0 "($1.1)" to 15 "(1.1 $)").
struct LocaleInfo {
  std::string decimal = ".", thousands = ",", time = ":", date = "-";
  int leadingZero = 1;
  std::string grouping = "3;0";
  int digits = 2;
  int negativeNumber = 1;
  std::string currency = "\xE2\x82\xA9";  // the won sign
  int currencyDigits = 0;
  std::string monDecimal = ".", monThousands = ",", monGrouping = "3;0";
  int positiveCurrency = 0;
  int negativeCurrency = 1;
};
const LocaleInfo& UserLocale();
// The user changed the settings (tests stand in for the control panel).
void SetUserLocale(const LocaleInfo& info);

// A plain number text ("-1234.5": sign, digits, optional point and digits) with grouping and
// the locale's separators, `digits` places after the point (cut or padded). False for a text
// that is not such a number.
bool FormatLocaleNumber(std::string_view plain, int digits, std::string& out);
// The text without grouping separators and currency signs, with "." as decimal point, read as
// a double (0 when nothing numeric leads it).
double ParseLocaleNumber(std::string_view text);
// A number text that shows no digit but zeros loses its minus sign: "-0.00" reads "0.00".
void DropNegativeZero(std::string& text);
// The shortest plain text that reads back as the value ("0.1", "1234.56", "-3").
std::string PlainNumber(double value);
// The locale's default date and time form ("2024-01-31 15:04:05"); false for an invalid date.
bool FormatLocaleDateTime(double date, CString& out);
bool ParseLocaleDateTime(const char* text, double& date);

}  // namespace mirrow
