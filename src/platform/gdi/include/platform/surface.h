// CSurface: a 32-bit XRGB pixel buffer (0x00RRGGBB per pixel, rows `Stride()` bytes apart) that
// device contexts draw into. It either owns its pixels or borrows them from a window's display
// surface. CreateSurfaceDC gives the device context a window paints with: logical (0,0) sits at
// `origin` (a child window's offset inside its top-level surface) and drawing stays inside `clip`.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/geometry.h"
#include "platform/types.h"

struct _cairo_surface;

class CSurface {
 public:
  // Owns width x height pixels, cleared to black. A size beyond what the drawing layer takes
  // (kMaxSide a side, kMaxPixels in all) gives a 1 x 1 surface, with a line on stderr: every
  // drawing into it is clipped away instead of reaching past the pixels.
  CSurface(int width, int height);
  static constexpr int kMaxSide = 32767;
  static constexpr long long kMaxPixels = 1LL << 28;
  static bool SizeFits(int width, int height);
  // Borrows pixels laid out as described; the caller keeps them alive.
  CSurface(void* pixels, int width, int height, int stride);
  ~CSurface();
  CSurface(const CSurface&) = delete;
  CSurface& operator=(const CSurface&) = delete;

  // Points the surface at new borrowed pixels (after the window was resized). Device contexts
  // created on this surface before must be deleted first.
  void Reattach(void* pixels, int width, int height, int stride);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int Stride() const { return m_stride; }
  void* Pixels() const { return m_pixels; }
  // The row's address is computed in 64 bits: borrowed display surfaces may exceed 2 GB.
  std::uint32_t* Row(int y) const {
    return reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(m_pixels) +
                                            static_cast<std::ptrdiff_t>(y) * static_cast<std::ptrdiff_t>(m_stride));
  }

  // CLR_INVALID outside the surface.
  COLORREF GetPixel(int x, int y) const;
  bool SavePng(const char* path) const;
  // The pixels as the bytes of a PNG file; empty when they cannot be encoded.
  std::vector<std::uint8_t> EncodePng() const;
  // nullptr when the file cannot be read as PNG.
  static std::unique_ptr<CSurface> LoadPng(const char* path);

  // The drawing library's view of the pixels; for the platform layer's own use.
  _cairo_surface* CairoSurface() const { return m_cairo; }

 private:
  void Bind(void* pixels, int width, int height, int stride);
  void Release();

  void* m_pixels = nullptr;
  int m_width = 0;
  int m_height = 0;
  int m_stride = 0;
  std::unique_ptr<std::uint32_t[]> m_owned;
  _cairo_surface* m_cairo = nullptr;
};

// A device context drawing into `surface`: logical (0,0) at `origin`, clipped to `clip` (in
// surface coordinates, copied; NULL = the whole surface). Release it with DeleteDC. Cheap to make:
// windows create one per paint.
HDC CreateSurfaceDC(CSurface* surface, POINT origin, HRGN clip);
// Called before the pixels of a window's DC (made by CreateSurfaceDC) are read as the source of a
// blit from another surface, with the DC and the part of its surface read (surface coordinates):
// the window system puts there what windows of other programs shown inside the window hold (an
// embedded page), which only the display has. One hook for the process; null for none.
using SurfaceReadHook = void (*)(HDC hdc, const RECT& area);
void SetSurfaceReadHook(SurfaceReadHook hook);
// The display size GetDeviceCaps(HORZRES/VERTRES) reports for screen and memory DCs; the display
// backend sets it when it starts (1024 x 768 until then).
void SetScreenSize(int width, int height);
// The surface a DC draws into (a surface DC's surface or a memory DC's selected bitmap); NULL for
// printer DCs.
CSurface* GetDCSurface(HDC hdc);
