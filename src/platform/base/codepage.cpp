#include "platform/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "platform/error.h"

namespace {

std::atomic<UINT> g_activeCodePage{orvex::kDefaultCodePage};

enum class Unit { Utf8, Utf16, SingleByte, DoubleByte };

struct CodePageInfo {
  UINT number;
  const char* iconvName;
  Unit unit;
};

// Code pages the system may be configured with; anything else is tried as "CP<n>".
constexpr CodePageInfo kCodePages[] = {
    {CP_UTF8, "UTF-8", Unit::Utf8},     {949, "CP949", Unit::DoubleByte},   {932, "CP932", Unit::DoubleByte},
    {936, "GBK", Unit::DoubleByte},     {950, "BIG5", Unit::DoubleByte},    {1361, "JOHAB", Unit::DoubleByte},
    {51949, "EUC-KR", Unit::DoubleByte}, {20127, "ASCII", Unit::SingleByte}, {28591, "ISO-8859-1", Unit::SingleByte},
};

const char* const kUtf16Name = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

struct Encoding {
  std::string name;
  Unit unit;
};

Encoding EncodingOf(UINT codePage) {
  for (const auto& info : kCodePages) {
    if (info.number == codePage) return {info.iconvName, info.unit};
  }
  return {"CP" + std::to_string(codePage), Unit::SingleByte};
}

// iconv descriptors are not safe to share between threads; each thread keeps its own.
class IconvCache {
 public:
  ~IconvCache() {
    for (auto& entry : m_handles) iconv_close(entry.second);
  }
  iconv_t Get(const std::string& to, const std::string& from) {
    const auto key = std::make_pair(to, from);
    const auto found = m_handles.find(key);
    if (found != m_handles.end()) {
      iconv(found->second, nullptr, nullptr, nullptr, nullptr);
      return found->second;
    }
    iconv_t handle = iconv_open(to.c_str(), from.c_str());
    if (handle == reinterpret_cast<iconv_t>(-1)) return handle;
    m_handles.emplace(key, handle);
    return handle;
  }

 private:
  std::map<std::pair<std::string, std::string>, iconv_t> m_handles;
};

thread_local IconvCache t_iconv;

// Bytes of the UTF-8 character at `in`: the lead byte and the continuation bytes that follow
// it, never a byte that starts a new character (so a cut sequence does not swallow the next one).
std::size_t Utf8CharLength(const char* in, std::size_t left) {
  const std::size_t length = std::min<std::size_t>(orvex::Utf8SequenceLength(static_cast<unsigned char>(in[0])), left);
  std::size_t n = 1;
  while (n < length && (static_cast<unsigned char>(in[n]) & 0xC0) == 0x80) ++n;
  return n;
}

// Bytes of the input character that iconv could not take, so the conversion can go on after it.
std::size_t BadInputLength(Unit unit, const char* in, std::size_t left) {
  const auto b0 = static_cast<unsigned char>(in[0]);
  switch (unit) {
    case Unit::Utf8:
      return Utf8CharLength(in, left);
    case Unit::Utf16: {
      if (left < 4) return std::min<std::size_t>(2, left);
      char16_t first = 0;
      char16_t second = 0;
      std::memcpy(&first, in, 2);
      std::memcpy(&second, in + 2, 2);
      const bool pair = first >= 0xD800 && first <= 0xDBFF && second >= 0xDC00 && second <= 0xDFFF;
      return pair ? 4 : 2;
    }
    case Unit::DoubleByte:
      // A lead byte takes its trail along unless the trail is plain ASCII, which resynchronises.
      return (b0 >= 0x80 && left >= 2 && static_cast<unsigned char>(in[1]) >= 0x80) ? 2 : 1;
    case Unit::SingleByte:
      return 1;
  }
  return 1;
}

// Whether the `length` bytes at `in` convert on their own (one character: a few bytes out).
bool ConvertsAlone(iconv_t cd, const char* in, std::size_t length) {
  char* src = const_cast<char*>(in);
  char buffer[16];
  char* dst = buffer;
  std::size_t dstLeft = sizeof buffer;
  const bool converted = iconv(cd, &src, &length, &dst, &dstLeft) != static_cast<std::size_t>(-1) && length == 0;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  return converted;
}

struct ConvertResult {
  bool ok = true;        // false: the encodings are unknown
  int replaced = 0;      // characters written as the replacement
};

// Converts `inBytes` of `in` from one encoding to the other, appending to `out`; characters
// that cannot be read or written are replaced by `replacement` (already in the target encoding).
ConvertResult Convert(const Encoding& from, const Encoding& to, const char* in, std::size_t inBytes,
                      std::string& out, std::string_view replacement) {
  ConvertResult result;
  iconv_t cd = t_iconv.Get(to.name, from.name);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    result.ok = false;
    return result;
  }
  char* src = const_cast<char*>(in);
  std::size_t srcLeft = inBytes;
  char buffer[1024];
  while (srcLeft > 0) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, dst - buffer);
    if (rc != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ (not convertible) or EINVAL (cut short at the end): replace and go on. glibc's CP949
    // steps over some unmapped pairs itself: then what follows converts and is kept.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::size_t skip = srcLeft > 0 ? BadInputLength(from.unit, src, srcLeft) : 0;
    if (skip > 0 && ConvertsAlone(cd, src, skip)) skip = 0;
    src += skip;
    srcLeft -= skip;
    out.append(replacement);
    ++result.replaced;
  }
  char* dst = buffer;
  std::size_t dstLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  out.append(buffer, dst - buffer);
  return result;
}

const Encoding& Utf8Encoding() {
  static const Encoding e{"UTF-8", Unit::Utf8};
  return e;
}

const Encoding& Utf16Encoding() {
  static const Encoding e{kUtf16Name, Unit::Utf16};
  return e;
}

std::string_view Utf16Question() {
  static const char16_t q = u'?';
  return std::string_view(reinterpret_cast<const char*>(&q), 2);
}

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

struct LeadRange {
  UINT codePage;
  BYTE first;
  BYTE last;
};

constexpr LeadRange kLeadRanges[] = {
    {949, 0x81, 0xFE}, {936, 0x81, 0xFE}, {950, 0x81, 0xFE}, {1361, 0x84, 0xD3},
    {1361, 0xD8, 0xDE}, {1361, 0xE0, 0xF9}, {932, 0x81, 0x9F}, {932, 0xE0, 0xFC},
};

}  // namespace

namespace orvex {

UINT ResolveCodePage(UINT codePage) {
  if (codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP) return g_activeCodePage.load();
  return codePage;
}

bool SetActiveCodePage(UINT codePage) {
  codePage = ResolveCodePage(codePage);
  const Encoding enc = EncodingOf(codePage);
  if (t_iconv.Get(Utf8Encoding().name, enc.name) == reinterpret_cast<iconv_t>(-1)) return false;
  g_activeCodePage.store(codePage);
  return true;
}

// Code pages whose bytes below 0x80 are ASCII: text of those bytes alone (codes, numbers and
// times in packets, most of what arrives) needs no converter.
namespace {
bool AsciiCompatible(UINT codePage) {
  return codePage == CP_UTF8 || codePage == 949 || codePage == 936 || codePage == 950 ||
         (codePage >= 1250 && codePage <= 1258);
}
}  // namespace

std::string Utf8ToCodePage(std::string_view utf8, UINT codePage) {
  codePage = ResolveCodePage(codePage);
  if (AsciiCompatible(codePage) && IsAscii(utf8)) return std::string(utf8);
  std::string out;
  Convert(Utf8Encoding(), EncodingOf(codePage), utf8.data(), utf8.size(), out, "?");
  return out;
}

CString CodePageToUtf8(std::string_view bytes, UINT codePage) {
  codePage = ResolveCodePage(codePage);
  if (AsciiCompatible(codePage) && IsAscii(bytes)) return CString(std::string(bytes));
  std::string out;
  Convert(EncodingOf(codePage), Utf8Encoding(), bytes.data(), bytes.size(), out, "?");
  return CString(std::move(out));
}

std::string Utf16ToCodePage(std::u16string_view utf16, UINT codePage) {
  std::string out;
  Convert(Utf16Encoding(), EncodingOf(ResolveCodePage(codePage)), reinterpret_cast<const char*>(utf16.data()),
          utf16.size() * 2, out, "?");
  return out;
}

std::u16string CodePageToUtf16(std::string_view bytes, UINT codePage) {
  std::string out;
  Convert(EncodingOf(ResolveCodePage(codePage)), Utf16Encoding(), bytes.data(), bytes.size(), out, Utf16Question());
  std::u16string wide(out.size() / 2, u'\0');
  std::memcpy(wide.data(), out.data(), wide.size() * 2);
  return wide;
}

int CodePageLength(std::string_view utf8, UINT codePage) {
  codePage = ResolveCodePage(codePage);
  if (codePage == CP_UTF8 || IsAscii(utf8)) return static_cast<int>(utf8.size());
  return static_cast<int>(Utf8ToCodePage(utf8, codePage).size());
}

CString TruncateToCodePageBytes(std::string_view utf8, int maxBytes, UINT codePage) {
  codePage = ResolveCodePage(codePage);
  std::size_t pos = 0;
  int used = 0;
  while (pos < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[pos]);
    const std::size_t len = Utf8CharLength(utf8.data() + pos, utf8.size() - pos);
    const int cost = (lead < 0x80 || codePage == CP_UTF8)
                         ? static_cast<int>(len)
                         : CodePageLength(utf8.substr(pos, len), codePage);
    if (used + cost > maxBytes) break;
    used += cost;
    pos += len;
  }
  return CString(utf8.substr(0, pos));
}

}  // namespace orvex

UINT GetACP() { return g_activeCodePage.load(); }

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE test) {
  codePage = orvex::ResolveCodePage(codePage);
  for (const auto& range : kLeadRanges) {
    if (range.codePage == codePage && test >= range.first && test <= range.last) return TRUE;
  }
  return FALSE;
}

BOOL IsDBCSLeadByte(BYTE test) { return IsDBCSLeadByteEx(CP_ACP, test); }

namespace {

// Copies a converted result into a caller's buffer the way the Win32 calls do: a zero-sized
// buffer asks for the size, a short buffer fails with ERROR_INSUFFICIENT_BUFFER.
template <typename Char>
int CopyOut(const std::basic_string<Char>& text, Char* buffer, int capacity) {
  const int needed = static_cast<int>(text.size());
  if (capacity == 0) return needed;
  if (!buffer || capacity < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(text.begin(), text.end(), buffer);
  return needed;
}

bool BadArguments(const void* source, int sourceLength, const void* target, int targetLength) {
  return !source || sourceLength == 0 || sourceLength < -1 || targetLength < 0 || (targetLength > 0 && !target);
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength, LPWSTR wide,
                        int wideLength) {
  if (BadArguments(multiByte, multiByteLength, wide, wideLength)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // -1 means NUL-terminated, and the NUL is converted and counted too.
  const std::size_t length = multiByteLength == -1 ? std::strlen(multiByte) + 1 : multiByteLength;
  std::string out;
  const Encoding from = EncodingOf(orvex::ResolveCodePage(codePage));
  const ConvertResult r = Convert(from, Utf16Encoding(), multiByte, length, out, Utf16Question());
  if (!r.ok) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (r.replaced > 0 && (flags & MB_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  std::u16string text(out.size() / 2, u'\0');
  std::memcpy(text.data(), out.data(), text.size() * 2);
  return CopyOut(text, wide, wideLength);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                        int multiByteLength, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  if (BadArguments(wide, wideLength, multiByte, multiByteLength)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::size_t length = static_cast<std::size_t>(wideLength);
  if (wideLength == -1) length = std::char_traits<char16_t>::length(wide) + 1;
  const UINT resolved = orvex::ResolveCodePage(codePage);
  const std::string replacement = (defaultChar && *defaultChar && resolved != CP_UTF8) ? std::string(1, *defaultChar) : "?";
  std::string out;
  const ConvertResult r = Convert(Utf16Encoding(), EncodingOf(resolved), reinterpret_cast<const char*>(wide),
                                  length * 2, out, replacement);
  if (!r.ok) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (usedDefaultChar) *usedDefaultChar = r.replaced > 0 ? TRUE : FALSE;
  return CopyOut(out, multiByte, multiByteLength);
}
