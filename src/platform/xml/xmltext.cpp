#include "xmltext.h"

#include <algorithm>

#include "platform/cstring.h"

namespace orvex::xmltext {

Detected Detect(std::string_view b) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
  if (b.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) return {Encoding::Utf8, 3};
  if (b.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE) return {Encoding::Utf16Le, 2};
  if (b.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF) return {Encoding::Utf16Be, 2};
  if (b.size() >= 2 && at(0) == '<' && at(1) == 0) return {Encoding::Utf16Le, 0};
  if (b.size() >= 2 && at(0) == 0 && at(1) == '<') return {Encoding::Utf16Be, 0};
  return {Encoding::Utf8, 0};
}

namespace {

// Writes cp as UTF-8 at o; the byte after it.
char* PutUtf8(char* o, char32_t cp) {
  if (cp < 0x80) {
    *o++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *o++ = static_cast<char>(0xC0 | (cp >> 6));
    *o++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *o++ = static_cast<char>(0xE0 | (cp >> 12));
    *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *o++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *o++ = static_cast<char>(0xF0 | (cp >> 18));
    *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *o++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return o;
}

}  // namespace

bool Utf16ToUtf8(std::string_view b, bool bigEndian, std::string& out, std::size_t& badOffset) {
  auto unit = [&](std::size_t i) -> char16_t {
    const auto lo = static_cast<unsigned char>(b[bigEndian ? i + 1 : i]);
    const auto hi = static_cast<unsigned char>(b[bigEndian ? i : i + 1]);
    return static_cast<char16_t>(lo | (hi << 8));
  };
  const std::size_t even = b.size() & ~std::size_t{1};
  // A unit becomes at most three bytes and a surrogate pair (two units) four: the text is written
  // into room sized once and cut to what was written, not appended a character at a time (a form
  // file is read through here at every open).
  out.resize(even / 2 * 3);
  char* const start = out.data();
  char* o = start;
  for (std::size_t i = 0; i < even; i += 2) {
    const char16_t u = unit(i);
    if (u < 0xD800 || u > 0xDFFF) {
      o = PutUtf8(o, u);
      continue;
    }
    if (u >= 0xDC00 || i + 3 >= b.size()) {
      out.resize(static_cast<std::size_t>(o - start));
      badOffset = i;
      return false;
    }
    const char16_t low = unit(i + 2);
    if (low < 0xDC00 || low > 0xDFFF) {
      out.resize(static_cast<std::size_t>(o - start));
      badOffset = i;
      return false;
    }
    o = PutUtf8(o, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
    i += 2;
  }
  out.resize(static_cast<std::size_t>(o - start));
  if (even != b.size()) {
    badOffset = even;
    return false;
  }
  return true;
}

bool CheckUtf8(std::string_view b, std::size_t& badOffset) {
  if (IsValidUtf8(b)) return true;
  std::size_t i = 0;
  while (i < b.size()) {
    const int n = Utf8SequenceLength(static_cast<unsigned char>(b[i]));
    if (i + n > b.size() || !IsValidUtf8(b.substr(i, n))) {
      badOffset = i;
      return false;
    }
    i += n;
  }
  badOffset = b.size();
  return false;
}

bool IsRefusedAt(std::string_view b, std::size_t i, std::size_t& length) {
  const auto c = static_cast<unsigned char>(b[i]);
  length = 1;
  if (c < 0x20) return c != '\t' && c != '\n' && c != '\r';
  if (c < 0x80) return false;
  length = std::min<std::size_t>(static_cast<std::size_t>(Utf8SequenceLength(c)), b.size() - i);
  // A reference to a surrogate or to a number beyond Unicode leaves bytes that are no UTF-8.
  if (!IsValidUtf8(b.substr(i, length))) return true;
  return length == 3 && c == 0xEF && static_cast<unsigned char>(b[i + 1]) == 0xBF &&
         (static_cast<unsigned char>(b[i + 2]) == 0xBE || static_cast<unsigned char>(b[i + 2]) == 0xBF);
}

bool HasRefusedCharacters(std::string_view b) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < b.size(); i += length)
    if (IsRefusedAt(b, i, length)) return true;
  return false;
}

std::string DropRefusedCharacters(std::string_view b) {
  std::string out;
  out.reserve(b.size());
  std::size_t length = 0;
  for (std::size_t i = 0; i < b.size(); i += length)
    if (!IsRefusedAt(b, i, length)) out.append(b.substr(i, length));
  return out;
}

std::string ToCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

void LineAndColumn(std::string_view utf8, std::size_t offset, int& line, int& column) {
  line = 1;
  column = 1;
  for (std::size_t i = 0; i < offset && i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++column;
    }
  }
}

}  // namespace orvex::xmltext
