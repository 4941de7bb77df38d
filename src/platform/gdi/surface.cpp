#include "platform/surface.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "dcobj.h"
#include "platform/path.h"

bool CSurface::SizeFits(int width, int height) {
  return width <= kMaxSide && height <= kMaxSide && static_cast<long long>(width) * height <= kMaxPixels;
}

CSurface::CSurface(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (!SizeFits(width, height)) {
    std::fprintf(stderr, "platform_gdi: a surface of %d x %d pixels is larger than the drawing layer takes; "
                 "drawing into it is left out\n", width, height);
    width = height = 1;
  }
  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
  m_owned.reset(new std::uint32_t[static_cast<std::size_t>(stride / 4) * height]());
  Bind(m_owned.get(), width, height, stride);
}

CSurface::CSurface(void* pixels, int width, int height, int stride) { Bind(pixels, width, height, stride); }

CSurface::~CSurface() { Release(); }

void CSurface::Reattach(void* pixels, int width, int height, int stride) {
  Release();
  m_owned.reset();
  Bind(pixels, width, height, stride);
}

void CSurface::Bind(void* pixels, int width, int height, int stride) {
  m_pixels = pixels;
  m_width = width;
  m_height = height;
  m_stride = stride;
  m_cairo = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels), CAIRO_FORMAT_RGB24, width,
                                                height, stride);
}

void CSurface::Release() {
  if (m_cairo) {
    cairo_surface_finish(m_cairo);
    cairo_surface_destroy(m_cairo);
  }
  m_cairo = nullptr;
}

COLORREF CSurface::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return CLR_INVALID;
  return gdi::ToColorRef(Row(y)[x] & 0xFFFFFF);
}

bool CSurface::SavePng(const char* path) const {
  cairo_surface_flush(m_cairo);
  return cairo_surface_write_to_png(m_cairo, orvex::path::Normalize(path)) == CAIRO_STATUS_SUCCESS;
}

std::vector<std::uint8_t> CSurface::EncodePng() const {
  cairo_surface_flush(m_cairo);
  std::vector<std::uint8_t> out;
  auto append = [](void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  };
  if (cairo_surface_write_to_png_stream(m_cairo, append, &out) != CAIRO_STATUS_SUCCESS) out.clear();
  return out;
}

std::unique_ptr<CSurface> CSurface::LoadPng(const char* path) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(orvex::path::Normalize(path));
  if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(png);
    return nullptr;
  }
  auto surface = std::make_unique<CSurface>(cairo_image_surface_get_width(png), cairo_image_surface_get_height(png));
  cairo_t* cr = cairo_create(surface->CairoSurface());
  cairo_set_source_surface(cr, png, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(png);
  cairo_surface_flush(surface->CairoSurface());
  return surface;
}

HDC CreateSurfaceDC(CSurface* surface, POINT origin, HRGN clip) {
  if (!surface) return nullptr;
  auto* dc = new gdi::DcObj(gdi::DcKind::Surface, surface, origin);
  if (clip) {
    auto* rgn = gdi::Lookup<gdi::RegionObj>(clip);
    dc->SetBaseClip(rgn ? rgn->m_rgn : gdi::Region());
  }
  gdi::SelectDefaults(*dc);
  return static_cast<HDC>(gdi::Register(dc));
}

namespace {
std::atomic<SurfaceReadHook> g_readHook{nullptr};
}  // namespace

void SetSurfaceReadHook(SurfaceReadHook hook) { g_readHook = hook; }

namespace gdi {
void BeforeSurfaceRead(HDC hdc, const RECT& area) {
  if (SurfaceReadHook hook = g_readHook.load()) hook(hdc, area);
}
}  // namespace gdi

CSurface* GetDCSurface(HDC hdc) {
  auto* dc = gdi::Lookup<gdi::DcObj>(hdc);
  return dc ? dc->Surface() : nullptr;
}
