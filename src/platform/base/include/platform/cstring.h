// CString: the 8-bit string every Part is written with. Inside the process it holds UTF-8;
// code pages are applied only at the borders (see codepage.h). Lengths and indexes are in
// bytes, as the MFC class counts them. Conversions to and from UTF-16 are lossless for valid
// text; invalid sequences become U+FFFD.
#pragma once

#include <compare>
#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/types.h"

#if defined(__GNUC__)
#define ORVEX_PRINTF(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define ORVEX_PRINTF(fmt, first)
#endif

class CString {
 public:
  CString() = default;
  CString(const char* text) : m_s(text ? text : "") {}
  CString(const char* text, int length) : m_s(text ? std::string(text, length < 0 ? 0 : length) : std::string()) {}
  CString(char ch, int repeat = 1) : m_s(repeat > 0 ? repeat : 0, ch) {}
  CString(std::string text) : m_s(std::move(text)) {}
  CString(std::string_view text) : m_s(text) {}
  explicit CString(const char16_t* utf16) { *this = FromUtf16(utf16); }
  explicit CString(const std::u16string& utf16) { *this = FromUtf16(utf16); }

  CString& operator=(const char* text) { m_s = text ? text : ""; return *this; }
  CString& operator=(char ch) { m_s.assign(1, ch); return *this; }
  CString& operator=(std::string text) { m_s = std::move(text); return *this; }

  // Access
  int GetLength() const { return static_cast<int>(m_s.size()); }
  bool IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  // An index outside the text reads 0 and writes nothing: no exception leaves a library.
  char GetAt(int index) const { return InRange(index) ? m_s[static_cast<std::size_t>(index)] : '\0'; }
  void SetAt(int index, char ch) {
    if (InRange(index)) m_s[static_cast<std::size_t>(index)] = ch;
  }
  char operator[](int index) const { return GetAt(index); }
  operator const char*() const { return m_s.c_str(); }
  const char* GetString() const { return m_s.c_str(); }
  const char* c_str() const { return m_s.c_str(); }
  const std::string& str() const { return m_s; }
  std::string& str() { return m_s; }
  std::string_view view() const { return m_s; }

  // Direct buffer: GetBuffer grows to at least minLength bytes (plus the terminator);
  // ReleaseBuffer(-1) takes the length up to the first NUL.
  char* GetBuffer(int minLength = 0);
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);
  void Preallocate(int length) { m_s.reserve(length > 0 ? length : 0); }

  // Concatenation
  CString& operator+=(const CString& other) { m_s += other.m_s; return *this; }
  CString& operator+=(const char* text) { if (text) m_s += text; return *this; }
  CString& operator+=(char ch) { m_s += ch; return *this; }
  CString& Append(const char* text, int length) { if (text && length > 0) m_s.append(text, length); return *this; }
  void AppendChar(char ch) { m_s += ch; }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.m_s + (b ? b : "")); }
  friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_s); }
  friend CString operator+(const CString& a, char b) { return CString(a.m_s + b); }
  friend CString operator+(char a, const CString& b) { return CString(a + b.m_s); }

  // Comparison
  int Compare(const char* text) const;
  int CompareNoCase(const char* text) const;  // ASCII letters only; other bytes compare as they are
  int Collate(const char* text) const { return Compare(text); }
  int CollateNoCase(const char* text) const { return CompareNoCase(text); }
  friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
  friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
  friend bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
  friend bool operator!=(const CString& a, const CString& b) { return a.m_s != b.m_s; }
  friend bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
  friend bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
  // By content: without it, C++20's three-way comparison of a std::pair or tuple holding CStrings
  // would go through the const char* conversion and order them by address.
  friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.m_s <=> b.m_s; }
  friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }
  friend bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
  friend bool operator>(const CString& a, const CString& b) { return a.m_s > b.m_s; }
  friend bool operator<=(const CString& a, const CString& b) { return a.m_s <= b.m_s; }
  friend bool operator>=(const CString& a, const CString& b) { return a.m_s >= b.m_s; }

  // Extraction; out-of-range arguments are clamped as in MFC. Counts are bytes, but no part of
  // a UTF-8 character is cut off: a character the count would split is left out whole.
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const char* charSet) const;
  CString SpanExcluding(const char* charSet) const;
  // Next token after `start` delimited by any of `tokens`; start becomes -1 at the end.
  CString Tokenize(const char* tokens, int& start) const;

  // Searching; -1 when not found
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* charSet) const;

  // Editing; Replace/Remove/Insert/Delete return as MFC does
  int Replace(char oldCh, char newCh);
  int Replace(const char* oldText, const char* newText);
  int Remove(char ch);
  int Insert(int index, char ch);
  int Insert(int index, const char* text);
  int Delete(int index, int count = 1);
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  CString& Trim();
  CString& Trim(char target);
  CString& Trim(const char* targets);
  CString& TrimLeft();
  CString& TrimLeft(char target);
  CString& TrimLeft(const char* targets);
  CString& TrimRight();
  CString& TrimRight(char target);
  CString& TrimRight(const char* targets);

  // Formatting (printf rules; pass CString arguments with .GetString() or (LPCTSTR))
  void Format(const char* format, ...) ORVEX_PRINTF(2, 3);
  void FormatV(const char* format, va_list args);
  void AppendFormat(const char* format, ...) ORVEX_PRINTF(2, 3);
  void AppendFormatV(const char* format, va_list args);
  static CString Formatted(const char* format, ...) ORVEX_PRINTF(1, 2);

  // UTF-16 conversions
  std::u16string ToUtf16() const;
  static CString FromUtf16(const char16_t* text);
  static CString FromUtf16(const char16_t* text, std::size_t length);
  static CString FromUtf16(const std::u16string& text) { return FromUtf16(text.data(), text.size()); }
  // Number of UTF-16 code units the text needs (what a UTF-16 API would call its length).
  int GetUtf16Length() const { return static_cast<int>(ToUtf16().size()); }

 private:
  bool InRange(int index) const { return index >= 0 && static_cast<std::size_t>(index) < m_s.size(); }
  std::string m_s;
};

using CStringA = CString;

// std::hash so CString can key unordered containers.
template <>
struct std::hash<CString> {
  std::size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};

// UTF-8 <-> UTF-16 helpers also used outside CString (invalid input becomes U+FFFD).
namespace orvex {
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
std::u32string Utf8ToUtf32(std::string_view utf8);
std::string Utf32ToUtf8(std::u32string_view utf32);
// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);
// Byte length of the UTF-8 sequence starting with `lead` (1 for invalid lead bytes).
int Utf8SequenceLength(unsigned char lead);
// Where a byte position falls in UTF-8 text: the position itself when no well-formed character
// spans it, else the start of that character (forward false) or its end (forward true).
// Byte-counted text calls cut there, so that no character is split.
std::size_t Utf8Boundary(std::string_view text, std::size_t position, bool forward);
// Copies as much of the text as fits into a buffer of `capacity` bytes with its terminating
// zero, never part of a character; the bytes copied (0 without a buffer or capacity).
std::size_t CopyTextToBuffer(std::string_view text, char* buffer, std::size_t capacity);
}  // namespace orvex
