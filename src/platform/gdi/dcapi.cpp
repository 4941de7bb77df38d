// Device contexts: creation, saved states, attributes, mapping and clipping.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "dcobj.h"
#include "print.h"
#include "tempmaps.h"

using namespace gdi;

namespace {

std::atomic<int> g_screenWidth{1024};
std::atomic<int> g_screenHeight{768};

DcObj* Dc(HDC hdc) { return Lookup<DcObj>(hdc); }

template <typename T>
T Swap(T& field, T value) {
  T old = field;
  field = value;
  return old;
}

void Put(POINT* out, POINT value) {
  if (out) *out = value;
}

int ScreenCaps(DcObj& dc, int index) {
  int w = g_screenWidth, h = g_screenHeight;
  bool mono = dc.Kind() == DcKind::Memory && dc.st.bitmap && dc.st.bitmap->IsMono();
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return w;
    case VERTRES: return h;
    case HORZSIZE: return static_cast<int>(std::lround(w * 25.4 / 96));
    case VERTSIZE: return static_cast<int>(std::lround(h * 25.4 / 96));
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case BITSPIXEL: return mono ? 1 : 32;
    case PLANES: return 1;
    case NUMCOLORS: return mono ? 2 : -1;
    case ASPECTX:
    case ASPECTY: return 36;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    default: return 0;
  }
}

int PrinterCaps(const PrintJob& job, int index) {
  switch (index) {
    case TECHNOLOGY: return DT_RASPRINTER;
    case HORZRES:
    case PHYSICALWIDTH: return job.widthDots;
    case VERTRES:
    case PHYSICALHEIGHT: return job.heightDots;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    case HORZSIZE: return static_cast<int>(std::lround(job.widthMm));
    case VERTSIZE: return static_cast<int>(std::lround(job.heightMm));
    case LOGPIXELSX:
    case LOGPIXELSY: return job.dpi;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case ASPECTX:
    case ASPECTY: return job.dpi;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    default: return 0;
  }
}

RECT DeviceRect(DcObj& dc, int left, int top, int right, int bottom) {
  POINT a = dc.ToDevice(left, top), b = dc.ToDevice(right, bottom);
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

int ClipResult(DcObj& dc) {
  dc.InvalidateClip();
  return dc.Clip().Complexity();
}

}  // namespace

void SetScreenSize(int width, int height) {
  if (width > 0) g_screenWidth = width;
  if (height > 0) g_screenHeight = height;
}

HDC CreateCompatibleDC(HDC hdc) {
  if (hdc && !Dc(hdc)) return nullptr;
  auto* dc = new DcObj(DcKind::Memory, nullptr, POINT{0, 0});
  SelectDefaults(*dc);
  return static_cast<HDC>(Register(dc));
}

BOOL DeleteDC(HDC hdc) {
  if (!Dc(hdc)) return FALSE;
  ForgetTempDC(hdc);
  return Unregister(hdc) ? TRUE : FALSE;
}

int SaveDC(HDC hdc) {
  DcObj* dc = Dc(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->st);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedDC) {
  DcObj* dc = Dc(hdc);
  if (!dc) return FALSE;
  int count = static_cast<int>(dc->saved.size());
  int index = savedDC < 0 ? count + savedDC : savedDC - 1;
  if (savedDC == 0 || index < 0 || index >= count) return FALSE;
  dc->st = std::move(dc->saved[index]);
  dc->saved.resize(index);
  if (dc->Kind() == DcKind::Memory) dc->SelectBitmap(dc->st.bitmap.get());
  dc->InvalidateClip();
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  DcObj* dc = Dc(hdc);
  if (!dc) return 0;
  return dc->Job() ? PrinterCaps(*dc->Job(), index) : ScreenCaps(*dc, index);
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  DcObj* dc = Dc(hdc);
  return dc ? dc->Select(obj) : nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DcObj* dc = Dc(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->st.pen->Handle();
    case OBJ_BRUSH: return dc->st.brush->Handle();
    case OBJ_FONT: return dc->st.font->Handle();
    case OBJ_BITMAP: return dc->st.bitmap ? dc->st.bitmap->Handle() : nullptr;
    default: return nullptr;
  }
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  DcObj* dc = Dc(hdc);
  return dc ? Swap(dc->st.textColor, color & 0xFFFFFF) : CLR_INVALID;
}
COLORREF GetTextColor(HDC hdc) {
  DcObj* dc = Dc(hdc);
  return dc ? dc->st.textColor : CLR_INVALID;
}
COLORREF SetBkColor(HDC hdc, COLORREF color) {
  DcObj* dc = Dc(hdc);
  return dc ? Swap(dc->st.bkColor, color & 0xFFFFFF) : CLR_INVALID;
}
COLORREF GetBkColor(HDC hdc) {
  DcObj* dc = Dc(hdc);
  return dc ? dc->st.bkColor : CLR_INVALID;
}
int SetBkMode(HDC hdc, int mode) {
  DcObj* dc = Dc(hdc);
  return dc && (mode == TRANSPARENT || mode == OPAQUE) ? Swap(dc->st.bkMode, mode) : 0;
}
int GetBkMode(HDC hdc) {
  DcObj* dc = Dc(hdc);
  return dc ? dc->st.bkMode : 0;
}
int SetROP2(HDC hdc, int rop2) {
  DcObj* dc = Dc(hdc);
  return dc && rop2 >= R2_BLACK && rop2 <= R2_WHITE ? Swap(dc->st.rop2, rop2) : 0;
}
int GetROP2(HDC hdc) {
  DcObj* dc = Dc(hdc);
  return dc ? dc->st.rop2 : 0;
}
UINT SetTextAlign(HDC hdc, UINT align) {
  DcObj* dc = Dc(hdc);
  return dc ? Swap(dc->st.textAlign, align) : 0xFFFFFFFF;
}
UINT GetTextAlign(HDC hdc) {
  DcObj* dc = Dc(hdc);
  return dc ? dc->st.textAlign : 0xFFFFFFFF;
}
int SetPolyFillMode(HDC hdc, int mode) {
  DcObj* dc = Dc(hdc);
  return dc && (mode == ALTERNATE || mode == WINDING) ? Swap(dc->st.polyFillMode, mode) : 0;
}
int GetPolyFillMode(HDC hdc) {
  DcObj* dc = Dc(hdc);
  return dc ? dc->st.polyFillMode : 0;
}
int SetStretchBltMode(HDC hdc, int mode) {
  DcObj* dc = Dc(hdc);
  return dc && mode >= BLACKONWHITE && mode <= HALFTONE ? Swap(dc->st.stretchMode, mode) : 0;
}
int GetStretchBltMode(HDC hdc) {
  DcObj* dc = Dc(hdc);
  return dc ? dc->st.stretchMode : 0;
}
int SetArcDirection(HDC hdc, int direction) {
  DcObj* dc = Dc(hdc);
  return dc && (direction == AD_CLOCKWISE || direction == AD_COUNTERCLOCKWISE) ? Swap(dc->st.arcDirection, direction)
                                                                                : 0;
}
int GetArcDirection(HDC hdc) {
  DcObj* dc = Dc(hdc);
  return dc ? dc->st.arcDirection : 0;
}
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* old) {
  DcObj* dc = Dc(hdc);
  if (!dc) return FALSE;
  Put(old, Swap(dc->st.brushOrg, POINT{x, y}));
  return TRUE;
}
BOOL GetBrushOrgEx(HDC hdc, POINT* org) {
  DcObj* dc = Dc(hdc);
  if (!dc) return FALSE;
  Put(org, dc->st.brushOrg);
  return TRUE;
}
COLORREF SetDCBrushColor(HDC hdc, COLORREF color) {
  DcObj* dc = Dc(hdc);
  return dc ? Swap(dc->st.dcBrushColor, color) : CLR_INVALID;
}
COLORREF SetDCPenColor(HDC hdc, COLORREF color) {
  DcObj* dc = Dc(hdc);
  return dc ? Swap(dc->st.dcPenColor, color) : CLR_INVALID;
}

int SetMapMode(HDC hdc, int mode) {
  DcObj* dc = Dc(hdc);
  if (!dc || (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC)) return 0;
  if (mode == MM_TEXT) {
    dc->st.viewportExt = SIZE{1, 1};
    dc->st.windowExt = SIZE{1, 1};
  }
  return Swap(dc->st.mapMode, mode);
}
int GetMapMode(HDC hdc) {
  DcObj* dc = Dc(hdc);
  return dc ? dc->st.mapMode : 0;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
  DcObj* dc = Dc(hdc);
  if (!dc) return FALSE;
  Put(old, Swap(dc->st.viewportOrg, POINT{x, y}));
  return TRUE;
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old) {
  DcObj* dc = Dc(hdc);
  if (!dc) return FALSE;
  POINT o = dc->st.viewportOrg;
  return SetViewportOrgEx(hdc, o.x + dx, o.y + dy, old);
}
BOOL GetViewportOrgEx(HDC hdc, POINT* org) {
  DcObj* dc = Dc(hdc);
  if (!dc) return FALSE;
  Put(org, dc->st.viewportOrg);
  return TRUE;
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) {
  DcObj* dc = Dc(hdc);
  if (!dc) return FALSE;
  Put(old, Swap(dc->st.windowOrg, POINT{x, y}));
  return TRUE;
}
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* old) {
  DcObj* dc = Dc(hdc);
  if (!dc) return FALSE;
  POINT o = dc->st.windowOrg;
  return SetWindowOrgEx(hdc, o.x + dx, o.y + dy, old);
}
BOOL GetWindowOrgEx(HDC hdc, POINT* org) {
  DcObj* dc = Dc(hdc);
  if (!dc) return FALSE;
  Put(org, dc->st.windowOrg);
  return TRUE;
}

// Extents only take effect in the scaling mapping modes, as on Windows.
BOOL SetViewportExtEx(HDC hdc, int cx, int cy, SIZE* old) {
  DcObj* dc = Dc(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->st.viewportExt;
  if (dc->st.mapMode == MM_TEXT) return TRUE;
  if (cx == 0 || cy == 0) return FALSE;
  dc->st.viewportExt = SIZE{cx, cy};
  return TRUE;
}
BOOL GetViewportExtEx(HDC hdc, SIZE* ext) {
  DcObj* dc = Dc(hdc);
  if (!dc) return FALSE;
  if (ext) *ext = dc->st.viewportExt;
  return TRUE;
}
BOOL SetWindowExtEx(HDC hdc, int cx, int cy, SIZE* old) {
  DcObj* dc = Dc(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->st.windowExt;
  if (dc->st.mapMode == MM_TEXT) return TRUE;
  if (cx == 0 || cy == 0) return FALSE;
  dc->st.windowExt = SIZE{cx, cy};
  return TRUE;
}
BOOL GetWindowExtEx(HDC hdc, SIZE* ext) {
  DcObj* dc = Dc(hdc);
  if (!dc) return FALSE;
  if (ext) *ext = dc->st.windowExt;
  return TRUE;
}

BOOL LPtoDP(HDC hdc, POINT* points, int count) {
  DcObj* dc = Dc(hdc);
  if (!dc || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = dc->ToDevice(points[i].x, points[i].y);
  return TRUE;
}
BOOL DPtoLP(HDC hdc, POINT* points, int count) {
  DcObj* dc = Dc(hdc);
  if (!dc || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = dc->DeviceToLogical(points[i].x, points[i].y);
  return TRUE;
}
BOOL GetDCOrgEx(HDC hdc, POINT* org) {
  DcObj* dc = Dc(hdc);
  if (!dc) return FALSE;
  Put(org, dc->Origin());
  return TRUE;
}

int SelectClipRgn(HDC hdc, HRGN rgn) { return ExtSelectClipRgn(hdc, rgn, RGN_COPY); }

int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
  DcObj* dc = Dc(hdc);
  if (!dc) return ERROR;
  auto* region = Lookup<RegionObj>(rgn);
  if (mode == RGN_COPY) {
    if (rgn && !region) return ERROR;
    dc->st.clip = region ? std::optional<Region>(region->m_rgn) : std::nullopt;
    return ClipResult(*dc);
  }
  if (!region) return ERROR;
  Region current = dc->st.clip ? *dc->st.clip : Region::Everything();
  if (!current.Combine(region->m_rgn, mode)) return ERROR;
  dc->st.clip = std::move(current);
  return ClipResult(*dc);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DcObj* dc = Dc(hdc);
  if (!dc) return ERROR;
  Region current = dc->st.clip ? *dc->st.clip : Region::Everything();
  current.Intersect(DeviceRect(*dc, left, top, right, bottom));
  dc->st.clip = std::move(current);
  return ClipResult(*dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DcObj* dc = Dc(hdc);
  if (!dc) return ERROR;
  Region current = dc->st.clip ? *dc->st.clip : Region::Everything();
  current.Subtract(DeviceRect(*dc, left, top, right, bottom));
  dc->st.clip = std::move(current);
  return ClipResult(*dc);
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
  DcObj* dc = Dc(hdc);
  if (!dc) return ERROR;
  if (dc->st.clip) {
    dc->st.clip->Offset(static_cast<int>(std::lround(dx * dc->ScaleX())),
                        static_cast<int>(std::lround(dy * dc->ScaleY())));
  }
  return ClipResult(*dc);
}

int GetClipBox(HDC hdc, RECT* rect) {
  DcObj* dc = Dc(hdc);
  if (!dc || !rect) return ERROR;
  const Region& clip = dc->Clip();
  if (clip.IsEmpty()) {
    *rect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  RECT box = clip.Extents();
  POINT org = dc->Origin();
  POINT a = dc->DeviceToLogical(box.left - org.x, box.top - org.y);
  POINT b = dc->DeviceToLogical(box.right - org.x, box.bottom - org.y);
  *rect = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  return clip.Complexity();
}

int GetClipRgn(HDC hdc, HRGN rgn) {
  DcObj* dc = Dc(hdc);
  auto* region = Lookup<RegionObj>(rgn);
  if (!dc || !region) return -1;
  if (!dc->st.clip) return 0;
  region->m_rgn = *dc->st.clip;
  return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
  DcObj* dc = Dc(hdc);
  if (!dc) return FALSE;
  POINT p = dc->ToTarget(x, y);
  return dc->Clip().Contains(p.x, p.y) ? TRUE : FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
  DcObj* dc = Dc(hdc);
  if (!dc || !rect) return FALSE;
  return dc->Clip().Overlaps(dc->ToTargetRect(rect->left, rect->top, rect->right, rect->bottom)) ? TRUE : FALSE;
}
