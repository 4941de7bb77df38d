// Bitmaps: creation, their bits in device-dependent and DIB layouts, and loading from files.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dcobj.h"
#include "imagecodec.h"
#include "platform/bitmappixels.h"
#include "platform/path.h"

using namespace gdi;

namespace {

constexpr long kMaxFileBytes = 256L << 20;

HBITMAP Make(std::unique_ptr<CSurface> surface, int bitsPixel) {
  return static_cast<HBITMAP>(Register(new BitmapObj(std::move(surface), bitsPixel)));
}

// Device-dependent rows: WORD aligned, 1 bit per pixel (set = white) or 32 bits BGRX.
int DdbStride(int width, int bitsPixel) { return bitsPixel == 1 ? ((width + 15) / 16) * 2 : width * 4; }

void ReadDdb(CSurface& s, int bitsPixel, const BYTE* bits, std::size_t size) {
  int stride = DdbStride(s.Width(), bitsPixel);
  for (int y = 0; y < s.Height() && (y + 1) * static_cast<std::size_t>(stride) <= size; ++y) {
    const BYTE* src = bits + y * stride;
    std::uint32_t* dst = s.Row(y);
    for (int x = 0; x < s.Width(); ++x) {
      dst[x] = bitsPixel == 1 ? ((src[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFF : 0)
                              : std::uint32_t(src[x * 4] | (src[x * 4 + 1] << 8) | (src[x * 4 + 2] << 16) |
                                              (src[x * 4 + 3] << 24));
    }
  }
  cairo_surface_mark_dirty(s.CairoSurface());
}

void WriteDdb(const CSurface& s, int bitsPixel, BYTE* bits, std::size_t size) {
  int stride = DdbStride(s.Width(), bitsPixel);
  for (int y = 0; y < s.Height() && (y + 1) * static_cast<std::size_t>(stride) <= size; ++y) {
    BYTE* dst = bits + y * stride;
    const std::uint32_t* src = s.Row(y);
    if (bitsPixel == 1) std::memset(dst, 0, stride);
    for (int x = 0; x < s.Width(); ++x) {
      if (bitsPixel == 1) {
        if (src[x] & 0xFFFFFF) dst[x / 8] |= 0x80 >> (x % 8);
      } else {
        std::memcpy(dst + x * 4, &src[x], 4);
      }
    }
  }
}

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width == 0 || height == 0) return Make(std::make_unique<CSurface>(1, 1), 1);
  if (!ImageSizeOk(width, height) || planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return nullptr;
  auto surface = std::make_unique<CSurface>(width, height);
  int bpp = static_cast<int>(bitsPerPixel);
  if (bits) {
    ReadDdb(*surface, bpp, static_cast<const BYTE*>(bits),
            static_cast<std::size_t>(DdbStride(width, bpp)) * height);
  }
  return Make(std::move(surface), bpp);
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  return bm ? CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits) : nullptr;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  auto* dc = Lookup<DcObj>(hdc);
  if (!dc) return nullptr;
  if (width == 0 || height == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
  if (!ImageSizeOk(width, height)) return nullptr;
  // Like the DC's current bitmap: a fresh memory DC holds a 1-bit one.
  bool mono = dc->Kind() == DcKind::Memory && dc->st.bitmap && dc->st.bitmap->IsMono();
  return Make(std::make_unique<CSurface>(width, height), mono ? 1 : 32);
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset) {
  if (bits) *bits = nullptr;
  if (!info || section) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  int width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  // Only top-down 32-bit sections share their memory with the drawing surface as is.
  if (h.biBitCount != 32 || h.biHeight >= 0 || !ImageSizeOk(width, height)) {
    std::fprintf(stderr, "platform_gdi: CreateDIBSection supports top-down 32-bit sections only\n");
    return nullptr;
  }
  auto* bm = new BitmapObj(std::make_unique<CSurface>(width, height), 32);
  bm->m_dibSection = true;
  if (bits) *bits = bm->m_surface->Pixels();
  return static_cast<HBITMAP>(Register(bm));
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits) {
  auto* bm = Lookup<BitmapObj>(bitmap);
  if (!bm || size < 0) return 0;
  const CSurface& s = *bm->m_surface;
  LONG total = DdbStride(s.Width(), bm->m_bitsPixel) * s.Height();
  if (!bits) return total;
  cairo_surface_flush(s.CairoSurface());
  WriteDdb(s, bm->m_bitsPixel, static_cast<BYTE*>(bits), std::min(size, total));
  return std::min(size, total);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
  auto* bm = Lookup<BitmapObj>(bitmap);
  if (!bm || !bits) return 0;
  CSurface& s = *bm->m_surface;
  LONG total = DdbStride(s.Width(), bm->m_bitsPixel) * s.Height();
  LONG used = std::min<LONG>(static_cast<LONG>(std::min<DWORD>(size, 0x7FFFFFFF)), total);
  ReadDdb(s, bm->m_bitsPixel, static_cast<const BYTE*>(bits), used);
  return used;
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
  auto* bm = Lookup<BitmapObj>(bitmap);
  if (!bm || !info || !Lookup<DcObj>(hdc)) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  const CSurface& s = *bm->m_surface;
  if (!bits) {
    if (h.biBitCount == 0) h.biBitCount = static_cast<WORD>(bm->m_bitsPixel);
    h.biWidth = s.Width();
    h.biHeight = s.Height();
    h.biPlanes = 1;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(DibStride(s.Width(), h.biBitCount) * s.Height());
    return s.Height();
  }
  if (h.biBitCount != 24 && h.biBitCount != 32) return 0;
  bool topDown = h.biHeight < 0;
  int height = s.Height();
  std::size_t stride = DibStride(s.Width(), h.biBitCount);
  cairo_surface_flush(s.CairoSurface());
  int copied = 0;
  // Scanline n counts from the bottom of a bottom-up DIB and from the top of a top-down one.
  for (UINT n = start; n < start + lines && n < static_cast<UINT>(height); ++n, ++copied) {
    int row = topDown ? static_cast<int>(n) : height - 1 - static_cast<int>(n);
    BYTE* dst = static_cast<BYTE*>(bits) + (n - start) * stride;
    const std::uint32_t* src = s.Row(row);
    for (int x = 0; x < s.Width(); ++x) {
      std::uint32_t p = src[x];
      if (h.biBitCount == 24) {
        dst[x * 3] = p & 0xFF;
        dst[x * 3 + 1] = (p >> 8) & 0xFF;
        dst[x * 3 + 2] = (p >> 16) & 0xFF;
      } else {
        std::memcpy(dst + x * 4, &p, 4);
      }
    }
  }
  return copied;
}

HBITMAP LoadBitmapFromMemory(const void* data, std::size_t size) {
  DecodedImage image = DecodeImage(data, size);
  if (!image.surface) return nullptr;
  return Make(std::move(image.surface), image.mono ? 1 : 32);
}

HBITMAP LoadBitmapFromFile(LPCSTR path) {
  if (!path) return nullptr;
  std::FILE* f = std::fopen(orvex::path::Normalize(path), "rb");
  if (!f) return nullptr;
  std::vector<BYTE> data;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long size = std::ftell(f);
    if (size > 0 && size <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0) {
      data.resize(static_cast<std::size_t>(size));
      if (std::fread(data.data(), 1, data.size(), f) != data.size()) data.clear();
    }
  }
  std::fclose(f);
  return data.empty() ? nullptr : LoadBitmapFromMemory(data.data(), data.size());
}

namespace orvex {

bool ReadBitmapPixels(HBITMAP bitmap, int* width, int* height, std::vector<std::uint32_t>* pixels) {
  BITMAP bm{};
  if (!bitmap || !::GetObject(bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = bm.bmWidth;
  info.bmiHeader.biHeight = -bm.bmHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  pixels->assign(static_cast<size_t>(bm.bmWidth) * bm.bmHeight, 0);
  HDC dc = ::CreateCompatibleDC(nullptr);
  int rows = ::GetDIBits(dc, bitmap, 0, static_cast<UINT>(bm.bmHeight), pixels->data(), &info, DIB_RGB_COLORS);
  ::DeleteDC(dc);
  if (rows <= 0) return false;
  for (std::uint32_t& p : *pixels) p &= 0xFFFFFF;
  *width = bm.bmWidth;
  *height = bm.bmHeight;
  return true;
}

}  // namespace orvex
