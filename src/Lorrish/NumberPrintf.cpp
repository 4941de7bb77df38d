#include "NumberPrintf.h"

#include <locale.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace lorrish {
namespace {

constexpr int kMaxWidth = 255;  // no honest display format asks for more

// The parsed format: literal text around one conversion.
struct PrintfParts {
  std::string before;  // literal text, "%" already doubled
  std::string after;
  std::string flags;
  int width = -1;
  int precision = -1;
  char conversion = 0;
};

// Reads up to three digits; false when there are more or the number is too large.
bool ReadCount(const char*& p, int& count) {
  count = 0;
  int digits = 0;
  while (*p >= '0' && *p <= '9') {
    if (++digits > 3) return false;
    count = count * 10 + (*p++ - '0');
  }
  return count <= kMaxWidth;
}

bool ParseConversion(const char*& p, const char* conversions, PrintfParts& parts) {
  while (*p && std::strchr("-+ #0", *p)) parts.flags += *p++;
  if (*p >= '0' && *p <= '9' && !ReadCount(p, parts.width)) return false;
  if (*p == '.') {
    ++p;
    if (!ReadCount(p, parts.precision)) return false;
  }
  if (*p == 'l') ++p;
  if (!*p || !std::strchr(conversions, *p)) return false;
  parts.conversion = *p++;
  return true;
}

bool ParsePrintf(const char* format, const char* conversions, PrintfParts& parts) {
  if (!format) return false;
  std::string* literal = &parts.before;
  for (const char* p = format; *p;) {
    if (*p != '%') {
      *literal += *p++;
      continue;
    }
    if (p[1] == '%') {
      *literal += "%%";
      p += 2;
      continue;
    }
    if (parts.conversion) return false;  // a second conversion
    ++p;
    if (!ParseConversion(p, conversions, parts)) return false;
    literal = &parts.after;
  }
  return parts.conversion != 0;
}

std::string Rebuild(const PrintfParts& parts, const char* length) {
  std::string format = parts.before + "%" + parts.flags;
  if (parts.width >= 0) format += std::to_string(parts.width);
  if (parts.precision >= 0) format += "." + std::to_string(parts.precision);
  return format + length + parts.conversion + parts.after;
}

// Numbers print with "." whatever locale the process was given.
class CLocaleGuard {
 public:
  CLocaleGuard() {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (cLocale) m_previous = uselocale(cLocale);
  }
  ~CLocaleGuard() {
    if (m_previous) uselocale(m_previous);
  }
  CLocaleGuard(const CLocaleGuard&) = delete;
  CLocaleGuard& operator=(const CLocaleGuard&) = delete;

 private:
  locale_t m_previous = static_cast<locale_t>(0);
};

template <class T>
bool Print(const std::string& format, T value, int maxBytes, CString& out) {
  std::vector<char> buffer(static_cast<std::size_t>(maxBytes) + 1);
  CLocaleGuard cLocale;
  const int length = std::snprintf(buffer.data(), buffer.size(), format.c_str(), value);
  if (length < 0 || length > maxBytes) return false;
  out = CString(buffer.data(), length);
  return true;
}

}  // namespace

bool PrintDouble(const char* format, double value, int maxBytes, CString& out) {
  PrintfParts parts;
  if (!ParsePrintf(format, "fFeEgGaA", parts)) return false;
  return Print(Rebuild(parts, ""), value, maxBytes, out);
}

bool PrintLong(const char* format, long value, int maxBytes, CString& out) {
  PrintfParts parts;
  if (!ParsePrintf(format, "diuoxX", parts)) return false;
  return Print(Rebuild(parts, "l"), value, maxBytes, out);
}

}  // namespace lorrish
