// The clipboard: text formats go to the display's clipboard as UTF-8; memory blocks are the
// GlobalAlloc shape the Windows calls hand over.
#include "platform/clipboard.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "backend.h"
#include "core.h"

namespace {

struct Block {
  std::size_t size;
  // the bytes follow
};

Block* BlockOf(HGLOBAL mem) { return mem ? static_cast<Block*>(mem) : nullptr; }

struct ClipboardState {
  std::mutex m;
  bool open = false;
  HWND owner = nullptr;
  std::map<UINT, HGLOBAL> data;  // owned blocks, kept until emptied
};
ClipboardState& Clip() {
  static auto* state = new ClipboardState;
  return *state;
}

HGLOBAL MakeBlock(const void* bytes, std::size_t size) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
  if (mem) std::memcpy(GlobalLock(mem), bytes, size);
  return mem;
}

void DropData(ClipboardState& c) {
  for (auto& [format, mem] : c.data) GlobalFree(mem);
  c.data.clear();
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + bytes + 2));
  if (!block) return nullptr;
  block->size = bytes;
  BYTE* data = reinterpret_cast<BYTE*>(block + 1);
  if (flags & GMEM_ZEROINIT) std::memset(data, 0, bytes);
  data[bytes] = data[bytes + 1] = 0;  // text read past the size still ends
  return block;
}

void* GlobalLock(HGLOBAL mem) { return mem ? static_cast<void*>(BlockOf(mem) + 1) : nullptr; }
BOOL GlobalUnlock(HGLOBAL mem) { return mem != nullptr; }
std::size_t GlobalSize(HGLOBAL mem) { return mem ? BlockOf(mem)->size : 0; }
HGLOBAL GlobalFree(HGLOBAL mem) {
  std::free(mem);
  return nullptr;
}

BOOL OpenClipboard(HWND owner) {
  ClipboardState& c = Clip();
  std::lock_guard<std::mutex> lock(c.m);
  if (c.open) return FALSE;
  c.open = true;
  c.owner = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& c = Clip();
  std::lock_guard<std::mutex> lock(c.m);
  if (!c.open) return FALSE;
  c.open = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& c = Clip();
  std::lock_guard<std::mutex> lock(c.m);
  if (!c.open) return FALSE;
  DropData(c);
  orvex::win::backend::SetClipboard("");
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  ClipboardState& c = Clip();
  std::lock_guard<std::mutex> lock(c.m);
  if (!c.open || !data) return nullptr;
  std::string utf8;
  if (format == CF_TEXT) {
    utf8.assign(static_cast<const char*>(GlobalLock(data)), strnlen(static_cast<const char*>(GlobalLock(data)), GlobalSize(data)));
  } else if (format == CF_UNICODETEXT) {
    const auto* text = static_cast<const char16_t*>(GlobalLock(data));
    std::size_t units = GlobalSize(data) / 2, n = 0;
    while (n < units && text[n]) ++n;
    utf8 = orvex::Utf16ToUtf8(std::u16string_view(text, n));
  } else {
    return nullptr;
  }
  if (auto it = c.data.find(format); it != c.data.end()) GlobalFree(it->second);
  c.data[format] = data;
  orvex::win::backend::SetClipboard(utf8);
  return data;
}

HANDLE GetClipboardData(UINT format) {
  ClipboardState& c = Clip();
  std::lock_guard<std::mutex> lock(c.m);
  if (!c.open || (format != CF_TEXT && format != CF_UNICODETEXT)) return nullptr;
  std::string utf8 = orvex::win::backend::GetClipboard();
  if (utf8.empty()) return nullptr;
  HGLOBAL mem;
  if (format == CF_TEXT) {
    mem = MakeBlock(utf8.c_str(), utf8.size() + 1);
  } else {
    std::u16string text = orvex::Utf8ToUtf16(utf8);
    mem = MakeBlock(text.c_str(), (text.size() + 1) * sizeof(char16_t));
  }
  if (auto it = c.data.find(format); it != c.data.end()) GlobalFree(it->second);
  c.data[format] = mem;
  return mem;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (format != CF_TEXT && format != CF_UNICODETEXT) return FALSE;
  return orvex::win::backend::GetClipboard().empty() ? FALSE : TRUE;
}

namespace orvex {

bool SetClipboardText(const CString& text) { return win::backend::SetClipboard(text.str()); }

CString GetClipboardText() { return CString(win::backend::GetClipboard()); }

}  // namespace orvex
