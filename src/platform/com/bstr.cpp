// System strings: a 32-bit byte count in front of the characters, a NUL after them; the pointer
// designates the first character, so a BSTR reads as a plain NUL-terminated text too.
#include <cstdlib>
#include <cstring>

#include "platform/oleauto.h"

namespace {

constexpr std::size_t kMaxChars = 0x3FFFFFFF;  // the byte count must fit its 32 bits

std::uint32_t* Header(BSTR text) { return reinterpret_cast<std::uint32_t*>(text) - 1; }

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  if (length > kMaxChars) return nullptr;
  auto* block = static_cast<std::uint32_t*>(std::malloc(sizeof(std::uint32_t) + (length + 1) * sizeof(OLECHAR)));
  if (!block) return nullptr;
  *block = length * sizeof(OLECHAR);
  BSTR chars = reinterpret_cast<BSTR>(block + 1);
  if (text)
    std::memcpy(chars, text, length * sizeof(OLECHAR));
  else
    std::memset(chars, 0, length * sizeof(OLECHAR));
  chars[length] = 0;
  return chars;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(orvex::com::OleView(text).size()));
}

void SysFreeString(BSTR text) {
  if (text) std::free(Header(text));
}

UINT SysStringLen(BSTR text) { return text ? *Header(text) / sizeof(OLECHAR) : 0; }

int SysReAllocString(BSTR* target, const OLECHAR* text) {
  if (!target) return FALSE;
  BSTR copy = SysAllocString(text);
  if (text && !copy) return FALSE;
  SysFreeString(*target);
  *target = copy;
  return TRUE;
}

namespace orvex::com {

BSTR AllocBstr(std::u16string_view text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

BSTR AllocBstr(const char* utf8) { return AllocBstr(CString(utf8 ? utf8 : "").ToUtf16()); }

std::u16string_view BstrView(BSTR text) { return text ? std::u16string_view(text, SysStringLen(text)) : std::u16string_view(); }

CString BstrToString(BSTR text) {
  std::u16string_view view = BstrView(text);
  return CString::FromUtf16(view.data(), view.size());
}

std::u16string_view OleView(LPCOLESTR text) {
  if (!text) return {};
  std::size_t length = 0;
  while (text[length]) ++length;
  return std::u16string_view(text, length);
}

CString OleToString(LPCOLESTR text) {
  std::u16string_view view = OleView(text);
  return CString::FromUtf16(view.data(), view.size());
}

}  // namespace orvex::com
