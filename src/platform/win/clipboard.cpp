// The clipboard: text formats go to the display's clipboard as UTF-8; an image is kept in the
// process as whichever format it came in, converted on the first read of the other, and offered
// to other programs on an X display as PNG and BMP files; memory blocks are the GlobalAlloc shape
// the Windows calls hand over.
#include "platform/clipboard.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>
#include <cstring>
#include <map>
#include <mutex>

#include "backend.h"
#include "core.h"
#include "platform/gdiapi.h"
#include "platform/surface.h"
#include "x11desk.h"

namespace {

// The bookkeeping header in front of every GlobalAlloc block. An HGLOBAL is the address of this
// header, and the bytes a caller may use start right after it, so a handle must go through
// GlobalLock before it is read.
struct Block {
  std::size_t size;
  // the bytes follow
};

Block* BlockOf(HGLOBAL mem) { return mem ? static_cast<Block*>(mem) : nullptr; }

// Shared by all clipboard calls and guarded by `m`. Handles in `data` and `bitmap` belong to the
// clipboard: a caller that gets one from GetClipboardData must not free it.
struct ClipboardState {
  std::mutex m;
  bool open = false;
  HWND owner = nullptr;
  std::map<UINT, HGLOBAL> data;  // owned blocks, kept until emptied
  // Emptied and nothing put since: the display's clipboard is emptied as it closes. Emptied at
  // once, the display's own clipboard owner could take the clipboard back from a picture put
  // right after it.
  bool emptied = false;
  HBITMAP bitmap = nullptr;      // CF_BITMAP, owned
};
// The state is allocated once and never deleted, so clipboard calls made during static teardown
// still find it.
ClipboardState& Clip() {
  static auto* state = new ClipboardState;
  return *state;
}

HGLOBAL MakeBlock(const void* bytes, std::size_t size) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
  if (mem) std::memcpy(GlobalLock(mem), bytes, size);
  return mem;
}

bool IsImage(UINT format) { return format == CF_BITMAP || format == CF_DIB; }

// Frees both forms of the picture together, since one may have been converted from the other and
// would be stale alone. Erasing the CF_DIB entry also keeps DropData's loop from freeing that
// block a second time.
void DropImage(ClipboardState& c) {
  if (c.bitmap) DeleteObject(c.bitmap);
  c.bitmap = nullptr;
  if (auto it = c.data.find(CF_DIB); it != c.data.end()) {
    GlobalFree(it->second);
    c.data.erase(it);
  }
}

void DropData(ClipboardState& c) {
  DropImage(c);
  for (auto& [format, mem] : c.data) GlobalFree(mem);
  c.data.clear();
}

// A packed DIB's header and colour table as a BITMAPINFO, and where its pixels start; the block's
// size is checked against what the header claims.
struct PackedDib {
  // Rebuilt rather than copied: a 40-byte header, then the bit-field masks if there are some, then
  // the colour table.
  std::vector<BYTE> info;
  // Points into the clipboard block itself, so it is good only while that block has not been
  // freed.
  const BYTE* bits = nullptr;
};

// Fills `dib` only when every check has passed; on false it is left as it was.
bool ReadPackedDib(HGLOBAL mem, PackedDib* dib) {
  const auto* block = static_cast<const BYTE*>(GlobalLock(mem));
  const std::size_t size = GlobalSize(mem);
  BITMAPINFOHEADER h{};
  if (!block || size < sizeof h) return false;
  std::memcpy(&h, block, sizeof h);
  // A negative height means rows stored top first. It is widened before the sign is dropped
  // because the lowest 32-bit value has no positive 32-bit counterpart.
  const std::size_t height = static_cast<std::size_t>(std::llabs(static_cast<long long>(h.biHeight)));
  const WORD bpp = h.biBitCount;
  if (h.biSize < sizeof h || h.biSize > size || h.biWidth <= 0 || height == 0 || h.biPlanes != 1) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return false;
  // Bit-field masks sit at offset 40 both after a plain header and inside the longer headers.
  const std::size_t masks = h.biCompression == BI_BITFIELDS ? 12 : 0;
  // A zero biClrUsed means the full table for palette depths: 8 bits per pixel gives 256 entries,
  // 24 gives none.
  const std::size_t colors = h.biClrUsed ? h.biClrUsed : bpp <= 8 ? (1u << bpp) : 0;
  if (colors > 256) return false;
  // After a plain 40-byte header with masks the table starts at 40 + 12 = 52. A longer header, say
  // 124 bytes, already contains the masks, so there the table starts at 124.
  const std::size_t tableAt = h.biSize + (h.biSize == sizeof h ? masks : 0);
  // Rows are padded to whole 32-bit units: 5 pixels at 24 bits are 120 bits, which round up to 4
  // units, or 16 bytes.
  const std::size_t stride = (static_cast<std::size_t>(h.biWidth) * bpp + 31) / 32 * 4;
  const std::size_t bitsAt = tableAt + colors * sizeof(RGBQUAD);
  // The order matters: `size - bitsAt` is unsigned and would wrap if bitsAt were not compared
  // first. Dividing by the stride avoids a height times stride product that could overflow.
  if (sizeof h + masks > size || bitsAt > size || height > (size - bitsAt) / stride) return false;
  // Whatever header length came in, the copy says 40 bytes, so that readers of `info` look for
  // masks and table directly behind it.
  h.biSize = sizeof h;
  dib->info.assign(reinterpret_cast<const BYTE*>(&h), reinterpret_cast<const BYTE*>(&h) + sizeof h);
  dib->info.insert(dib->info.end(), block + sizeof h, block + sizeof h + masks);
  dib->info.insert(dib->info.end(), block + tableAt, block + bitsAt);
  // A 24-bit picture without a table leaves just 40 bytes here, less than a BITMAPINFO, which the
  // vector is later read as.
  dib->info.resize(std::max(dib->info.size(), sizeof(BITMAPINFO)));
  dib->bits = block + bitsAt;
  return true;
}

// Draws the DIB into a new 32-bit bitmap, whatever its own depth. The caller owns the result; null
// means the block was malformed or no rows could be drawn.
HBITMAP BitmapFromDib(HGLOBAL mem) {
  PackedDib dib;
  if (!ReadPackedDib(mem, &dib)) return nullptr;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.info.data());
  const int width = info->bmiHeader.biWidth;
  const int height = std::abs(info->bmiHeader.biHeight);
  HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const int rows = SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                                     static_cast<UINT>(height), dib.bits, info, DIB_RGB_COLORS);
  SelectObject(dc, old);
  DeleteDC(dc);
  if (rows > 0) return bitmap;
  DeleteObject(bitmap);
  return nullptr;
}

// A bottom-up 32-bit DIB, the layout other programs expect most.
HGLOBAL DibFromBitmap(HBITMAP bitmap) {
  BITMAP bm{};
  if (!GetObject(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return nullptr;
  BITMAPINFO info{};
  BITMAPINFOHEADER& h = info.bmiHeader;
  h.biSize = sizeof h;
  h.biWidth = bm.bmWidth;
  h.biHeight = bm.bmHeight;
  h.biPlanes = 1;
  h.biBitCount = 32;
  h.biCompression = BI_RGB;
  // At 4 bytes per pixel rows need no padding: 10 by 5 pixels take 200 bytes.
  h.biSizeImage = static_cast<DWORD>(bm.bmWidth) * 4 * static_cast<DWORD>(bm.bmHeight);
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, sizeof h + h.biSizeImage);
  if (!mem) return nullptr;
  auto* block = static_cast<BYTE*>(GlobalLock(mem));
  HDC dc = CreateCompatibleDC(nullptr);
  const int rows = GetDIBits(dc, bitmap, 0, static_cast<UINT>(bm.bmHeight), block + sizeof h, &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  // GlobalFree returns null, so this releases the block and reports the failure in one step.
  if (rows != bm.bmHeight) return GlobalFree(mem);
  std::memcpy(block, &h, sizeof h);
  return mem;
}

// Copies the bitmap onto a surface of the same size and encodes that. An empty result means
// failure, which OfferImage checks for.
std::vector<std::uint8_t> PngOf(HBITMAP bitmap) {
  BITMAP bm{};
  if (!GetObject(bitmap, sizeof bm, &bm) || !CSurface::SizeFits(bm.bmWidth, bm.bmHeight)) return {};
  CSurface picture(bm.bmWidth, bm.bmHeight);
  HDC target = CreateSurfaceDC(&picture, POINT{0, 0}, nullptr);
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(source, bitmap);
  BitBlt(target, 0, 0, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
  DeleteDC(target);
  return picture.EncodePng();
}

// A BMP file: the file header, then the packed DIB as it is.
std::vector<std::uint8_t> BmpOf(HGLOBAL mem) {
  PackedDib dib;
  if (!ReadPackedDib(mem, &dib)) return {};
  const auto* block = static_cast<const BYTE*>(GlobalLock(mem));
  const std::size_t size = GlobalSize(mem);
  // The file header is 14 bytes: two letters and three 4-byte values. With a 40-byte DIB header
  // and no table, the pixels start at 54.
  const std::uint32_t bitsAt = 14 + static_cast<std::uint32_t>(dib.bits - block);
  const std::uint32_t fileSize = 14 + static_cast<std::uint32_t>(size);
  std::vector<std::uint8_t> out = {'B', 'M'};
  // Written low byte first whatever the machine's byte order: 54 becomes 54, 0, 0, 0.
  for (std::uint32_t value : {fileSize, 0u, bitsAt})
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
  out.insert(out.end(), block, block + size);
  return out;
}

// Other programs on the display get the picture as PNG and BMP files.
bool OfferImage(ClipboardState& c);

// Checks the new data before dropping the old picture, so a refused handle leaves the previous one
// in place. On success the clipboard owns `data`; on null the caller still does.
HANDLE SetImage(ClipboardState& c, UINT format, HANDLE data) {
  if (format == CF_DIB) {
    PackedDib dib;
    if (!ReadPackedDib(data, &dib)) return nullptr;
  } else if (GetObjectType(data) != OBJ_BITMAP) {
    return nullptr;
  }
  DropImage(c);
  if (format == CF_BITMAP) c.bitmap = static_cast<HBITMAP>(data);
  else c.data[CF_DIB] = data;
  if (OfferImage(c)) return data;
  // The display's clipboard could not be taken: the caller keeps its data.
  if (format == CF_BITMAP) c.bitmap = nullptr;
  else c.data.erase(CF_DIB);
  // The caller's handle has been taken out of the state above, so this frees just the other form,
  // if OfferImage got as far as converting it.
  DropImage(c);
  return nullptr;
}

// Converts on demand and keeps the result, so a second request returns the same handle. The caller
// must hold the lock.
HANDLE GetImage(ClipboardState& c, UINT format) {
  auto dib = c.data.find(CF_DIB);
  if (format == CF_BITMAP) {
    if (!c.bitmap && dib != c.data.end()) c.bitmap = BitmapFromDib(dib->second);
    return c.bitmap;
  }
  if (dib != c.data.end()) return dib->second;
  if (!c.bitmap) return nullptr;
  HGLOBAL mem = DibFromBitmap(c.bitmap);
  if (mem) c.data[CF_DIB] = mem;
  return mem;
}

bool OfferImage(ClipboardState& c) {
  // With no desk to offer to, this still counts as success: the picture then stays available
  // inside the process.
  if (!orvex::win::desk::Open()) return true;
  auto bitmap = static_cast<HBITMAP>(GetImage(c, CF_BITMAP));
  auto dib = static_cast<HGLOBAL>(GetImage(c, CF_DIB));
  std::vector<std::uint8_t> png = bitmap ? PngOf(bitmap) : std::vector<std::uint8_t>();
  std::vector<std::uint8_t> bmp = dib ? BmpOf(dib) : std::vector<std::uint8_t>();
  // Both files are needed. If either encoding fails, nothing is offered and SetImage undoes the
  // change.
  if (png.empty() || bmp.empty()) return false;
  return orvex::win::desk::OfferPicture(std::move(png), std::move(bmp));
}

}  // namespace

// The recorded size is the requested one, without the two extra zero bytes, which are enough to
// end a UTF-16 string too. Of the flags, GMEM_ZEROINIT alone has an effect.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + bytes + 2));
  if (!block) return nullptr;
  block->size = bytes;
  BYTE* data = reinterpret_cast<BYTE*>(block + 1);
  if (flags & GMEM_ZEROINIT) std::memset(data, 0, bytes);
  data[bytes] = data[bytes + 1] = 0;  // text read past the size still ends
  return block;
}

// Blocks never move and no lock count is kept, so the pointer stays good until GlobalFree. That is
// why the code here locks without unlocking.
void* GlobalLock(HGLOBAL mem) { return mem ? static_cast<void*>(BlockOf(mem) + 1) : nullptr; }
BOOL GlobalUnlock(HGLOBAL mem) { return mem != nullptr; }
std::size_t GlobalSize(HGLOBAL mem) { return mem ? BlockOf(mem)->size : 0; }
HGLOBAL GlobalFree(HGLOBAL mem) {
  std::free(mem);
  return nullptr;
}

// One opener at a time: a second call fails until CloseClipboard, even for the same owner.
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
  // Carries out the emptying that EmptyClipboard put off, withdrawing both the offered picture and
  // the text.
  if (c.emptied) {
    c.emptied = false;
    orvex::win::desk::OfferPicture({}, {});
    orvex::win::backend::SetClipboard("");
  }
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& c = Clip();
  std::lock_guard<std::mutex> lock(c.m);
  if (!c.open) return FALSE;
  DropData(c);
  c.emptied = true;
  return TRUE;
}

// Text is converted to UTF-8 for the display, while the caller's block is kept and owned here.
// Formats other than text and images give null and stay the caller's.
HANDLE SetClipboardData(UINT format, HANDLE data) {
  ClipboardState& c = Clip();
  std::lock_guard<std::mutex> lock(c.m);
  if (!c.open || !data) return nullptr;
  // Left set, the flag would make CloseClipboard wipe what is being put now.
  c.emptied = false;
  if (IsImage(format)) return SetImage(c, format, data);
  std::string utf8;
  if (format == CF_TEXT) {
    utf8.assign(static_cast<const char*>(GlobalLock(data)), strnlen(static_cast<const char*>(GlobalLock(data)), GlobalSize(data)));
  } else if (format == CF_UNICODETEXT) {
    const auto* text = static_cast<const char16_t*>(GlobalLock(data));
    // The size is in bytes, so an odd last byte is ignored. Text ends at the first zero unit or at
    // the end of the block.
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

// Text is fetched from the display on each call, not from the stored block, so text copied in
// another program is seen.
HANDLE GetClipboardData(UINT format) {
  ClipboardState& c = Clip();
  std::lock_guard<std::mutex> lock(c.m);
  if (!c.open) return nullptr;
  if (IsImage(format)) return GetImage(c, format);
  if (format != CF_TEXT && format != CF_UNICODETEXT) return nullptr;
  std::string utf8 = orvex::win::backend::GetClipboard();
  if (utf8.empty()) return nullptr;
  HGLOBAL mem;
  if (format == CF_TEXT) {
    // One byte more than the text, to take its terminating zero along.
    mem = MakeBlock(utf8.c_str(), utf8.size() + 1);
  } else {
    std::u16string text = orvex::Utf8ToUtf16(utf8);
    mem = MakeBlock(text.c_str(), (text.size() + 1) * sizeof(char16_t));
  }
  // The block from an earlier read or put of this format is freed here, so its handle must not be
  // used after this call.
  if (auto it = c.data.find(format); it != c.data.end()) GlobalFree(it->second);
  c.data[format] = mem;
  return mem;
}

// Needs no open clipboard. Either stored picture form answers for both image formats, since
// GetImage can convert.
BOOL IsClipboardFormatAvailable(UINT format) {
  if (IsImage(format)) {
    ClipboardState& c = Clip();
    std::lock_guard<std::mutex> lock(c.m);
    return c.bitmap || c.data.count(CF_DIB) ? TRUE : FALSE;
  }
  if (format != CF_TEXT && format != CF_UNICODETEXT) return FALSE;
  return orvex::win::backend::GetClipboard().empty() ? FALSE : TRUE;
}

namespace orvex {

// Goes straight to the display, without OpenClipboard and without touching the stored blocks.
bool SetClipboardText(const CString& text) { return win::backend::SetClipboard(text.str()); }

CString GetClipboardText() { return CString(win::backend::GetClipboard()); }

}  // namespace orvex
