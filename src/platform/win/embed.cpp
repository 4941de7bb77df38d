// The window system's side of embedded windows: where a site shows, and what of it lies under
// other windows, is worked out from the window tree each time the display presents
// (embed_x11.cpp moves and shapes the native windows), so every path that moves, sizes, scrolls,
// raises, hides or shows a window, or disables it, is followed without a hook of its own; only
// what changed reaches the X server.
#include "platform/embed.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "backend.h"
#include "core.h"
#include "embed_internal.h"
#include "embed_x11.h"
#include "input_internal.h"
#include "paint_internal.h"
#include "platform/display.h"
#include "platform/surface.h"

namespace orvex::display {

struct EmbedSite::Record {
  HWND hwnd = nullptr;
  win::xembed::Site* site = nullptr;
  win::xembed::Placement placed;  // what the X server was last told; top 0 while parked
  bool parked = true;
};

}  // namespace orvex::display

namespace orvex::win {

using Record = display::EmbedSite::Record;

namespace {

// Display thread, lock held.
std::vector<Record*>& Records() {
  static auto* records = new std::vector<Record*>;
  return *records;
}

RECT ClientInSurface(const Window* w) {
  const POINT origin = WindowOriginInSurface(w);
  RECT r = w->client;
  OffsetRect(&r, origin.x, origin.y);
  return r;
}

bool EnabledDeep(const Window* w) {
  for (; w; w = w->IsChild() ? Find(w->parent) : nullptr)
    if (w->style & WS_DISABLED) return false;
  return true;
}

// The rectangles of a region, at most kMostPieces of them: a window under a crowd of others shows
// in its first pieces only, rather than in a shape longer than one request to the X server.
constexpr DWORD kMostPieces = 256;

std::vector<RECT> Pieces(HRGN region) {
  const DWORD size = GetRegionData(region, 0, nullptr);
  if (!size) return {};
  std::vector<char> bytes(size);
  auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
  if (!GetRegionData(region, size, data)) return {};
  const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
  return std::vector<RECT>(rects, rects + std::min(data->rdh.nCount, kMostPieces));
}

// Where the window's client area shows inside its top-level's native window: the area itself for
// the site, and for the clip the part of it that shows. The site's window lies over everything
// drawn into the surface, so whatever lies above the window there (a screen in front, another
// control over it) is cut out of the clip's shape, as it would be drawn over any window of ours.
bool Where(Window* w, xembed::Placement* out) {
  Window* top = TopLevelOf(w);
  if (!top || !top->top) return false;
  out->top = backend::NativeX11Id(top);
  if (!out->top) return false;
  const RECT site = ClientInSurface(w);
  HRGN region = VisibleRegion(w, true, Siblings::Always);
  RECT clip{};
  out->shown = GetRgnBox(region, &clip) != NULLREGION;
  out->shape.clear();
  if (out->shown) {
    for (const RECT& r : Pieces(region))
      out->shape.push_back(xembed::Piece{r.left - clip.left, r.top - clip.top, r.right - r.left, r.bottom - r.top});
  } else {
    clip = RECT{site.left, site.top, site.left + 1, site.top + 1};
  }
  DeleteObject(region);
  out->clipX = clip.left;
  out->clipY = clip.top;
  out->clipW = std::max<int>(1, clip.right - clip.left);
  out->clipH = std::max<int>(1, clip.bottom - clip.top);
  out->siteX = site.left - clip.left;
  out->siteY = site.top - clip.top;
  out->siteW = std::max<int>(1, site.right - site.left);
  out->siteH = std::max<int>(1, site.bottom - site.top);
  out->blocked = !EnabledDeep(w);
  return true;
}

void Sync(Record& r) {
  Window* w = Find(r.hwnd);
  xembed::Placement where;
  if (!w || !Where(w, &where)) {
    if (!r.parked) xembed::Park(r.site);
    r.parked = true;
    r.placed = {};
    return;
  }
  if (!r.parked && where == r.placed) return;
  xembed::Place(r.site, where);
  r.placed = where;
  r.parked = false;
}

// Before a picture is taken of a window's pixels: what the pages shown in it hold goes into its
// top-level's surface under their clips, where the surface's own pixels are never seen.
void ReadSitePixels(HDC hdc, const RECT& area) {
  if (!backend::IsDisplayThread()) return;  // the sites' X connection is the display thread's
  const HWND hwnd = ::WindowFromDC(hdc);
  Guard lock(S().mutex);
  Window* w = hwnd ? Find(hwnd) : nullptr;
  Window* top = w ? TopLevelOf(w) : nullptr;
  if (!top || !top->top || !top->top->surface) return;
  CSurface& surface = *top->top->surface;
  RECT bounds{0, 0, surface.Width(), surface.Height()};
  if (!IntersectRect(&bounds, &bounds, &area)) return;
  const unsigned long native = backend::NativeX11Id(top);
  for (Record* r : Records()) {
    const xembed::Placement& at = r->placed;
    if (r->parked || !at.shown || !native || at.top != native) continue;
    for (const xembed::Piece& p : at.shape) {
      const RECT piece{at.clipX + p.x, at.clipY + p.y, at.clipX + p.x + p.w, at.clipY + p.y + p.h};
      RECT part{};
      if (!IntersectRect(&part, &piece, &bounds)) continue;
      const xembed::Piece read{part.left - at.clipX, part.top - at.clipY, part.right - part.left, part.bottom - part.top};
      xembed::ReadPixels(r->site, read, surface.Row(part.top) + part.left, surface.Stride() / 4);
    }
  }
}

}  // namespace

void SyncEmbedSites() {
  Guard lock(S().mutex);
  for (Record* r : Records()) Sync(*r);
}

void EmbedSitesLeave(Window* top) {
  Guard lock(S().mutex);
  const unsigned long native = backend::NativeX11Id(top);
  if (!native) return;
  for (Record* r : Records())
    if (!r->parked && r->placed.top == native) {
      xembed::Park(r->site);
      r->parked = true;
      r->placed = {};
    }
}

}  // namespace orvex::win

namespace orvex::display {

using win::Guard;
using win::S;

EmbedSite::EmbedSite(HWND window) : m_record(new Record) {
  m_record->hwnd = window;
  if (std::strcmp(DriverName(), "x11") != 0 || !win::backend::IsDisplayThread()) return;
  m_record->site = win::xembed::Create();
  if (!m_record->site) return;
  SetSurfaceReadHook(&win::ReadSitePixels);
  Guard lock(S().mutex);
  win::Records().push_back(m_record);
  win::SyncEmbedSites();
}

EmbedSite::~EmbedSite() {
  if (m_record->site) {
    Guard lock(S().mutex);
    auto& records = win::Records();
    records.erase(std::remove(records.begin(), records.end(), m_record), records.end());
    win::xembed::Destroy(m_record->site);
  }
  delete m_record;
}

bool EmbedSite::Ready() const { return m_record->site != nullptr; }
unsigned long EmbedSite::SiteId() const { return win::xembed::SiteId(m_record->site); }
bool EmbedSite::Adopt() { return m_record->site && win::xembed::Adopt(m_record->site); }

void EmbedSite::Clicked() {
  if (::IsWindow(m_record->hwnd)) win::input::MouseActivate(m_record->hwnd, HTCLIENT, WM_LBUTTONDOWN);
}

void EmbedSite::GiveFocus(EmbedFocus where) {
  if (!m_record->site) return;
  // The site is where the window shows before the keyboard goes into it.
  win::SyncEmbedSites();
  win::xembed::GiveFocus(m_record->site, static_cast<int>(where));
}

void EmbedSite::TakeFocusBack() {
  if (m_record->site) win::xembed::TakeFocusBack(m_record->site);
}

}  // namespace orvex::display
