/*
 * Provides C-style string calls that take the destination's size and end what they write with a
 * zero. The copying and appending calls, and the conversion to UTF-8, all go through Put, which
 * shortens text that does not fit at a character boundary instead of failing. Sizes and counts are
 * in bytes for char text and in 16-bit units for char16_t text. Apart from tcstok, which remembers
 * its place per thread, the calls keep no state.
 */
#include "UGStr.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>

#include "platform/cstring.h"

namespace {

// The length of the longest prefix of text (at most `limit` bytes) that ends at a whole UTF-8
// character.
std::size_t WholeCharacters(const char* text, std::size_t length, std::size_t limit) {
  if (length <= limit) return length;
  // For "aé" (3 bytes) and a limit of 2, byte 2 is a continuation byte, so the cut steps back to 1
  // and only "a" is kept.
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

// The check on at keeps size - 1 - at from wrapping below zero. With size 8 and at 5 there is room
// for 2 bytes and the terminator. The source must not overlap the destination, because memcpy is
// used.
void Put(char* dest, std::size_t size, std::size_t at, const char* src, std::size_t length) {
  if (!dest || size == 0 || at >= size) return;
  std::size_t n = WholeCharacters(src, length, size - 1 - at);
  std::memcpy(dest + at, src, n);
  dest[at + n] = '\0';
}

// Looks at no more than count bytes, so the text needs no terminator within them; the result is
// then count itself.
std::size_t BoundedLength(const char* text, std::size_t count) {
  if (!text) return 0;
  const void* end = std::memchr(text, '\0', count);
  return end ? static_cast<const char*>(end) - text : count;
}

}  // namespace

void UGStr::tcscpy(char* dest, std::size_t size, const char* src) {
  Put(dest, size, 0, src ? src : "", src ? std::strlen(src) : 0);
}

void UGStr::tcsncpy(char* dest, std::size_t size, const char* src, std::size_t count) {
  Put(dest, size, 0, src ? src : "", BoundedLength(src, count));
}

void UGStr::tcscat(char* dest, std::size_t size, const char* src) {
  if (!dest || size == 0) return;
  std::size_t at = BoundedLength(dest, size);
  // No terminator was found inside the buffer, so there is no end to append to and the buffer
  // stays as it is.
  if (at == size) return;
  Put(dest, size, at, src ? src : "", src ? std::strlen(src) : 0);
}

void UGStr::tcsncat(char* dest, std::size_t size, const char* src, std::size_t count) {
  if (!dest || size == 0) return;
  std::size_t at = BoundedLength(dest, size);
  if (at == size) return;
  std::size_t length = BoundedLength(src, count);
  Put(dest, size, at, src ? src : "", WholeCharacters(src ? src : "", length, length));
}

namespace {

// Returns -1 without a usable buffer. Otherwise the result is the length the whole text needs, so
// a value of size or more means it was cut.
int Format(char* buffer, std::size_t size, const char* format, va_list args) {
  return !buffer || size == 0 ? -1 : std::vsnprintf(buffer, size, format, args);
}

}  // namespace

int UGStr::stprintf(char* buffer, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = Format(buffer, size, format, args);
  va_end(args);
  return n;
}

int UGStr::sprintf(char* buffer, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = Format(buffer, size, format, args);
  va_end(args);
  return n;
}

// Returns the digits without the point and stores where the point belongs: 3.14159 with 2 decimals
// gives "314" and 1, while 0.05 gives "05" and 0. Infinities and NaN are treated as 0.
std::string UGStr::fcvt(double value, int decimals, int* point, int* sign) {
  if (decimals < 0) decimals = 0;
  // With this limit the largest double, 309 whole digits, a point and 60 decimals, still fits the
  // 400-byte buffer.
  if (decimals > 60) decimals = 60;
  if (!std::isfinite(value)) value = 0;
  if (sign) *sign = std::signbit(value) ? 1 : 0;
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(value));
  std::string digits;
  int position = 0;
  for (const char* p = buffer; *p; ++p) {
    if (*p == '.') break;
    ++position;
  }
  for (const char* p = buffer; *p; ++p)
    if (*p != '.') digits += *p;
  // Leading zeros of the whole part are not digits of the number.
  std::size_t zeros = 0;
  while (zeros + 1 < digits.size() && digits[zeros] == '0' && position > 0) {
    ++zeros;
    --position;
  }
  digits.erase(0, zeros);
  if (point) *point = position;
  return digits;
}

// Writes zeros into the text, which must stay alive between calls; pass null to go on. "a,,b"
// split at "," yields "a", "b", then null. The third argument is ignored, so two scans on one
// thread cannot be interleaved.
char* UGStr::tcstok(char* text, const char* delimiters, char**) {
  thread_local char* next = nullptr;
  char* start = text ? text : next;
  if (!start || !delimiters) return nullptr;
  start += std::strspn(start, delimiters);
  if (!*start) {
    next = nullptr;
    return nullptr;
  }
  char* end = start + std::strcspn(start, delimiters);
  if (*end) {
    *end = '\0';
    next = end + 1;
  } else {
    next = nullptr;
  }
  return start;
}

std::size_t UGStr::mbstowcs(char16_t* dest, std::size_t size, const char* src, std::size_t count) {
  if (!src) return 0;
  std::u16string wide = orvex::Utf8ToUtf16(src);
  std::size_t n = std::min(wide.size(), count);
  // Without a destination the result is the number of units, limited by count and without the
  // terminator.
  if (!dest || size == 0) return n;
  n = std::min(n, size - 1);
  // A surrogate pair is not cut in half.
  if (n > 0 && n < wide.size() && wide[n - 1] >= 0xD800 && wide[n - 1] <= 0xDBFF) --n;
  std::memcpy(dest, wide.data(), n * sizeof(char16_t));
  dest[n] = 0;
  return n;
}

void UGStr::wcstombs(std::size_t* converted, char* dest, std::size_t size, const char16_t* src, std::size_t count) {
  std::size_t length = 0;
  if (src)
    while (src[length]) ++length;
  std::string narrow = orvex::Utf16ToUtf8(std::u16string_view(src ? src : u"", length));
  std::size_t n = WholeCharacters(narrow.data(), narrow.size(), count);
  if (dest && size > 0) {
    Put(dest, size, 0, narrow.data(), n);
    // Put may have shortened the text further, so the length is measured again: 10 ASCII bytes
    // with count 8 and size 6 report 5.
    n = std::strlen(dest);
  }
  if (converted) *converted = n;
}
