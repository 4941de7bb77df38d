/*
 * Converts numbers and dates between values and the text the grid shows. PlainNumber produces the
 * plain form that FormatLocaleNumber accepts, and ParseLocaleNumber turns grouped text back into a
 * double. The separators are constants here and do not come from the stored LocaleInfo.
 */
#include "UGLocale.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/oledatetime.h"

namespace mirrow {

namespace {

constexpr char kGroup = ',';
constexpr char kPoint = '.';
constexpr std::string_view kCurrencySigns[] = {"\xE2\x82\xA9" /* ₩ */, "\xEF\xBF\xA6" /* ￦ */, "\\"};

bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

LocaleInfo& Locale() {
  static LocaleInfo info;
  return info;
}

}  // namespace

const LocaleInfo& UserLocale() { return Locale(); }
void SetUserLocale(const LocaleInfo& info) { Locale() = info; }

bool FormatLocaleNumber(std::string_view plain, int digits, std::string& out) {
  bool negative = !plain.empty() && plain.front() == '-';
  if (negative) plain.remove_prefix(1);
  std::size_t point = plain.find('.');
  std::string_view whole = plain.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : plain.substr(point + 1);
  if ((whole.empty() && fraction.empty()) || !AllDigits(whole) || !AllDigits(fraction)) return false;
  while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
  if (whole.empty()) whole = "0";
  out.clear();
  out.reserve(whole.size() + whole.size() / 3 + digits + 3);
  if (negative) out += '-';
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one
    // before index 1 (six left) and index 4 (three left), giving 1,234,567.
    if (i > 0 && (whole.size() - i) % 3 == 0) out += kGroup;
    out += whole[i];
  }
  if (digits > 0) {
    out += kPoint;
    // Places are cut, not rounded: with two digits, 1.999 becomes 1.99 and 1.5 becomes 1.50.
    for (int i = 0; i < digits; ++i) out += i < static_cast<int>(fraction.size()) ? fraction[i] : '0';
  }
  return true;
}

double ParseLocaleNumber(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    bool sign = false;
    // A sign can be several bytes long, so it is matched as a whole before a single byte is taken.
    for (std::string_view c : kCurrencySigns)
      if (text.substr(i, c.size()) == c) {
        i += c.size();
        sign = true;
        break;
      }
    if (sign) continue;
    char ch = text[i++];
    if (ch == kGroup) continue;
    clean += ch == kPoint ? '.' : ch;
  }
  return std::strtod(clean.c_str(), nullptr);
}

void DropNegativeZero(std::string& text) {
  if (text.empty() || text.front() != '-') return;
  // Without a nonzero digit the value shown is zero, so -0.00 becomes 0.00 while -0.01 keeps its
  // sign.
  if (text.find_first_of("123456789") == std::string::npos) text.erase(0, 1);
}

std::string PlainNumber(double value) {
  if (!std::isfinite(value)) return "0";
  // Fixed notation can be long: the largest double has 309 digits before the point, and the
  // smallest has 324 places after it.
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  std::string text(buffer, end);
  DropNegativeZero(text);
  return text;
}

bool FormatLocaleDateTime(double date, CString& out) {
  COleDateTime when(date);
  if (when.GetStatus() != COleDateTime::valid) return false;
  out = when.Format("%Y-%m-%d %H:%M:%S");
  return true;
}

bool ParseLocaleDateTime(const char* text, double& date) {
  COleDateTime when;
  if (!text || !when.ParseDateTime(text)) return false;
  date = when.m_dt;
  return true;
}

}  // namespace mirrow
