/*
 * Maps logical coordinates to the target, keeps the effective clip, and hands out a Cairo context
 * cut to that clip. The clip and the context are built on demand and cached: a change of target
 * drops the context, and a change of clip calls InvalidateClip, so that the next Clip() or Cairo()
 * rebuilds what is stale. Code that writes st.clip directly must invalidate it too. Selecting a
 * bitmap moves a memory DC to another surface and notes on the bitmap which DC holds it.
 */
#include "dcobj.h"

#include <cmath>

#include "print.h"

namespace gdi {

DcObj::DcObj(DcKind kind, CSurface* surface, POINT origin)
    : Object(kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC), m_kind(kind), m_surface(surface), m_origin(origin) {}

DcObj::~DcObj() {
  DropCairo();
  // A bitmap that outlives this DC must not go on pointing at it, or Select would refuse it to
  // other DCs.
  if (st.bitmap && st.bitmap->m_selectedIn == this) st.bitmap->m_selectedIn = nullptr;
}

void DcObj::SetJob(std::unique_ptr<PrintJob> job) {
  m_job = std::move(job);
  // The old context draws on the previous target, and the clip depends on TargetSize(), which
  // follows the job.
  DropCairo();
  InvalidateClip();
}

SIZE DcObj::TargetSize() const {
  if (m_job) return SIZE{m_job->widthDots, m_job->heightDots};
  if (m_surface) return SIZE{m_surface->Width(), m_surface->Height()};
  return SIZE{0, 0};
}

HGDIOBJ DcObj::Select(HGDIOBJ handle) {
  Object* obj = Find(handle);
  if (!obj) return nullptr;
  HGDIOBJ previous = nullptr;
  switch (obj->Type()) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
      previous = st.pen->Handle();
      st.pen = Ref<PenObj>(static_cast<PenObj*>(obj));
      return previous;
    case OBJ_BRUSH:
      previous = st.brush->Handle();
      st.brush = Ref<BrushObj>(static_cast<BrushObj*>(obj));
      return previous;
    case OBJ_FONT:
      previous = st.font->Handle();
      st.font = Ref<FontObj>(static_cast<FontObj*>(obj));
      return previous;
    case OBJ_BITMAP: {
      auto* bitmap = static_cast<BitmapObj*>(obj);
      if (m_kind != DcKind::Memory) return nullptr;
      // A bitmap belongs to one DC at a time; the stock bitmap is exempt because memory DCs share
      // it.
      if (bitmap->m_selectedIn && bitmap->m_selectedIn != this && bitmap != DefaultBitmap()) return nullptr;
      previous = st.bitmap->Handle();
      SelectBitmap(bitmap);
      return previous;
    }
    case OBJ_REGION: {
      st.clip = static_cast<RegionObj*>(obj)->m_rgn;
      InvalidateClip();
      // A region returns the complexity code of the new effective clip in place of a handle.
      return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(Clip().Complexity()));
    }
    default:
      return nullptr;
  }
}

void DcObj::SelectBitmap(BitmapObj* bitmap) {
  if (st.bitmap && st.bitmap->m_selectedIn == this) st.bitmap->m_selectedIn = nullptr;
  if (st.bitmap.get() != bitmap) st.bitmap = Ref<BitmapObj>(bitmap);
  if (bitmap != DefaultBitmap()) bitmap->m_selectedIn = this;
  if (m_surface != bitmap->m_surface.get()) {
    m_surface = bitmap->m_surface.get();
    DropCairo();
  }
  InvalidateClip();
}

POINT DcObj::ToDevice(int x, int y) const {
  // Extents of one size scale by exactly 1: the same points as the general rule, without it.
  if (st.mapMode == MM_TEXT || (st.viewportExt.cx == st.windowExt.cx && st.viewportExt.cy == st.windowExt.cy)) {
    return POINT{x - st.windowOrg.x + st.viewportOrg.x, y - st.windowOrg.y + st.viewportOrg.y};
  }
  // With a window extent of 100 and a viewport extent of 150, an x of 11 gives 16.5, which lround
  // takes to 17.
  double dx = double(x - st.windowOrg.x) * ScaleX() + st.viewportOrg.x;
  double dy = double(y - st.windowOrg.y) * ScaleY() + st.viewportOrg.y;
  return POINT{static_cast<LONG>(std::lround(dx)), static_cast<LONG>(std::lround(dy))};
}

POINT DcObj::ToTarget(int x, int y) const {
  POINT p = ToDevice(x, y);
  return POINT{p.x + m_origin.x, p.y + m_origin.y};
}

RECT DcObj::ToTargetRect(int left, int top, int right, int bottom) const {
  POINT a = ToTarget(left, top), b = ToTarget(right, bottom);
  // Negative extents can turn the rectangle over, so the corners are sorted after mapping.
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

POINT DcObj::DeviceToLogical(int x, int y) const {
  if (st.mapMode == MM_TEXT) {
    return POINT{x - st.viewportOrg.x + st.windowOrg.x, y - st.viewportOrg.y + st.windowOrg.y};
  }
  double lx = double(x - st.viewportOrg.x) / ScaleX() + st.windowOrg.x;
  double ly = double(y - st.viewportOrg.y) / ScaleY() + st.windowOrg.y;
  return POINT{static_cast<LONG>(std::lround(lx)), static_cast<LONG>(std::lround(ly))};
}

double DcObj::ScaleX() const {
  // A zero window extent counts as scale 1, which avoids dividing by zero.
  if (st.mapMode == MM_TEXT || st.windowExt.cx == 0) return 1.0;
  return double(st.viewportExt.cx) / st.windowExt.cx;
}

double DcObj::ScaleY() const {
  if (st.mapMode == MM_TEXT || st.windowExt.cy == 0) return 1.0;
  return double(st.viewportExt.cy) / st.windowExt.cy;
}

const Region& DcObj::Clip() {
  if (m_clipValid) return m_clip;
  SIZE size = TargetSize();
  m_clip = Region(RECT{0, 0, size.cx, size.cy});
  if (m_baseClip) m_clip.Intersect(*m_baseClip);
  if (st.clip) {
    Region user = *st.clip;
    // The selected clip is in device units and m_clip in target units, so a copy is shifted by the
    // origin and st.clip stays as it was.
    user.Offset(m_origin.x, m_origin.y);
    m_clip.Intersect(user);
  }
  m_clipRects = m_clip.Rects();
  m_clipValid = true;
  return m_clip;
}

const std::vector<RECT>& DcObj::ClipRects() {
  Clip();
  return m_clipRects;
}

cairo_t* DcObj::Cairo() {
  if (!m_cr) {
    if (m_job) {
      cairo_surface_t* target = m_job->Target();
      if (!target) return nullptr;
      m_cr = cairo_create(target);
      cairo_scale(m_cr, m_job->ScaleX(), m_job->ScaleY());
    } else {
      if (!m_surface) return nullptr;
      m_cr = cairo_create(m_surface->CairoSurface());
    }
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    m_crClipValid = false;
  }
  if (!m_crClipValid) {
    // Cairo can only shrink a clip, so the old one is reset before the new one goes in.
    cairo_reset_clip(m_cr);
    const std::vector<RECT>& rects = ClipRects();
    SIZE size = TargetSize();
    bool whole = rects.size() == 1 && rects[0].left == 0 && rects[0].top == 0 && rects[0].right == size.cx &&
                 rects[0].bottom == size.cy;
    if (!whole) {
      for (const RECT& rc : rects) cairo_rectangle(m_cr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
      // With no rectangles left, a path of no area clips everything out.
      if (rects.empty()) cairo_rectangle(m_cr, 0, 0, 0, 0);
      cairo_clip(m_cr);
    }
    m_crClipValid = true;
  }
  return m_cr;
}

void DcObj::BeginPixels() {
  // Cairo may hold drawing back; the flush brings it into the pixels before they are touched
  // directly.
  if (m_surface) cairo_surface_flush(m_surface->CairoSurface());
}

void DcObj::EndPixels() {
  if (m_surface) cairo_surface_mark_dirty(m_surface->CairoSurface());
}

void DcObj::DropCairo() {
  if (m_cr) cairo_destroy(m_cr);
  m_cr = nullptr;
  m_crClipValid = false;
}

}  // namespace gdi
