// The X side of embedded windows (embed.cpp has the window system's side): on a connection of its
// own, each site is a clip window, a child of the top-level's X window at the part of the child
// window that shows, holding the site window at the child window's full size, into which the
// other process puts its window (the client). Between uses a site is parked, unmapped, on the root
// window, so that it and its client outlive a top-level's X window. Xlib's names stay in
// embed_x11.cpp: they clash with the window system's.
#pragma once

#include <cstdint>
#include <vector>

namespace orvex::win::xembed {

struct Site;

// False when no X display can be reached (another display driver is in use).
bool Available();
// A new site, parked; null when no X display can be reached.
Site* Create();
void Destroy(Site* site);
unsigned long SiteId(const Site* site);

// A rectangle in the clip's coordinates.
struct Piece {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Piece&) const = default;
};

// Where a site shows, in the X window `top`'s coordinates: the clip rectangle, the pieces of it
// that show (its shape: what lies over the site is left out), and the site's own rectangle in
// the clip's. `blocked` lays an input-only cover over the client, so that a disabled window's
// page takes no clicks.
struct Placement {
  unsigned long top = 0;
  int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
  int siteX = 0, siteY = 0, siteW = 0, siteH = 0;
  std::vector<Piece> shape;
  bool shown = false;
  bool blocked = false;
  bool operator==(const Placement&) const = default;
};
void Place(Site* site, const Placement& where);
void Park(Site* site);
// Takes the window the other process put into the site as its client: sized to the site, shown,
// and told it is embedded. False when none is there.
bool Adopt(Site* site);

// The keyboard: into the client (XEmbed's activation and focus; `detail` 0 where it was, 1 its
// first element, 2 its last), only while the top-level holding the site has it; and back to that
// top-level when the client holds it.
void GiveFocus(Site* site, int detail);
void TakeFocusBack(Site* site);

// What the clip shows in `area` (the clip's coordinates) as the screen has it, 0x00RRGGBB, into
// `rows` (the area's top-left pixel first, rows `stride` pixels apart); what lies off the screen
// is left as it was. False when nothing could be read.
bool ReadPixels(Site* site, const Piece& area, std::uint32_t* rows, int stride);

}  // namespace orvex::win::xembed
