// Icons: pixels with their mask folded into alpha, kept in a table so a destroyed or foreign
// handle is refused; drawn by blending a 32-bit section onto the target.
#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "icon_internal.h"
#include "platform/bitmappixels.h"
#include "platform/gdiapi.h"

namespace {

struct IconObj {
  int width = 0;
  int height = 0;
  POINT hotspot{};  // the pixel a cursor points with
  std::vector<std::uint32_t> argb;
};

struct IconTable {
  std::mutex m;
  std::unordered_map<std::uintptr_t, std::shared_ptr<const IconObj>> icons;
  std::uintptr_t next = 0x10000;
};

IconTable& T() {
  static auto* table = new IconTable;
  return *table;
}

std::shared_ptr<const IconObj> Find(HICON icon) {
  std::lock_guard<std::mutex> lock(T().m);
  auto it = T().icons.find(reinterpret_cast<std::uintptr_t>(icon));
  return it == T().icons.end() ? nullptr : it->second;
}

HICON Register(std::shared_ptr<IconObj> obj) {
  std::lock_guard<std::mutex> lock(T().m);
  const std::uintptr_t id = T().next++;
  T().icons[id] = std::move(obj);
  return reinterpret_cast<HICON>(id);
}


}  // namespace

namespace orvex::win {

bool IconPixels(HICON icon, int* width, int* height, std::vector<std::uint32_t>* argb) {
  std::shared_ptr<const IconObj> obj = Find(icon);
  if (!obj) return false;
  *width = obj->width;
  *height = obj->height;
  *argb = obj->argb;
  return true;
}

bool IconHotspot(HICON icon, POINT* hotspot) {
  std::shared_ptr<const IconObj> obj = Find(icon);
  if (!obj) return false;
  *hotspot = obj->hotspot;
  return true;
}

HICON MakeIcon(int width, int height, POINT hotspot, std::vector<std::uint32_t> argb) {
  if (width <= 0 || height <= 0 || argb.size() != static_cast<std::size_t>(width) * height) return nullptr;
  auto obj = std::make_shared<IconObj>();
  obj->width = width;
  obj->height = height;
  obj->hotspot = hotspot;
  obj->argb = std::move(argb);
  return Register(std::move(obj));
}

}  // namespace orvex::win

HICON CreateIconIndirect(const ICONINFO* info) {
  auto obj = std::make_shared<IconObj>();
  if (!info || !orvex::ReadBitmapPixels(info->hbmColor, &obj->width, &obj->height, &obj->argb)) return nullptr;
  int mw = 0, mh = 0;
  std::vector<std::uint32_t> mask;
  const bool masked = info->hbmMask && orvex::ReadBitmapPixels(info->hbmMask, &mw, &mh, &mask);
  for (int y = 0; y < obj->height; ++y)
    for (int x = 0; x < obj->width; ++x) {
      std::uint32_t& p = obj->argb[static_cast<std::size_t>(y) * obj->width + x];
      // Black in the mask shows the pixel; white, or no mask pixel at all, leaves it out.
      const bool shows = !masked || (x < mw && y < mh && mask[static_cast<std::size_t>(y) * mw + x] == 0);
      p = shows ? 0xFF000000 | p : 0;
    }
  // An icon points with its centre; a cursor made this way with the spot it names.
  obj->hotspot = info->fIcon ? POINT{obj->width / 2, obj->height / 2}
                             : POINT{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
  return Register(std::move(obj));
}

BOOL DestroyIcon(HICON icon) {
  std::lock_guard<std::mutex> lock(T().m);
  return T().icons.erase(reinterpret_cast<std::uintptr_t>(icon)) ? TRUE : FALSE;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH, UINT flags) {
  std::shared_ptr<const IconObj> obj = Find(icon);
  if (!obj || !hdc) return FALSE;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = obj->width;
  info.bmiHeader.biHeight = -obj->height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP section = ::CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) return FALSE;
  std::copy(obj->argb.begin(), obj->argb.end(), static_cast<std::uint32_t*>(bits));
  HDC mem = ::CreateCompatibleDC(hdc);
  HGDIOBJ old = ::SelectObject(mem, section);
  // The image alone is drawn square, as the colour bitmap is; with the mask it is blended.
  const BYTE alpha = (flags & DI_NORMAL) == DI_IMAGE ? 0 : AC_SRC_ALPHA;
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, alpha};
  const BOOL ok = ::AlphaBlend(hdc, x, y, cx > 0 ? cx : obj->width, cy > 0 ? cy : obj->height, mem, 0, 0, obj->width,
                               obj->height, blend);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  ::DeleteObject(section);
  return ok;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) { return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }
