// Update regions, the WM_PAINT cycle, window DCs on the top-level surface (clipped to the
// window's visible region), window regions and scrolling of client pixels.
#include <algorithm>
#include <cstring>

#include "backend.h"
#include "platform/greying.h"
#include "core.h"
#include "paint_internal.h"
#include "queue.h"

using namespace orvex::win;

namespace orvex::win {

namespace {

// Keeps each window's pending paint as a region in window coordinates and turns it into drawing on
// the one surface its top-level window owns. RedrawWindow shifts client coordinates into window
// coordinates and hands them to Invalidate, which gathers them and passes the covered parts down
// to children. BeginPaint takes the gathered region and opens a DC clipped to it and to
// VisibleRegion; releasing that DC greys its pixels if needed and adds its box to the top-level
// window's dirty list. Window state is read and changed under S().mutex, and messages are sent
// with that lock let go.
struct DCRecord {
  HWND hwnd;
  RECT box;              // surface coordinates
  HRGN grey = nullptr;   // what to grey when the DC is released (surface coordinates), or none
};
// The map is allocated once and never destroyed, so a DC released while other statics are being
// torn down still finds its record.
std::map<HDC, DCRecord>& OpenDCs() {
  static auto* dcs = new std::map<HDC, DCRecord>;
  return *dcs;
}

// Both rects start out relative to the window's own corner. With the window at (100,50) in the
// surface and client {4,24,204,124}, the client area comes out as {104,74,304,174}.
RECT SurfaceRectOf(Window* w, bool clientArea) {
  POINT o = WindowOriginInSurface(w);
  RECT r{0, 0, w->Width(), w->Height()};
  if (clientArea) r = w->client;
  OffsetRect(&r, o.x, o.y);
  return r;
}

void Subtract(HRGN rgn, const RECT& r) {
  HRGN cut = CreateRectRgnIndirect(&r);
  CombineRgn(rgn, rgn, cut, RGN_DIFF);
  DeleteObject(cut);
}

void Intersect(HRGN rgn, const RECT& r) {
  // A window's visible region is nearly always one rectangle as it is cut down to each ancestor's
  // client area: the rectangles' overlap is the answer, without a region made and freed for each.
  RECT box{};
  switch (GetRgnBox(rgn, &box)) {
    case NULLREGION: return;
    case SIMPLEREGION: {
      // The edges are put in order first: a reversed rect, say left 50 and right 10, would
      // otherwise count as empty in IntersectRect and wipe out the region.
      const RECT cut{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                     std::max(r.top, r.bottom)};
      RECT overlap{};
      if (!IntersectRect(&overlap, &box, &cut)) overlap = RECT{0, 0, 0, 0};
      SetRectRgn(rgn, overlap.left, overlap.top, overlap.right, overlap.bottom);
      return;
    }
    default: break;
  }
  HRGN keep = CreateRectRgnIndirect(&r);
  CombineRgn(rgn, rgn, keep, RGN_AND);
  DeleteObject(keep);
}

// The shape is kept in window coordinates, so a copy is moved to the surface and w->shape itself
// stays put. A window without a shape counts as its full rect.
void IntersectShape(HRGN rgn, Window* w) {
  if (!w->shape) return;
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(shape, w->shape, nullptr, RGN_COPY);
  POINT o = WindowOriginInSurface(w);
  OffsetRgn(shape, o.x, o.y);
  CombineRgn(rgn, rgn, shape, RGN_AND);
  DeleteObject(shape);
}

// Cuts r out of rgn when it touches box, a bound of rgn. Most siblings and children lie apart
// from a window; cutting a region for each of them made every paint on a form of many controls
// cost as much as the form has controls.
void SubtractTouching(HRGN rgn, const RECT& box, const RECT& r) {
  // The callers take box once and do not refresh it between cuts. Cutting only shrinks a region,
  // so the old bound still holds and at worst costs a cut that changes nothing.
  RECT overlap;
  if (IntersectRect(&overlap, &box, &r)) Subtract(rgn, r);
}

// Where the children of `parent` lie in the surface: each one's rect moved by this, found once
// for all the children a region is cut by instead of walking up from each of them.
POINT ClientOriginInSurface(Window* parent) {
  POINT o = WindowOriginInSurface(parent);
  return POINT{o.x + parent->client.left, o.y + parent->client.top};
}

// A child's rect is relative to its parent's client area, so one shift places it. A window in the
// list without the child style is placed by its own origin instead.
RECT ChildRectInSurface(Window* child, POINT parentClientOrigin) {
  if (!child->IsChild()) return SurfaceRectOf(child, false);
  RECT r = child->rect;
  OffsetRect(&r, parentClientOrigin.x, parentClientOrigin.y);
  return r;
}

// The children list runs from the top of the stacking order down, so the siblings met before w are
// the ones that cover it and the loop ends at w.
void SubtractHigherSiblings(HRGN rgn, Window* w, Window* parent) {
  RECT box{};
  if (GetRgnBox(rgn, &box) == NULLREGION) return;
  const POINT origin = ClientOriginInSurface(parent);
  // The bound where the siblings' own rects are, in the parent's client area: on a form of many
  // controls each paint passes over most of them, and one lying apart is passed over with a few
  // comparisons instead of its rect being moved and intersected.
  RECT near = box;
  // With the parent's client origin at (100,50), a box of {120,60,160,90} becomes {20,10,60,40},
  // and a sibling whose left is 60 is passed over: right and bottom edges are exclusive, so
  // touching edges share no pixel.
  OffsetRect(&near, -origin.x, -origin.y);
  for (HWND s : parent->children) {
    if (s == w->hwnd) break;
    Window* sw = Find(s);
    if (!sw || !sw->Visible()) continue;
    if (sw->IsChild()) {
      const RECT& r = sw->rect;
      if (r.left >= r.right || r.top >= r.bottom || r.left >= near.right || r.right <= near.left ||
          r.top >= near.bottom || r.bottom <= near.top)
        continue;
    }
    SubtractTouching(rgn, box, ChildRectInSurface(sw, origin));
  }
}

// Greying is inherited through child windows only: the walk ends at the first window that is not a
// child, after testing that window's own flag.
bool GreyedDeep(Window* w) {
  for (Window* a = w; a; a = a->IsChild() ? Find(a->parent) : nullptr)
    if (a->greyed) return true;
  return false;
}

// Grey tones with the dark ones lifted to kGreyFloor. Greying a greyed pixel leaves it as it is,
// so a DC released over pixels it did not draw changes nothing there.
constexpr std::uint32_t kGreyFloor = 128;

void GreyPixels(CSurface& surface, HRGN region) {
  // The first call only asks for the number of bytes; the second fills the buffer with a header
  // followed by the region's rectangles.
  const DWORD size = GetRegionData(region, 0, nullptr);
  if (!size) return;
  std::vector<char> bytes(size);
  auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
  if (!GetRegionData(region, size, data)) return;
  const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
  for (DWORD i = 0; i < data->rdh.nCount; ++i) {
    // The rectangles are held to the surface's own size, since Row and the index into it are used
    // unchecked below.
    const int left = std::max<int>(0, rects[i].left), right = std::min<int>(surface.Width(), rects[i].right);
    const int top = std::max<int>(0, rects[i].top), bottom = std::min<int>(surface.Height(), rects[i].bottom);
    for (int y = top; y < bottom; ++y) {
      std::uint32_t* row = surface.Row(y);
      for (int x = left; x < right; ++x) {
        const std::uint32_t p = row[x];
        // The weights add up to 256, so the shift gives back a grey unchanged: level 200 stays
        // 200. Pure red gives 255 * 77 >> 8 = 76, which is then lifted to 128. The top byte of the
        // pixel is kept as it was.
        std::uint32_t level = (((p >> 16) & 0xFF) * 77 + ((p >> 8) & 0xFF) * 150 + (p & 0xFF) * 29) >> 8;
        level = std::max(level, kGreyFloor);
        row[x] = (p & 0xFF000000u) | (level << 16) | (level << 8) | level;
      }
    }
  }
}

// A parent without WS_CLIPCHILDREN draws over its children, so they must be painted again with it.
// RDW_NOCHILDREN wins over RDW_ALLCHILDREN when both are given.
bool PaintsAsChildren(Window* w, UINT flags) {
  if (flags & RDW_NOCHILDREN) return false;
  return (flags & RDW_ALLCHILDREN) || !(w->style & WS_CLIPCHILDREN);
}

}  // namespace

// Starts from the window's rect in the surface and cuts it down at each level up to the top-level
// window. The caller owns the returned region, which is empty, not null, for a window that is not
// shown.
HRGN VisibleRegion(Window* w, bool clientArea, Siblings siblings) {
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  if (!IsVisibleDeep(w)) return rgn;
  RECT r = SurfaceRectOf(w, clientArea);
  SetRectRgn(rgn, r.left, r.top, r.right, r.bottom);
  IntersectShape(rgn, w);
  for (Window* a = w; a->IsChild();) {
    Window* p = Find(a->parent);
    if (!p) break;
    Intersect(rgn, SurfaceRectOf(p, true));
    IntersectShape(rgn, p);
    // This runs for each ancestor as well as for w, because a window lying over the parent hides
    // what is inside the parent too. The style tested is that of the window at the current level.
    if ((a->style & WS_CLIPSIBLINGS) || siblings == Siblings::Always) SubtractHigherSiblings(rgn, a, p);
    a = p;
  }
  RECT box{};
  // Children are cut out only for the client area and only when w asks for it by style; otherwise
  // w may draw across them.
  if (clientArea && (w->style & WS_CLIPCHILDREN) && GetRgnBox(rgn, &box) != NULLREGION) {
    const POINT origin = ClientOriginInSurface(w);
    for (HWND c : w->children) {
      Window* cw = Find(c);
      if (cw && cw->Visible()) SubtractTouching(rgn, box, ChildRectInSurface(cw, origin));
    }
  }
  Window* top = TopLevelOf(w);
  Intersect(rgn, RECT{0, 0, top->Width(), top->Height()});
  return rgn;
}

void EnsureSurface(Window* top) {
  if (!top->top) return;
  TopLevel& t = *top->top;
  if (t.native) return;  // the backend keeps a realized window's surface in step
  // At least one pixel each way, so a window of zero width or height still has a surface to open a
  // DC on.
  int w = std::max(1, top->Width()), h = std::max(1, top->Height());
  if (t.surface && t.surface->Width() == w && t.surface->Height() == h) return;
  if (t.openDCs > 0 && t.surface) return;  // keep the pixels a DC still draws into
  // DCs are made on a plain pointer to the surface, so it may be replaced only once none is open,
  // which the test above sees to.
  t.surface = std::make_unique<CSurface>(w, h);
}

void AddDirty(Window* top, const RECT& r) {
  if (!top || !top->top || IsRectEmpty(&r)) return;
  auto& dirty = top->top->dirty;
  // The list stays short by folding: when it holds 32 rects they become their one bounding rect,
  // and with the new one it holds two. The bound may cover pixels that did not change.
  if (dirty.size() >= 32) {
    RECT all = dirty.front();
    for (const RECT& d : dirty) UnionRect(&all, &all, &d);
    dirty.assign(1, all);
  }
  dirty.push_back(r);
}

// The clip is relative to the DC's own origin, client or window corner, and stays the caller's.
// The DC must go back through ReleaseWindowDC, or openDCs stays raised and EnsureSurface keeps the
// surface at its old size.
HDC MakeWindowDC(Window* w, bool clientArea, HRGN clip) {
  Window* top = TopLevelOf(w);
  if (!top) return nullptr;
  EnsureSurface(top);
  if (!top->top->surface) return nullptr;
  HRGN visible = VisibleRegion(w, clientArea);
  POINT o = WindowOriginInSurface(w);
  if (clientArea) {
    o.x += w->client.left;
    o.y += w->client.top;
  }
  if (clip) {
    HRGN extra = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(extra, clip, nullptr, RGN_COPY);
    OffsetRgn(extra, o.x, o.y);
    CombineRgn(visible, visible, extra, RGN_AND);
    DeleteObject(extra);
  }
  // What is marked dirty at release is the bound of all the DC could reach, since what was really
  // drawn is not tracked.
  RECT box{};
  GetRgnBox(visible, &box);
  HDC hdc = CreateSurfaceDC(top->top->surface.get(), o, visible);
  if (!hdc) {
    DeleteObject(visible);
    return nullptr;
  }
  top->top->openDCs++;
  DCRecord record{w->hwnd, box};
  // The visible region is still owned here after the DC is made: the record takes it when the
  // window is greyed, and ReleaseWindowDC frees it; otherwise it is freed at once.
  if (GreyedDeep(w) && !CaretDrawing()) record.grey = visible;
  else DeleteObject(visible);
  OpenDCs()[hdc] = record;
  return hdc;
}

// Returns false for a DC that has no record, such as the screen's, which tells ReleaseDC to delete
// it itself.
bool ReleaseWindowDC(HDC hdc) {
  Guard lock(S().mutex);
  auto it = OpenDCs().find(hdc);
  if (it == OpenDCs().end()) return false;
  DCRecord rec = it->second;
  OpenDCs().erase(it);
  DeleteDC(hdc);
  Window* w = Find(rec.hwnd);
  Window* top = w ? TopLevelOf(w) : nullptr;
  // The window may have been destroyed while its DC was open. Then there is no surface to grey or
  // mark, but the record's region must still be freed below.
  if (top && top->top) {
    top->top->openDCs = std::max(0, top->top->openDCs - 1);
    if (rec.grey && top->top->surface) GreyPixels(*top->top->surface, rec.grey);
    AddDirty(top, rec.box);
  }
  if (rec.grey) DeleteObject(rec.grey);
  return true;
}

HWND WindowOfDC(HDC hdc) {
  Guard lock(S().mutex);
  auto it = OpenDCs().find(hdc);
  return it == OpenDCs().end() ? nullptr : it->second.hwnd;
}

// Takes a region in window coordinates, null meaning the whole area, and leaves it to the caller.
// The children's parts are gathered under the lock and handled after it, each as a call of its own
// that looks its window up again.
void Invalidate(HWND hwnd, HRGN windowRgn, UINT flags) {
  std::vector<std::pair<HWND, HRGN>> children;
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w || hwnd == S().desktop) return;
    // Without RDW_FRAME the area ends at the client edges, so nothing of the border is marked.
    RECT area = (flags & RDW_FRAME) ? RECT{0, 0, w->Width(), w->Height()} : w->client;
    HRGN rgn = CreateRectRgnIndirect(&area);
    if (windowRgn) CombineRgn(rgn, rgn, windowRgn, RGN_AND);
    bool visible = IsVisibleDeep(w) && !w->redrawOff;
    if ((flags & RDW_INVALIDATE) && visible) {
      if (!w->update) w->update = CreateRectRgn(0, 0, 0, 0);
      CombineRgn(w->update, w->update, rgn, RGN_OR);
      RECT box{};
      // An empty region is never kept: other code tests only whether w->update is null to know if
      // there is something to paint.
      if (GetRgnBox(w->update, &box) == NULLREGION) {
        DeleteObject(w->update);
        w->update = nullptr;
      }
      if (flags & RDW_ERASE) w->erase = true;
      if (flags & RDW_FRAME) w->ncPaint = true;
    }
    if ((flags & RDW_INTERNALPAINT) && visible) w->internalPaint = true;
    if (flags & RDW_VALIDATE) {
      if (w->update) {
        CombineRgn(w->update, w->update, rgn, RGN_DIFF);
        RECT box{};
        if (GetRgnBox(w->update, &box) == NULLREGION) {
          DeleteObject(w->update);
          w->update = nullptr;
        }
      }
      if (flags & RDW_NOERASE) w->erase = false;
      if (flags & RDW_NOFRAME) w->ncPaint = false;
      if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
    }
    // Worked out anew on every call, so validating the last invalid part also withdraws the
    // pending paint.
    MarkPaintPending(w, w->update || w->internalPaint || w->ncPaint);
    if (PaintsAsChildren(w, flags)) {
      for (HWND c : w->children) {
        Window* cw = Find(c);
        if (!cw || !cw->Visible()) continue;
        HRGN part = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(part, rgn, nullptr, RGN_COPY);
        // Moves the region from the parent's window coordinates to the child's. With the client at
        // (4,24) and the child at (10,10) in it, the point (20,40) becomes (6,6).
        OffsetRgn(part, -(w->client.left + cw->rect.left), -(w->client.top + cw->rect.top));
        RECT box{};
        if (GetRgnBox(part, &box) == NULLREGION) {
          DeleteObject(part);
          continue;
        }
        children.emplace_back(c, part);
      }
    }
    DeleteObject(rgn);
  }
  for (auto& [child, part] : children) {
    // RDW_FRAME is added because the part may lie over the child's border, which the child's call
    // would otherwise cut away.
    Invalidate(child, part, flags | RDW_FRAME);
    DeleteObject(part);
  }
}

// Paints at once instead of waiting for the queue, the window before its children, so that theirs
// lands on top. The child list is copied after the window's own paint, as its handler may have
// changed it; a child gone by then is skipped.
void UpdateNow(HWND hwnd, bool children) {
  bool pending;
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return;
    pending = w->update || w->internalPaint || w->ncPaint;
  }
  if (pending) {
    MSG msg{hwnd, WM_PAINT, 0, 0, NowMs(), {}};
    DispatchMessage(&msg);
  }
  if (!children) return;
  std::vector<HWND> list;
  {
    Guard lock(S().mutex);
    if (Window* w = Find(hwnd)) list = w->children;
  }
  for (HWND c : list) UpdateNow(c, true);
}

}  // namespace orvex::win

namespace {
// The region wins when both are given. Null for neither means the whole window to Invalidate; null
// for a window that is gone does no harm, as Invalidate will not find it either.
HRGN ClientToWindowRgn(HWND hwnd, const RECT* rect, HRGN rgn) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  HRGN out = nullptr;
  if (rgn) {
    out = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(out, rgn, nullptr, RGN_COPY);
  } else if (rect) {
    out = CreateRectRgnIndirect(rect);
  } else {
    return nullptr;
  }
  OffsetRgn(out, w->client.left, w->client.top);
  return out;
}

// Invalidating a window that is not shown marks nothing (it and its children are painted whole
// when shown), so such a call needs no regions at all: a hidden list that takes lines all day
// (the channel manager's) would otherwise build and free several regions for each line.
bool OnlyInvalidates(UINT flags) {
  // RDW_INTERNALPAINT is not listed, because Invalidate ignores it too for a window that is not
  // shown.
  return !(flags & (RDW_VALIDATE | RDW_NOINTERNALPAINT | RDW_UPDATENOW | RDW_ERASENOW));
}
bool IsShown(HWND hwnd) {
  Guard lock(S().mutex);
  const Window* w = Find(hwnd);
  return w && IsVisibleDeep(w);
}
}  // namespace

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags) {
  if (!hwnd || hwnd == GetDesktopWindow()) {
    std::vector<HWND> tops;
    {
      Guard lock(S().mutex);
      // The list is copied, since each call below takes the lock itself and a paint handler may
      // open or close windows.
      tops = S().topLevels;
    }
    for (HWND top : tops) RedrawWindow(top, nullptr, nullptr, flags | RDW_FRAME | RDW_ALLCHILDREN);
    return TRUE;
  }
  if (!IsWindow(hwnd)) return FALSE;
  if (OnlyInvalidates(flags) && !IsShown(hwnd)) return TRUE;
  HRGN area = ClientToWindowRgn(hwnd, rect, rgn);
  if (flags & (RDW_INVALIDATE | RDW_VALIDATE | RDW_INTERNALPAINT | RDW_NOINTERNALPAINT)) Invalidate(hwnd, area, flags);
  if (area) DeleteObject(area);
  // Comes after the marking, so that the paint covers the area just added. RDW_ERASENOW runs the
  // full WM_PAINT here, just as RDW_UPDATENOW does.
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateNow(hwnd, !(flags & RDW_NOCHILDREN));
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  return RedrawWindow(hwnd, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

// Only the update region shrinks. The erase and frame marks stay, since RDW_NOERASE and
// RDW_NOFRAME are not passed, and children keep their own pending areas.
BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) { return RedrawWindow(hwnd, nullptr, rgn, RDW_VALIDATE | RDW_NOCHILDREN); }

BOOL UpdateWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  UpdateNow(hwnd, true);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  RECT box{};
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    if (w->update) {
      // The update region may reach over the border, so it is cut to the client area before being
      // moved to client coordinates.
      HRGN client = CreateRectRgnIndirect(&w->client);
      CombineRgn(client, client, w->update, RGN_AND);
      GetRgnBox(client, &box);
      DeleteObject(client);
      OffsetRect(&box, -w->client.left, -w->client.top);
      // The shift also moves an empty box, for example to {-4,-24,-4,-24}; the caller gets zeros
      // instead.
      if (IsRectEmpty(&box)) SetRectEmpty(&box);
    }
  }
  if (rect) *rect = box;
  if (erase && !IsRectEmpty(&box)) {
    HDC dc = GetDC(hwnd);
    SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(hwnd, dc);
    Guard lock(S().mutex);
    // The background has now been erased, so the next BeginPaint must not do it again. The window
    // is looked up anew because the handler may have destroyed it.
    if (Window* w = Find(hwnd)) w->erase = false;
  }
  return !IsRectEmpty(&box);
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w || !rgn) return ERROR;
  // Emptied first, so that the region agrees with the NULLREGION answer below.
  SetRectRgn(rgn, 0, 0, 0, 0);
  if (!w->update) return NULLREGION;
  HRGN client = CreateRectRgnIndirect(&w->client);
  CombineRgn(rgn, w->update, client, RGN_AND);
  DeleteObject(client);
  return OffsetRgn(rgn, -w->client.left, -w->client.top);
}

// Works in two locked steps with WM_NCPAINT sent between them: the first decides whether the frame
// needs painting, the second takes the update region and opens the DC.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  if (!ps || !IsWindow(hwnd)) return nullptr;
  std::memset(ps, 0, sizeof(*ps));
  CaretHideForPaint(hwnd);
  bool nc;
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    RECT box{};
    bool outside = false;
    if (w->update) {
      HRGN rest = CreateRectRgn(0, 0, 0, 0);
      HRGN client = CreateRectRgnIndirect(&w->client);
      // Anything left after taking the client area away lies on the frame, so the frame is painted
      // even if ncPaint was not set.
      outside = CombineRgn(rest, w->update, client, RGN_DIFF) != NULLREGION;
      DeleteObject(rest);
      DeleteObject(client);
    }
    (void)box;
    nc = w->ncPaint || outside;
    w->ncPaint = false;
  }
  if (nc) SendMessage(hwnd, WM_NCPAINT, 1, 0);
  HDC hdc;
  bool erase;
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    HRGN area = CreateRectRgnIndirect(&w->client);
    // With no update region the area is made empty, so a paint nobody asked for gets a DC that
    // changes no pixel.
    if (w->update) CombineRgn(area, area, w->update, RGN_AND);
    else SetRectRgn(area, 0, 0, 0, 0);
    OffsetRgn(area, -w->client.left, -w->client.top);
    GetRgnBox(area, &ps->rcPaint);
    erase = w->erase;
    // The marks are cleared before any drawing, so what is invalidated during the paint starts a
    // new region and is not lost. The pending state then rests on ncPaint alone, which may have
    // been set again during WM_NCPAINT.
    if (w->update) DeleteObject(w->update);
    w->update = nullptr;
    w->erase = w->internalPaint = false;
    MarkPaintPending(w, w->ncPaint);
    hdc = MakeWindowDC(w, true, area);
    DeleteObject(area);
  }
  ps->hdc = hdc;
  ps->fErase = erase ? TRUE : FALSE;
  // A handler that returns nonzero has erased, so fErase turns FALSE; after zero it stays TRUE and
  // the painting code has to fill the background.
  if (erase && hdc) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
  return hdc;
}

// The DC is released before the caret returns, so the caret goes onto finished pixels. The update
// region needs nothing here, as BeginPaint has already taken it.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps && ps->hdc) ReleaseWindowDC(ps->hdc);
  CaretShowAfterPaint(hwnd);
  return TRUE;
}

namespace {
// The screen as GetDC(NULL) and the desktop window give it: there is no desktop to draw on, so
// drawing lands on a one-pixel 32-bit surface, while the DC still answers the screen's device caps.
HDC ScreenDC() {
  // One surface serves all screen DCs and is never freed, so it outlives any of them.
  static CSurface* screen = new CSurface(1, 1);
  return CreateSurfaceDC(screen, POINT{0, 0}, nullptr);
}
}  // namespace

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
  if (!hwnd || hwnd == GetDesktopWindow()) return ScreenDC();
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  bool clientArea = !(flags & DCX_WINDOW);
  HRGN local = nullptr;
  if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
    // The clip region comes in screen coordinates.
    POINT o = clientArea ? ClientOriginOnScreen(w) : WindowOriginOnScreen(w);
    local = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(local, clip, nullptr, RGN_COPY);
    OffsetRgn(local, -o.x, -o.y);
    if (flags & DCX_EXCLUDERGN) {
      // Excluding is done by intersecting with the complement, taken inside a square far larger
      // than a window. When both flags are given, excluding wins.
      HRGN all = CreateRectRgn(-32768, -32768, 32767, 32767);
      CombineRgn(local, all, local, RGN_DIFF);
      DeleteObject(all);
    }
  }
  HDC hdc = MakeWindowDC(w, clientArea, local);
  if (local) DeleteObject(local);
  return hdc;
}

HDC GetDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, 0); }
HDC GetWindowDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, DCX_WINDOW); }

int ReleaseDC(HWND, HDC hdc) {
  if (!hdc) return 0;
  if (ReleaseWindowDC(hdc)) return 1;
  return DeleteDC(hdc) ? 1 : 0;  // the screen DC of GetDC(NULL)
}

HWND WindowFromDC(HDC hdc) { return WindowOfDC(hdc); }

// The window takes the region over: it is kept without a copy and deleted when the next one is
// set, so the caller must not free it. Null takes the shape away.
int SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw) {
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return 0;
    if (w->shape) DeleteObject(w->shape);
    w->shape = rgn;
  }
  if (redraw) {
    HWND parent = GetParent(hwnd);
    // A smaller shape uncovers what lies behind a child, so the parent is drawn again as well,
    // before the window itself.
    if (parent && (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD)) RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN rgn) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w || !w->shape || !rgn) return ERROR;
  return CombineRgn(rgn, w->shape, nullptr, RGN_COPY);
}

namespace {

// Moves the pixels of `area` (surface coordinates) by dx, dy inside the surface.
void MovePixels(CSurface& surface, RECT area, int dx, int dy) {
  RECT src = area;
  OffsetRect(&src, -dx, -dy);
  RECT bounds{0, 0, surface.Width(), surface.Height()};
  // Source and target must both lie in the area. For {0,0,100,100} and dy = -20 the source is
  // {0,20,100,100}, and rows 20 to 99 land on rows 0 to 79.
  IntersectRect(&src, &src, &area);
  IntersectRect(&src, &src, &bounds);
  if (IsRectEmpty(&src)) return;
  int width = (src.right - src.left) * 4;
  auto copyRow = [&](int y) {
    std::memmove(reinterpret_cast<BYTE*>(surface.Row(y + dy)) + (src.left + dx) * 4,
                 reinterpret_cast<BYTE*>(surface.Row(y)) + src.left * 4, width);
  };
  // When moving down, the rows are copied from the bottom up, or a row would be overwritten before
  // it was read. Overlap within a row is left to memmove.
  if (dy > 0)
    for (int y = src.bottom - 1; y >= src.top; --y) copyRow(y);
  else
    for (int y = src.top; y < src.bottom; ++y) copyRow(y);
}

}  // namespace

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect, HRGN updateRgn,
                   RECT* updateRect, UINT flags) {
  CaretHideForPaint(hwnd);
  HRGN uncovered = nullptr;
  std::vector<HWND> children;
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return ERROR;
    RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    RECT area = scrollRect ? *scrollRect : client;
    IntersectRect(&area, &area, &client);
    if (clipRect) IntersectRect(&area, &area, clipRect);
    // Starts as the whole area and shrinks only if pixels are really moved, so a scroll that
    // cannot copy repaints everything. For {0,0,200,100} and dy = -20 a copy leaves only
    // {0,80,200,100}.
    uncovered = CreateRectRgnIndirect(&area);
    RECT moved = area;
    OffsetRect(&moved, dx, dy);
    IntersectRect(&moved, &moved, &area);
    Window* top = TopLevelOf(w);
    HRGN visible = VisibleRegion(w, true);
    POINT o = WindowOriginInSurface(w);
    o.x += w->client.left;
    o.y += w->client.top;
    RECT surfArea = area;
    OffsetRect(&surfArea, o.x, o.y);
    HRGN areaRgn = CreateRectRgnIndirect(&surfArea);
    HRGN hidden = CreateRectRgn(0, 0, 0, 0);
    // The surface is shared by all windows inside the top-level one, so copying a partly covered
    // area would drag along pixels of whatever covers it, children cut out by WS_CLIPCHILDREN
    // included.
    bool fullyVisible = CombineRgn(hidden, areaRgn, visible, RGN_DIFF) == NULLREGION;
    DeleteObject(hidden);
    DeleteObject(areaRgn);
    DeleteObject(visible);
    EnsureSurface(top);
    if (fullyVisible && top->top->surface && !IsRectEmpty(&moved)) {
      MovePixels(*top->top->surface, surfArea, dx, dy);
      AddDirty(top, surfArea);
      HRGN keep = CreateRectRgnIndirect(&moved);
      CombineRgn(uncovered, uncovered, keep, RGN_DIFF);
      DeleteObject(keep);
    }
    // Pending invalid parts travel with the pixels.
    if (w->update) {
      HRGN shifted = CreateRectRgn(0, 0, 0, 0);
      CombineRgn(shifted, w->update, nullptr, RGN_COPY);
      OffsetRgn(shifted, dx, dy);
      // The shifted copy is added to the old region rather than replacing it, so the old place
      // stays invalid too.
      CombineRgn(w->update, w->update, shifted, RGN_OR);
      DeleteObject(shifted);
    }
    if ((flags & SW_SCROLLCHILDREN) || !scrollRect) children = w->children;
  }
  for (HWND c : children) {
    RECT r;
    {
      Guard lock(S().mutex);
      Window* cw = Find(c);
      if (!cw) continue;
      r = cw->rect;
    }
    // Called without the lock, with a position read just before. Children move if asked for, or if
    // no scroll rect limits the scroll to a part of the client area.
    SetWindowPos(c, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (flags & SW_INVALIDATE)
    RedrawWindow(hwnd, nullptr, uncovered, RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0));
  // The real kind of region is worked out only when updateRect is given; otherwise the answer is
  // SIMPLEREGION.
  int result = SIMPLEREGION;
  if (updateRgn) CombineRgn(updateRgn, uncovered, nullptr, RGN_COPY);
  if (updateRect) result = GetRgnBox(uncovered, updateRect);
  DeleteObject(uncovered);
  CaretShowAfterPaint(hwnd);
  return result;
}

BOOL orvex::SetWindowGreyed(HWND hwnd, BOOL greyed) {
  {
    Guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    // Only the window's own flag is compared, with any nonzero value taken as TRUE. Setting the
    // state it already has skips the redraw.
    if (w->greyed == (greyed != FALSE)) return TRUE;
    w->greyed = greyed != FALSE;
  }
  // Everything inside is drawn again, now greyed or in its own colours.
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return TRUE;
}

// Counts greying inherited from parents, so it can be true for a window whose own flag was never
// set.
BOOL orvex::IsWindowGreyed(HWND hwnd) {
  Guard lock(S().mutex);
  Window* w = Find(hwnd);
  return w && GreyedDeep(w);
}

// With a scroll rect the children stay where they are; without one they move along with the whole
// client area.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect) {
  return ScrollWindowEx(hwnd, dx, dy, scrollRect, clipRect, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (scrollRect ? 0 : SW_SCROLLCHILDREN)) != ERROR;
}
