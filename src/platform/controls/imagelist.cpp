// Image lists: the images with their masks, drawing through a premultiplied scratch section and
// AlphaBlend, loading strips, and the drag image.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "imagelist_internal.h"
#include "platform/bitmappixels.h"
#include "platform/dialogtemplate.h"

namespace {

// Both vectors hold cx * cy entries of the list that owns the image, and the image records no size
// of its own. In a 16 by 16 list, pixel (3, 2) sits at 2 * 16 + 3 = 35.
struct Image {
  std::vector<std::uint32_t> rgb;  // 0x00RRGGBB, row by row
  std::vector<std::uint8_t> opaque;  // 1 where the image shows; all 1 without a mask
  // Compose and ImageList_GetImageInfo consult `opaque` only when this is set; ImageList_GetIcon
  // goes by `opaque` alone.
  bool masked = false;
};

struct ImageListObj {
  int cx = 16;
  int cy = 16;
  UINT flags = 0;
  int grow = 4;
  // Used when a draw asks for CLR_DEFAULT: CLR_NONE leaves masked-out pixels transparent, a real
  // colour fills them.
  COLORREF bk = CLR_NONE;
  std::vector<Image> images;
  // The strip handed out by ImageList_GetImageInfo, made when asked for.
  HBITMAP strip = nullptr;
  // Stays null beside a valid `strip` when no image in the list is masked.
  HBITMAP stripMask = nullptr;

  ~ImageListObj() { DropStrip(); }
  // Must follow each change to the images or their size, because ImageList_GetImageInfo reuses the
  // strip for as long as it is not null. Bitmaps handed out earlier die here.
  void DropStrip() {
    if (strip) ::DeleteObject(strip);
    if (stripMask) ::DeleteObject(stripMask);
    strip = stripMask = nullptr;
  }
  // A black image that shows everywhere. Widening cx before the multiplication keeps the product
  // from overflowing an int.
  Image Blank() const {
    Image image;
    image.rgb.assign(static_cast<size_t>(cx) * cy, 0);
    image.opaque.assign(static_cast<size_t>(cx) * cy, 1);
    return image;
  }
};

// Handles are small numbers looked up in a table, so a stale handle is refused.
struct Registry {
  // Guards the table and the counter, not the lists themselves. Find returns a bare pointer after
  // unlocking, so a list must not be destroyed while another call still works on it.
  std::mutex m;
  std::unordered_map<std::uintptr_t, std::unique_ptr<ImageListObj>> lists;
  // Only counts up, so the handle of a destroyed list finds nothing instead of a newer list.
  std::uintptr_t next = 0x1000;
};

Registry& R() {
  static Registry registry;
  return registry;
}

ImageListObj* Find(HIMAGELIST handle) {
  if (!handle) return nullptr;
  std::lock_guard<std::mutex> lock(R().m);
  auto it = R().lists.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == R().lists.end() ? nullptr : it->second.get();
}

// The table takes ownership; ImageList_Destroy is what takes the list out again.
HIMAGELIST Register(std::unique_ptr<ImageListObj> list) {
  std::lock_guard<std::mutex> lock(R().m);
  std::uintptr_t id = R().next++;
  R().lists[id] = std::move(list);
  return reinterpret_cast<HIMAGELIST>(id);
}


// COLORREF keeps red in its low byte, the pixels keep blue there. RGB(255, 128, 0) is 0x0080FF as
// a COLORREF and becomes 0xFF8000.
inline std::uint32_t ToPixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Cuts a bitmap into images. `maskOf` tells for pixel (x, y) of the bitmap whether it shows.
template <class MaskOf>
std::vector<Image> Cut(const ImageListObj& list, const std::vector<std::uint32_t>& px, int w, int h, bool masked,
                       MaskOf maskOf) {
  std::vector<Image> out;
  // The division drops an incomplete image at the right edge: a bitmap 50 wide cut at 16 gives 3
  // images and ignores the last 2 columns. A bitmap narrower than one image gives none, which
  // callers report as failure.
  int count = w / list.cx;
  for (int i = 0; i < count; ++i) {
    Image image = list.Blank();
    image.masked = masked;
    for (int y = 0; y < list.cy; ++y)
      for (int x = 0; x < list.cx; ++x) {
        size_t at = static_cast<size_t>(y) * list.cx + x;
        // The bitmap has no row here, so `px` must not be read; the pixel keeps the black that
        // Blank gave it.
        if (y >= h) {
          image.opaque[at] = 0;
          continue;
        }
        int sx = i * list.cx + x;
        bool shows = maskOf(sx, y);
        image.opaque[at] = shows ? 1 : 0;
        // Masked-out pixels are black in the image, so drawing it plainly shows no key colour.
        image.rgb[at] = shows ? px[static_cast<size_t>(y) * w + sx] : 0;
      }
    out.push_back(std::move(image));
  }
  return out;
}

std::vector<Image> CutWithMask(const ImageListObj& list, HBITMAP bitmap, HBITMAP mask) {
  int w = 0, h = 0, mw = 0, mh = 0;
  std::vector<std::uint32_t> px, mpx;
  if (!orvex::ReadBitmapPixels(bitmap, &w, &h, &px)) return {};
  // A mask that is null or cannot be read counts as no mask, and the images are added unmasked.
  bool masked = mask && orvex::ReadBitmapPixels(mask, &mw, &mh, &mpx);
  return Cut(list, px, w, h, masked, [&](int x, int y) {
    if (!masked) return true;
    // Pixels beyond the edge of a smaller mask are treated as transparent.
    if (x >= mw || y >= mh) return false;
    return mpx[static_cast<size_t>(y) * mw + x] == 0;  // black shows, white is transparent
  });
}

std::vector<Image> CutWithKey(const ImageListObj& list, HBITMAP bitmap, COLORREF key) {
  int w = 0, h = 0;
  std::vector<std::uint32_t> px;
  if (!orvex::ReadBitmapPixels(bitmap, &w, &h, &px)) return {};
  // CLR_DEFAULT takes the bitmap's first pixel as the key. The comparison is exact, so a nearly
  // matching shade stays visible.
  std::uint32_t k = key == CLR_DEFAULT ? px[0] : ToPixel(key);
  return Cut(list, px, w, h, true, [&](int x, int y) { return px[static_cast<size_t>(y) * w + x] != k; });
}

// Returns the index of the first new image: adding 3 images to a list of 5 returns 5. An empty cut
// returns -1 and leaves the list and its strip alone.
int Append(ImageListObj* list, std::vector<Image> images) {
  if (!list || images.empty()) return -1;
  int first = static_cast<int>(list->images.size());
  for (Image& image : images) list->images.push_back(std::move(image));
  list->DropStrip();
  return first;
}

// A thread's scratch section that images are composed in before blending onto the target.
struct Scratch {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  // Points into the memory of `bitmap` and is valid only as long as that bitmap lives.
  std::uint32_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // in pixels

  // The DC goes first, because GDI does not delete a bitmap that is still selected into a DC.
  ~Scratch() {
    if (dc) ::DeleteDC(dc);
    if (bitmap) ::DeleteObject(bitmap);
  }
  // Makes the section at least w by h. It only grows, in each direction separately: after 16 by
  // 16, a request for 32 by 8 gives 32 by 16, so alternating sizes do not reallocate each time.
  bool Fit(int w, int h) {
    if (bits && w <= width && h <= height) return true;
    w = std::max(w, width);
    h = std::max(h, height);
    if (!dc) dc = ::CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height makes the section top-down, so row 0 in `bits` is the top row, as Compose
    // writes it.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* mem = nullptr;
    HBITMAP made = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &mem, nullptr, 0);
    // Nothing has been replaced yet, so the previous section and its sizes remain usable.
    if (!made) return false;
    ::SelectObject(dc, made);
    // The old bitmap can be deleted only now that the new one has taken its place in the DC.
    if (bitmap) ::DeleteObject(bitmap);
    bitmap = made;
    bits = static_cast<std::uint32_t*>(mem);
    BITMAP bm{};
    ::GetObject(made, sizeof(bm), &bm);
    stride = bm.bmWidthBytes > 0 ? bm.bmWidthBytes / 4 : w;
    width = w;
    height = h;
    return true;
  }
};

// One section per thread, so composing needs no lock. Its contents mean nothing once a Compose
// call has returned.
Scratch& ScratchSection() {
  thread_local Scratch scratch;
  return scratch;
}

// Works on each colour byte and leaves the top byte zero. Mixing white into black with part 128
// gives 255 * 128 >> 8 = 127 per channel; part 0 returns `c` unchanged.
std::uint32_t Mix(std::uint32_t c, std::uint32_t with, unsigned part) {  // part of 256 taken from `with`
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    unsigned a = (c >> shift) & 0xFF, b = (with >> shift) & 0xFF;
    out |= ((a * (256 - part) + b * part) >> 8) << shift;
  }
  return out;
}

enum class Look { kNormal, kMask, kDisabled };

// A draw request with its defaults resolved. Compose indexes the image directly by width and
// height, so they must not exceed the list's cx and cy.
struct DrawArgs {
  int width;
  int height;
  bool transparent;
  std::uint32_t background;
  bool blend;
  std::uint32_t blendWith;
  unsigned blendPart;
  Look look;
};

std::uint32_t Shade(std::uint32_t c, const DrawArgs& a) {
  if (a.look == Look::kMask) return 0;
  if (a.look == Look::kDisabled) {
    // The weights add up to 100, so `lum` stays within 0 to 255 and the grey below within 128 to
    // 255. Pure red gives 76, then 128 + 38 = 166.
    unsigned lum = (((c >> 16) & 0xFF) * 30 + ((c >> 8) & 0xFF) * 59 + (c & 0xFF) * 11) / 100;
    unsigned g = 128 + lum / 2;
    return (g << 16) | (g << 8) | g;
  }
  return a.blend ? Mix(c, a.blendWith, a.blendPart) : c;
}

BOOL Compose(const ImageListObj& list, const Image& image, HDC dc, int x, int y, const DrawArgs& a) {
  Scratch& s = ScratchSection();
  if (!s.Fit(a.width, a.height)) return FALSE;
  for (int row = 0; row < a.height; ++row) {
    // Rows are stepped by the section's stride, since the section may be wider than this image.
    std::uint32_t* out = s.bits + static_cast<size_t>(row) * s.stride;
    for (int col = 0; col < a.width; ++col) {
      size_t at = static_cast<size_t>(row) * list.cx + col;
      bool shows = !image.masked || image.opaque[at];
      if (a.look == Look::kMask) {
        // The mask look paints black where the image shows and white elsewhere.
        out[col] = 0xFF000000 | (shows ? 0 : 0xFFFFFF);
      } else if (shows) {
        out[col] = 0xFF000000 | Shade(image.rgb[at], a);
      } else {
        // The blend adds the source colour as it stands, so a transparent pixel must be zero in
        // its colour bytes too, or it would brighten the target. Opaque pixels have alpha 255,
        // where the premultiplied and the plain colour are equal.
        out[col] = a.transparent ? 0 : 0xFF000000 | a.background;
      }
    }
  }
  // The constant alpha of 255 leaves the per-pixel alpha as the only influence.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  return ::AlphaBlend(dc, x, y, a.width, a.height, s.dc, 0, 0, a.width, a.height, blend);
}

BOOL DrawImage(HIMAGELIST handle, int index, HDC dc, int x, int y, int dx, int dy, COLORREF background,
               COLORREF foreground, UINT style, Look look) {
  ImageListObj* list = Find(handle);
  if (!list || !dc || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  DrawArgs a{};
  // Zero or negative means the full size, and larger values are cut back: with images 16 wide, dx
  // 40 draws 16 columns and dx 10 draws the leftmost 10. Nothing is scaled.
  a.width = dx > 0 ? std::min(dx, list->cx) : list->cx;
  a.height = dy > 0 ? std::min(dy, list->cy) : list->cy;
  COLORREF back = background == CLR_DEFAULT ? list->bk : background;
  a.transparent = (style & ILD_TRANSPARENT) || back == CLR_NONE;
  a.background = a.transparent ? 0 : ToPixel(back);
  a.blend = (style & (ILD_BLEND25 | ILD_BLEND50)) != 0;
  // Both special values select the system highlight colour; it matters only when a blend style is
  // set.
  COLORREF with = foreground == CLR_DEFAULT || foreground == CLR_NONE ? ::GetSysColor(COLOR_HIGHLIGHT) : foreground;
  a.blendWith = ToPixel(with);
  // With both blend bits set, the 50 percent blend wins.
  a.blendPart = (style & ILD_BLEND50) ? 128 : 64;
  // ILD_MASK overrides the look the caller passed, the disabled one included.
  a.look = (style & ILD_MASK) ? Look::kMask : look;
  return Compose(*list, list->images[static_cast<size_t>(index)], dc, x, y, a);
}

// ---- The drag image ---------------------------------------------------------------------------

struct DragState {
  HIMAGELIST image = nullptr;  // a private one-image copy
  // Offset of the pointer inside the image; DragRect subtracts it from `pos`.
  POINT hotspot{};
  HWND lock = nullptr;
  // Relative to the top left corner of the whole `lock` window, frame included, because drawing
  // goes through GetWindowDC.
  POINT pos{};
  // True while the image is on the screen and `saved` holds the pixels under it.
  bool shown = false;
  // Set between ImageList_DragEnter and ImageList_DragLeave; Paint does nothing outside that span.
  bool entered = false;
  HDC savedDc = nullptr;
  HBITMAP saved = nullptr;
  RECT savedRect{};
};

// One drag for the whole process, kept without a lock, so the drag calls belong on one thread.
DragState& D() {
  static DragState drag;
  return drag;
}

// With `pos` (100, 50), hotspot (4, 6) and a 16 by 16 image, the result runs from (96, 44) to
// (112, 60).
RECT DragRect(const DragState& d) {
  int cx = 0, cy = 0;
  ImageList_GetIconSize(d.image, &cx, &cy);
  int left = d.pos.x - d.hotspot.x, top = d.pos.y - d.hotspot.y;
  return RECT{left, top, left + cx, top + cy};
}

void PutBack(DragState& d) {
  if (!d.shown || !d.saved) return;
  // The window may have been destroyed during the drag. Then there is nothing to restore, but
  // `shown` is still cleared.
  if (::IsWindow(d.lock)) {
    HDC dc = ::GetWindowDC(d.lock);
    ::BitBlt(dc, d.savedRect.left, d.savedRect.top, d.savedRect.right - d.savedRect.left,
             d.savedRect.bottom - d.savedRect.top, d.savedDc, 0, 0, SRCCOPY);
    ::ReleaseDC(d.lock, dc);
  }
  d.shown = false;
}

void Paint(DragState& d) {
  // Painting while already shown would save the drag image itself as background, and PutBack would
  // then leave it behind.
  if (d.shown || !d.entered || !::IsWindow(d.lock) || !d.image) return;
  RECT r = DragRect(d);
  int w = r.right - r.left, h = r.bottom - r.top;
  HDC dc = ::GetWindowDC(d.lock);
  if (!d.savedDc) d.savedDc = ::CreateCompatibleDC(dc);
  BITMAP bm{};
  // The save bitmap is kept from move to move and replaced only when it is too small.
  if (!d.saved || !::GetObject(d.saved, sizeof(bm), &bm) || bm.bmWidth < w || bm.bmHeight < h) {
    HBITMAP made = ::CreateCompatibleBitmap(dc, w, h);
    ::SelectObject(d.savedDc, made);
    if (d.saved) ::DeleteObject(d.saved);
    d.saved = made;
  }
  ::BitBlt(d.savedDc, 0, 0, w, h, dc, r.left, r.top, SRCCOPY);
  d.savedRect = r;
  // Must come after the copy into `savedDc`, which has to hold the window without the image.
  ImageList_Draw(d.image, 0, dc, r.left, r.top, ILD_TRANSPARENT);
  ::ReleaseDC(d.lock, dc);
  d.shown = true;
}

}  // namespace

// ---- Lists ------------------------------------------------------------------------------------

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  // Cut divides by cx, so a zero size must never get into a list.
  if (cx <= 0 || cy <= 0) return nullptr;
  auto list = std::make_unique<ImageListObj>();
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  list->grow = std::max(1, grow);
  // Only reserves memory; the list starts with no images whatever `initial` says.
  list->images.reserve(static_cast<size_t>(std::max(0, initial)));
  return Register(std::move(list));
}

BOOL ImageList_Destroy(HIMAGELIST handle) {
  // Declared outside the locked block, so the images and GDI bitmaps are freed after the mutex is
  // released.
  std::unique_ptr<ImageListObj> gone;
  {
    std::lock_guard<std::mutex> lock(R().m);
    auto it = R().lists.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == R().lists.end()) return FALSE;
    gone = std::move(it->second);
    R().lists.erase(it);
  }
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
  ImageListObj* list = Find(handle);
  return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST handle, UINT count) {
  ImageListObj* list = Find(handle);
  if (!list) return FALSE;
  // Shrinking drops images from the end. Growing appends black, unmasked ones, meant to be filled
  // through ImageList_Replace.
  list->images.resize(count, list->Blank());
  list->DropStrip();
  return TRUE;
}

int ImageList_Add(HIMAGELIST handle, HBITMAP image, HBITMAP mask) {
  ImageListObj* list = Find(handle);
  return list ? Append(list, CutWithMask(*list, image, mask)) : -1;
}

int ImageList_AddMasked(HIMAGELIST handle, HBITMAP image, COLORREF maskColor) {
  ImageListObj* list = Find(handle);
  return list ? Append(list, CutWithKey(*list, image, maskColor)) : -1;
}

BOOL ImageList_Replace(HIMAGELIST handle, int index, HBITMAP image, HBITMAP mask) {
  ImageListObj* list = Find(handle);
  if (!list || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  // Only the first image cut from the bitmap is used. If none comes out, the old image stays.
  std::vector<Image> cut = CutWithMask(*list, image, mask);
  if (cut.empty()) return FALSE;
  list->images[static_cast<size_t>(index)] = std::move(cut.front());
  list->DropStrip();
  return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST handle, int index) {
  ImageListObj* list = Find(handle);
  if (!list) return FALSE;
  if (index == -1) {
    list->images.clear();
  } else {
    if (index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
    // Later images move down by one, so indexes kept by callers shift.
    list->images.erase(list->images.begin() + index);
  }
  list->DropStrip();
  return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy) {
  ImageListObj* list = Find(handle);
  if (!list) return FALSE;
  if (cx) *cx = list->cx;
  if (cy) *cy = list->cy;
  return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST handle, int cx, int cy) {
  ImageListObj* list = Find(handle);
  if (!list || cx <= 0 || cy <= 0) return FALSE;
  list->cx = cx;
  list->cy = cy;
  // The pixel vectors are laid out for the old size and cannot be kept. The list is emptied even
  // when the new size equals the old one.
  list->images.clear();
  list->DropStrip();
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF color) {
  ImageListObj* list = Find(handle);
  if (!list) return CLR_NONE;
  COLORREF old = list->bk;
  // The strip can stay, as it holds the bare images without a background.
  list->bk = color;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST handle) {
  ImageListObj* list = Find(handle);
  return list ? list->bk : CLR_NONE;
}

// The bitmaps in `info` still belong to the list: the caller must not delete them, and they last
// only until the list next changes.
BOOL ImageList_GetImageInfo(HIMAGELIST handle, int index, IMAGEINFO* info) {
  ImageListObj* list = Find(handle);
  if (!list || !info || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  if (!list->strip) {
    int count = static_cast<int>(list->images.size());
    int w = list->cx * count;
    std::vector<std::uint32_t> px(static_cast<size_t>(w) * list->cy);
    // CreateBitmap wants monochrome rows padded to 16 bits: a width of 48 takes 6 bytes, a width
    // of 50 takes 8.
    std::vector<std::uint8_t> mono(static_cast<size_t>((w + 15) / 16 * 2) * list->cy, 0);
    bool anyMask = false;
    for (int i = 0; i < count; ++i) {
      const Image& image = list->images[static_cast<size_t>(i)];
      anyMask = anyMask || image.masked;
      for (int y = 0; y < list->cy; ++y)
        for (int x = 0; x < list->cx; ++x) {
          size_t at = static_cast<size_t>(y) * list->cx + x;
          int sx = i * list->cx + x;
          px[static_cast<size_t>(y) * w + sx] = image.rgb[at];
          // A set bit means transparent, and the leftmost pixel is the highest bit: sx 10 lands in
          // byte 1 as 0x80 >> 2 = 0x20.
          if (image.masked && !image.opaque[at])
            mono[static_cast<size_t>(y) * ((w + 15) / 16 * 2) + sx / 8] |= static_cast<std::uint8_t>(0x80 >> (sx % 8));
        }
    }
    list->strip = ::CreateBitmap(w, list->cy, 1, 32, px.data());
    if (anyMask) list->stripMask = ::CreateBitmap(w, list->cy, 1, 1, mono.data());
  }
  info->hbmImage = list->strip;
  info->hbmMask = list->stripMask;
  info->Unused1 = info->Unused2 = 0;
  // Places the image within the strip: index 2 at 16 wide covers columns 32 up to 48.
  info->rcImage = RECT{index * list->cx, 0, (index + 1) * list->cx, list->cy};
  return TRUE;
}

// The caller owns the icon and has to destroy it.
HICON ImageList_GetIcon(HIMAGELIST handle, int index, UINT) {
  ImageListObj* list = Find(handle);
  if (!list || index < 0 || index >= static_cast<int>(list->images.size())) return nullptr;
  const Image& image = list->images[static_cast<size_t>(index)];
  const int maskStride = (list->cx + 15) / 16 * 2;
  std::vector<std::uint8_t> mono(static_cast<size_t>(maskStride) * list->cy, 0);
  // Set mask bits keep the screen pixel, and the colour bitmap is then combined by XOR. That works
  // because Cut left masked-out pixels black.
  for (int y = 0; y < list->cy; ++y)
    for (int x = 0; x < list->cx; ++x)
      if (!image.opaque[static_cast<size_t>(y) * list->cx + x])
        mono[static_cast<size_t>(y) * maskStride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  ICONINFO info{TRUE, 0, 0, ::CreateBitmap(list->cx, list->cy, 1, 1, mono.data()),
                ::CreateBitmap(list->cx, list->cy, 1, 32, image.rgb.data())};
  // The icon gets its own copies of both bitmaps, so they are deleted whether or not this
  // succeeds.
  HICON icon = ::CreateIconIndirect(&info);
  ::DeleteObject(info.hbmMask);
  ::DeleteObject(info.hbmColor);
  return icon;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  return DrawImage(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style, Look::kNormal);
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF foreground, UINT style) {
  return DrawImage(list, index, dc, x, y, dx, dy, background, foreground, style, Look::kNormal);
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST handle) {
  ImageListObj* list = Find(handle);
  if (!list) return nullptr;
  auto copy = std::make_unique<ImageListObj>();
  copy->cx = list->cx;
  copy->cy = list->cy;
  copy->flags = list->flags;
  copy->grow = list->grow;
  copy->bk = list->bk;
  // The strip is not copied, since both lists would then delete the same bitmaps; the copy builds
  // its own when asked.
  copy->images = list->images;
  return Register(std::move(copy));
}

HIMAGELIST ImageList_LoadImage(HINSTANCE, LPCSTR name, int cx, int grow, COLORREF maskColor, UINT type, UINT flags) {
  if (type != IMAGE_BITMAP || !name) return nullptr;
  // A numeric resource id is not a string and is never taken as a path, even with LR_LOADFROMFILE.
  CString path = (flags & LR_LOADFROMFILE) && !IS_INTRESOURCE(name) ? CString(name) : orvex::res::Find(name, "bmp");
  if (path.IsEmpty()) return nullptr;
  HBITMAP bitmap = ::LoadBitmapFromFile(path);
  if (!bitmap) return nullptr;
  BITMAP bm{};
  ::GetObject(bitmap, sizeof(bm), &bm);
  // Without a width the images are square: a 64 by 16 bitmap becomes four of 16 by 16.
  int width = cx > 0 ? cx : bm.bmHeight;
  HIMAGELIST list = ImageList_Create(width, bm.bmHeight, ILC_COLOR32 | (maskColor != CLR_NONE ? ILC_MASK : 0), 0, grow);
  int added = maskColor != CLR_NONE ? ImageList_AddMasked(list, bitmap, maskColor) : ImageList_Add(list, bitmap, nullptr);
  ::DeleteObject(bitmap);
  // Also covers a list that could not be created, since adding to a null handle returns -1 and
  // destroying one merely returns FALSE.
  if (added < 0) {
    ImageList_Destroy(list);
    return nullptr;
  }
  return list;
}

// ---- Dragging ---------------------------------------------------------------------------------

BOOL ImageList_BeginDrag(HIMAGELIST handle, int index, int hotspotX, int hotspotY) {
  ImageListObj* list = Find(handle);
  if (!list || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  // Comes after the checks, so a bad index leaves a running drag untouched.
  ImageList_EndDrag();
  // The copy lets the source list change or go away during the drag. Nothing is drawn until
  // ImageList_DragEnter.
  auto copy = std::make_unique<ImageListObj>();
  copy->cx = list->cx;
  copy->cy = list->cy;
  copy->images.push_back(list->images[static_cast<size_t>(index)]);
  DragState& d = D();
  d.image = Register(std::move(copy));
  d.hotspot = POINT{hotspotX, hotspotY};
  return TRUE;
}

BOOL ImageList_DragEnter(HWND lock, int x, int y) {
  DragState& d = D();
  if (!d.image) return FALSE;
  // Has to run before `lock` changes, because the saved pixels belong to the previous window.
  PutBack(d);
  d.lock = lock;
  d.pos = POINT{x, y};
  d.entered = true;
  Paint(d);
  return TRUE;
}

BOOL ImageList_DragMove(int x, int y) {
  DragState& d = D();
  if (!d.image) return FALSE;
  // A move while hidden only records the position and does not bring the image back.
  bool wasShown = d.shown;
  PutBack(d);
  d.pos = POINT{x, y};
  if (wasShown) Paint(d);
  return TRUE;
}

// Lets a caller hide the image, draw beneath it and show it again. Calls are not counted: one show
// undoes several hides.
BOOL ImageList_DragShowNolock(BOOL show) {
  DragState& d = D();
  if (!d.image) return FALSE;
  if (show)
    Paint(d);
  else
    PutBack(d);
  return TRUE;
}

BOOL ImageList_DragLeave(HWND) {
  DragState& d = D();
  // Needs `lock` still set; with it cleared first, the image would stay on the screen. The drag
  // itself goes on and may enter another window.
  PutBack(d);
  d.entered = false;
  d.lock = nullptr;
  return TRUE;
}

// Harmless without a drag, which ImageList_BeginDrag relies on.
void ImageList_EndDrag() {
  DragState& d = D();
  PutBack(d);
  if (d.image) ImageList_Destroy(d.image);
  if (d.savedDc) ::DeleteDC(d.savedDc);
  if (d.saved) ::DeleteObject(d.saved);
  d = DragState{};
}

// The returned list still belongs to the drag and dies with ImageList_EndDrag. Without a drag the
// result is null and both points are zero.
HIMAGELIST ImageList_GetDragImage(POINT* pt, POINT* hotspot) {
  DragState& d = D();
  if (pt) *pt = d.pos;
  if (hotspot) *hotspot = d.hotspot;
  return d.image;
}

namespace orvex::controls {

BOOL DrawImageDisabled(HIMAGELIST list, int index, HDC dc, int x, int y) {
  return DrawImage(list, index, dc, x, y, 0, 0, CLR_NONE, CLR_NONE, ILD_TRANSPARENT, Look::kDisabled);
}

HIMAGELIST CreateCheckBoxImages(int size) {
  HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 3, 1);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP strip = ::CreateBitmap(size * 3, size, 1, 32, nullptr);
  HGDIOBJ old = ::SelectObject(dc, strip);
  RECT all{0, 0, size * 3, size};
  // The key colour fills the whole strip, so image 0 and the margins around the boxes turn
  // transparent in ImageList_AddMasked.
  HBRUSH key = ::CreateSolidBrush(RGB(255, 0, 255));
  ::FillRect(dc, &all, key);
  ::DeleteObject(key);
  // The box is at most 13 pixels and centred. At size 16 the margin is (16 - 13) / 2 = 1, so the
  // box of image 1 starts at column 17, row 1.
  int box = std::min(size, 13);
  for (int i = 1; i < 3; ++i) {
    int left = i * size + (size - box) / 2, top = (size - box) / 2;
    RECT r{left, top, left + box, top + box};
    ::DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | (i == 2 ? DFCS_CHECKED : 0));
  }
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ImageList_AddMasked(list, strip, RGB(255, 0, 255));
  ::DeleteObject(strip);
  return list;
}

}  // namespace orvex::controls
