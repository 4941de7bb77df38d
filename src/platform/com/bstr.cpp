// System strings: a 32-bit byte count in front of the characters, a NUL after them; the pointer
// designates the first character, so a BSTR reads as a plain NUL-terminated text too. In front of
// the count, the script share the string counts in: a string made for a running script counts
// against the script memory bound (platform/scriptmemory.h) until it is freed, wherever that is.
#include <cstdlib>
#include <cstring>

#include "platform/oleauto.h"
#include "platform/scriptmemory.h"

namespace {

constexpr std::size_t kMaxChars = 0x3FFFFFFF;  // the byte count must fit its 32 bits

struct Header {
  unsigned share;  // 0: not counted
  std::uint32_t bytes;
};
static_assert(sizeof(Header) == 8, "the characters stay aligned");

Header* HeaderOf(BSTR text) { return reinterpret_cast<Header*>(text) - 1; }

long long BlockSize(std::size_t length) { return static_cast<long long>(sizeof(Header) + (length + 1) * sizeof(OLECHAR)); }

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  if (length > kMaxChars) return nullptr;
  const unsigned share = orvex::CountingScriptShare();
  const long long size = BlockSize(length);
  if (share && !orvex::ChargeScriptMemory(share, size)) return nullptr;
  auto* block = static_cast<Header*>(std::malloc(static_cast<std::size_t>(size)));
  if (!block) {
    if (share) orvex::RefundScriptMemory(share, size);
    return nullptr;
  }
  block->share = share;
  block->bytes = length * sizeof(OLECHAR);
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
  if (!text) return;
  Header* block = HeaderOf(text);
  if (block->share) orvex::RefundScriptMemory(block->share, BlockSize(block->bytes / sizeof(OLECHAR)));
  std::free(block);
}

UINT SysStringLen(BSTR text) { return text ? HeaderOf(text)->bytes / sizeof(OLECHAR) : 0; }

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
