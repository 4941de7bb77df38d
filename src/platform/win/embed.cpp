// The window system's side of embedded windows: where a site shows is worked out from the window
// tree each time the display presents (embed_x11.cpp moves the native windows), so every path
// that moves, sizes, scrolls, hides or shows a window, or disables it, is followed without a hook
// of its own; only what changed reaches the X server.
#include "platform/embed.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "backend.h"
#include "core.h"
#include "embed_internal.h"
#include "embed_x11.h"
#include "platform/display.h"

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

// Where the window's client area shows inside its top-level's native window: the area itself
// for the site, cut by the client areas of its ancestors for the clip.
bool Where(Window* w, xembed::Placement* out) {
  Window* top = TopLevelOf(w);
  if (!top || !top->top) return false;
  out->top = backend::NativeX11Id(top);
  if (!out->top) return false;
  const RECT site = ClientInSurface(w);
  RECT clip = site;
  for (Window* a = w; a->IsChild();) {
    a = Find(a->parent);
    if (!a) return false;
    const RECT area = ClientInSurface(a);
    if (!IntersectRect(&clip, &clip, &area)) SetRectEmpty(&clip);
  }
  out->shown = IsVisibleDeep(w) && !IsRectEmpty(&clip);
  if (!out->shown) clip = RECT{site.left, site.top, site.left + 1, site.top + 1};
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
