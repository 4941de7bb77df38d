#include "NumberText.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace lorrish {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips the white space and sign atol/strtod accept; the sign is reported through negative.
const char* SkipToDigits(const char* text, bool& negative) {
  negative = false;
  while (IsSpace(*text)) ++text;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  return text;
}

}  // namespace

CString LongToText(long value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return CString(buffer, static_cast<int>(end - buffer));
}

CString ULongToText(unsigned long value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return CString(buffer, static_cast<int>(end - buffer));
}

CString DoubleToText(double value) {
  char buffer[64];
  // to_chars in general form with a precision is printf's "%.16g" in the C locale
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 16).ptr;
  return CString(buffer, static_cast<int>(end - buffer));
}

long TextToLong(const char* text) {
  if (!text) return 0;
  bool negative = false;
  const char* digits = SkipToDigits(text, negative);
  const char* end = digits;
  while (IsDigit(*end)) ++end;
  unsigned long magnitude = 0;
  const auto parsed = std::from_chars(digits, end, magnitude);
  if (parsed.ec == std::errc::result_out_of_range || magnitude > static_cast<unsigned long>(LONG_MAX)) {
    // saturate as strtol does
    return negative ? LONG_MIN : LONG_MAX;
  }
  const long result = static_cast<long>(magnitude);
  return negative ? -result : result;
}

double TextToDouble(const char* text) {
  if (!text) return 0;
  bool negative = false;
  const char* number = SkipToDigits(text, negative);
  // decimal notation only: no hexadecimal, infinity or NaN spellings
  const bool startsNumber = IsDigit(number[0]) || (number[0] == '.' && IsDigit(number[1]));
  if (!startsNumber) return 0;
  if (number[0] == '0' && (number[1] == 'x' || number[1] == 'X')) return 0;
  const char* end = number;
  while (*end && !IsSpace(*end)) ++end;
  double value = 0;
  auto parsed = std::from_chars(number, end, value, std::chars_format::general);
  if (parsed.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone; give what strtod gives: infinity or zero
    const char* exponent = number;
    while (exponent < parsed.ptr && *exponent != 'e' && *exponent != 'E') ++exponent;
    const bool tiny = exponent + 1 < parsed.ptr && exponent[1] == '-';
    value = tiny ? 0.0 : HUGE_VAL;
  }
  return negative ? -value : value;
}

}  // namespace lorrish
