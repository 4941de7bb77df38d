#include "platform/cstring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `i`, advancing it; malformed input yields U+FFFD and advances one byte.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  const int len = orvex::Utf8SequenceLength(b0);
  if (len == 1 || i + len > s.size()) {
    ++i;
    return kReplacement;
  }
  char32_t cp = b0 & (0xFF >> (len + 1));
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += len;
  return cp;
}

void EncodeUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

namespace orvex {

int Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

std::size_t Utf8Boundary(std::string_view text, std::size_t position, bool forward) {
  if (position == 0 || position >= text.size()) return position;
  std::size_t lead = position;
  while (lead > 0 && position - lead < 3 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
  if (lead == position) return position;
  const std::size_t length = static_cast<std::size_t>(Utf8SequenceLength(static_cast<unsigned char>(text[lead])));
  // Bytes that are not a well-formed character (code-page text, binary data) are cut where asked.
  if (lead + length <= position || lead + length > text.size() || !IsValidUtf8(text.substr(lead, length)))
    return position;
  return forward ? lead + length : lead;
}

std::size_t CopyTextToBuffer(std::string_view text, char* buffer, std::size_t capacity) {
  if (!buffer || capacity == 0) return 0;
  const std::size_t n = capacity - 1 < text.size() ? Utf8Boundary(text, capacity - 1, false) : text.size();
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t at = i;
    const char32_t cp = DecodeUtf8(bytes, i);
    if (cp == kReplacement && !(i - at == 3 && bytes.substr(at, 3) == "\xEF\xBF\xBD")) return false;
  }
  return true;
}

std::u32string Utf8ToUtf32(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) out += DecodeUtf8(utf8, i);
  return out;
}

std::string Utf32ToUtf8(std::u32string_view utf32) {
  std::string out;
  out.reserve(utf32.size());
  for (char32_t cp : utf32) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    EncodeUtf8(cp, out);
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = DecodeUtf8(utf8, i);
    if (cp >= 0x10000) {
      const char32_t v = cp - 0x10000;
      out += static_cast<char16_t>(0xD800 + (v >> 10));
      out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
        ++i;
      } else {
        cp = kReplacement;
      }
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    EncodeUtf8(cp, out);
  }
  return out;
}

}  // namespace orvex

char* CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) m_s.resize(minLength);
  return m_s.data();
}

char* CString::GetBufferSetLength(int length) {
  m_s.resize(length > 0 ? length : 0);
  return m_s.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    m_s.resize(std::strlen(m_s.c_str()));
  } else {
    m_s.resize(std::min<std::size_t>(newLength, m_s.size()));
  }
}

int CString::Compare(const char* text) const {
  const int r = std::strcmp(m_s.c_str(), text ? text : "");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* text) const {
  const char* a = m_s.c_str();
  const char* b = text ? text : "";
  for (;; ++a, ++b) {
    const auto ca = static_cast<unsigned char>(AsciiLower(*a));
    const auto cb = static_cast<unsigned char>(AsciiLower(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  first = Clamp(first, 0, GetLength());
  count = Clamp(count, 0, GetLength() - first);
  const std::size_t from = orvex::Utf8Boundary(m_s, static_cast<std::size_t>(first), true);
  const std::size_t to = orvex::Utf8Boundary(m_s, static_cast<std::size_t>(first + count), false);
  return CString(to > from ? m_s.substr(from, to - from) : std::string());
}

CString CString::Left(int count) const {
  return CString(m_s.substr(0, orvex::Utf8Boundary(m_s, static_cast<std::size_t>(Clamp(count, 0, GetLength())), false)));
}

CString CString::Right(int count) const {
  count = Clamp(count, 0, GetLength());
  return CString(m_s.substr(orvex::Utf8Boundary(m_s, m_s.size() - static_cast<std::size_t>(count), true)));
}

CString CString::SpanIncluding(const char* charSet) const {
  const std::size_t n = m_s.find_first_not_of(charSet ? charSet : "");
  return CString(m_s.substr(0, n));
}

CString CString::SpanExcluding(const char* charSet) const {
  const std::size_t n = m_s.find_first_of(charSet ? charSet : "");
  return CString(m_s.substr(0, n));
}

CString CString::Tokenize(const char* tokens, int& start) const {
  if (start < 0 || start >= GetLength()) {
    start = -1;
    return CString();
  }
  const std::string delims = tokens ? tokens : "";
  const std::size_t begin = m_s.find_first_not_of(delims, start);
  if (begin == std::string::npos) {
    start = -1;
    return CString();
  }
  std::size_t end = m_s.find_first_of(delims, begin);
  if (end == std::string::npos) end = m_s.size();
  start = static_cast<int>(end + 1);
  return CString(m_s.substr(begin, end - begin));
}

int CString::Find(char ch, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  const std::size_t at = m_s.find(ch, start);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* sub, int start) const {
  if (!sub || start < 0 || start > GetLength()) return -1;
  const std::size_t at = m_s.find(sub, start);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const {
  const std::size_t at = m_s.rfind(ch);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(const char* charSet) const {
  const std::size_t at = m_s.find_first_of(charSet ? charSet : "");
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Replace(char oldCh, char newCh) {
  int count = 0;
  for (char& c : m_s) {
    if (c == oldCh) {
      c = newCh;
      ++count;
    }
  }
  return count;
}

int CString::Replace(const char* oldText, const char* newText) {
  if (!oldText || !*oldText) return 0;
  const std::string from = oldText;
  const std::string to = newText ? newText : "";
  int count = 0;
  std::string out;
  std::size_t pos = 0;
  for (std::size_t at; (at = m_s.find(from, pos)) != std::string::npos; pos = at + from.size()) {
    out.append(m_s, pos, at - pos);
    out += to;
    ++count;
  }
  if (count == 0) return 0;
  out.append(m_s, pos, std::string::npos);
  m_s.swap(out);
  return count;
}

int CString::Remove(char ch) {
  const std::size_t before = m_s.size();
  m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
  return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, char ch) {
  m_s.insert(Clamp(index, 0, GetLength()), 1, ch);
  return GetLength();
}

int CString::Insert(int index, const char* text) {
  if (text) m_s.insert(Clamp(index, 0, GetLength()), text);
  return GetLength();
}

int CString::Delete(int index, int count) {
  index = Clamp(index, 0, GetLength());
  if (count > 0) m_s.erase(index, Clamp(count, 0, GetLength() - index));
  return GetLength();
}

CString& CString::MakeUpper() {
  std::transform(m_s.begin(), m_s.end(), m_s.begin(), AsciiUpper);
  return *this;
}

CString& CString::MakeLower() {
  std::transform(m_s.begin(), m_s.end(), m_s.begin(), AsciiLower);
  return *this;
}

// Reverses characters, not bytes, so multi-byte text stays valid.
CString& CString::MakeReverse() {
  std::u32string chars = orvex::Utf8ToUtf32(m_s);
  std::reverse(chars.begin(), chars.end());
  m_s = orvex::Utf32ToUtf8(chars);
  return *this;
}

CString& CString::TrimLeft() {
  std::size_t n = 0;
  while (n < m_s.size() && IsSpace(m_s[n])) ++n;
  m_s.erase(0, n);
  return *this;
}

CString& CString::TrimRight() {
  std::size_t n = m_s.size();
  while (n > 0 && IsSpace(m_s[n - 1])) --n;
  m_s.resize(n);
  return *this;
}

CString& CString::TrimLeft(const char* targets) {
  const std::size_t n = m_s.find_first_not_of(targets ? targets : "");
  m_s.erase(0, n == std::string::npos ? m_s.size() : n);
  return *this;
}

CString& CString::TrimRight(const char* targets) {
  const std::size_t n = m_s.find_last_not_of(targets ? targets : "");
  m_s.resize(n == std::string::npos ? 0 : n + 1);
  return *this;
}

CString& CString::TrimLeft(char target) { return TrimLeft(std::string(1, target).c_str()); }
CString& CString::TrimRight(char target) { return TrimRight(std::string(1, target).c_str()); }
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char target) { return TrimRight(target).TrimLeft(target); }
CString& CString::Trim(const char* targets) { return TrimRight(targets).TrimLeft(targets); }

void CString::FormatV(const char* format, va_list args) {
  m_s.clear();
  AppendFormatV(format, args);
}

void CString::AppendFormatV(const char* format, va_list args) {
  if (!format) return;
  char small[256];
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (needed < 0) return;
  if (needed < static_cast<int>(sizeof small)) {
    m_s.append(small, needed);
    return;
  }
  std::vector<char> big(needed + 1);
  std::vsnprintf(big.data(), big.size(), format, args);
  m_s.append(big.data(), needed);
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::AppendFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatV(format, args);
  va_end(args);
}

CString CString::Formatted(const char* format, ...) {
  CString out;
  va_list args;
  va_start(args, format);
  out.FormatV(format, args);
  va_end(args);
  return out;
}

std::u16string CString::ToUtf16() const { return orvex::Utf8ToUtf16(m_s); }

CString CString::FromUtf16(const char16_t* text) {
  if (!text) return CString();
  return FromUtf16(text, std::char_traits<char16_t>::length(text));
}

CString CString::FromUtf16(const char16_t* text, std::size_t length) {
  if (!text) return CString();
  return CString(orvex::Utf16ToUtf8(std::u16string_view(text, length)));
}
