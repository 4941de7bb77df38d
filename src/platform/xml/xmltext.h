// Byte-level helpers of the XML layer: which encoding a buffer is in, strict decoding to
// UTF-8 (bad input is reported with its offset, never patched), and line ends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvex::xmltext {

enum class Encoding { Utf8, Utf16Le, Utf16Be };

struct Detected {
  Encoding encoding = Encoding::Utf8;
  std::size_t bomLength = 0;
};

// By byte-order mark, else by the "<" of the first character in UTF-16; else UTF-8.
Detected Detect(std::string_view bytes);

// Decodes UTF-16 bytes (after the BOM) into `out`. On failure returns false with the byte
// offset of the bad unit in `badOffset`.
bool Utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& out, std::size_t& badOffset);

// True when the bytes are valid UTF-8; otherwise `badOffset` is where it breaks.
bool CheckUtf8(std::string_view bytes, std::size_t& badOffset);

// XML 1.0 refuses C0 controls other than TAB, LF and CR, and U+FFFE and U+FFFF, even as
// character references; text to be written loses them, and bytes that are no UTF-8 (what a
// reference to a surrogate or beyond Unicode leaves). `length`: the bytes of the character at i.
bool IsRefusedAt(std::string_view utf8, std::size_t i, std::size_t& length);
bool HasRefusedCharacters(std::string_view utf8);
std::string DropRefusedCharacters(std::string_view utf8);

// Every LF that is not already preceded by CR becomes CR LF.
std::string ToCrLf(std::string_view text);

// 1-based line and column (in characters) of a byte offset of UTF-8 text.
void LineAndColumn(std::string_view utf8, std::size_t offset, int& line, int& column);

}  // namespace orvex::xmltext
