// The device context behind HDC: its drawing state (what SaveDC keeps), its target (a surface,
// a memory DC's bitmap or a printer's PDF page), the mapping from logical to target coordinates
// and the effective clip. Drawing code asks it for target coordinates, clip rectangles and a
// Cairo context already clipped.
#pragma once

#include <cairo.h>

#include <memory>
#include <optional>
#include <vector>

#include "font.h"
#include "objects.h"
#include "region.h"

struct GdiRecord;

namespace gdi {

struct DcState {
  Ref<PenObj> pen;
  Ref<BrushObj> brush;
  Ref<FontObj> font;
  Ref<BitmapObj> bitmap;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  UINT textAlign = TA_LEFT | TA_TOP;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  int arcDirection = AD_COUNTERCLOCKWISE;
  POINT brushOrg{0, 0};
  POINT pos{0, 0};
  COLORREF dcBrushColor = RGB(255, 255, 255);
  COLORREF dcPenColor = RGB(0, 0, 0);
  int mapMode = MM_TEXT;
  POINT viewportOrg{0, 0};
  POINT windowOrg{0, 0};
  SIZE viewportExt{1, 1};
  SIZE windowExt{1, 1};
  std::optional<Region> clip;  // device units; none = the whole device
};

struct PrintJob;

enum class DcKind { Surface, Memory, Printer };

class DcObj : public Object {
 public:
  static bool Accepts(DWORD type) { return type == OBJ_DC || type == OBJ_MEMDC; }
  DcObj(DcKind kind, CSurface* surface, POINT origin);
  ~DcObj() override;

  DcKind Kind() const { return m_kind; }
  bool IsRaster() const { return m_kind != DcKind::Printer; }
  CSurface* Surface() const { return m_surface; }
  POINT Origin() const { return m_origin; }
  PrintJob* Job() const { return m_job.get(); }
  void SetJob(std::unique_ptr<PrintJob> job);
  void SetBaseClip(const Region& clip) { m_baseClip = clip; InvalidateClip(); }
  // Target size: surface pixels, or printer dots of the page.
  SIZE TargetSize() const;
  TextContext& Text() const { return TextContext::ForThread(IsRaster()); }

  // Selection; each returns the previously selected object's handle (NULL on failure).
  HGDIOBJ Select(HGDIOBJ handle);
  void SelectBitmap(BitmapObj* bitmap);

  // Logical -> device -> target coordinates.
  POINT ToDevice(int x, int y) const;
  POINT ToTarget(int x, int y) const;
  RECT ToTargetRect(int left, int top, int right, int bottom) const;  // normalised
  POINT DeviceToLogical(int x, int y) const;
  bool IsScaled() const { return st.mapMode != MM_TEXT; }
  double ScaleX() const;
  double ScaleY() const;

  // Effective clip in target coordinates: target bounds, base clip and the DC's clip region.
  const Region& Clip();
  const std::vector<RECT>& ClipRects();
  void InvalidateClip() { m_clipValid = false; m_crClipValid = false; }
  // Cairo context on the target with the clip applied; NULL when nothing can be drawn
  // (a printer outside StartDoc).
  cairo_t* Cairo();
  // Call around direct pixel access so Cairo and the pixels agree.
  void BeginPixels();
  void EndPixels();

  // Lets go of the Cairo context (a printer page surface is about to be finished).
  void DropCairo();

  const FontInstance& Font() const { return st.font->Instance(IsScaled() ? std::abs(ScaleY()) : 1.0); }
  COLORREF PenColor() const { return st.pen->m_dcPen ? st.dcPenColor : st.pen->m_color; }
  COLORREF BrushColor() const { return st.brush->m_dcBrush ? st.dcBrushColor : st.brush->m_color; }

  DcState st;
  std::vector<DcState> saved;
  // Set on a recording DC: every primitive drawn is appended (platform/dcrecord.h).
  std::vector<struct ::GdiRecord>* m_pRecords = nullptr;

 private:
  DcKind m_kind;
  CSurface* m_surface;
  POINT m_origin;
  std::optional<Region> m_baseClip;  // target coordinates
  std::unique_ptr<PrintJob> m_job;
  Region m_clip;
  std::vector<RECT> m_clipRects;
  bool m_clipValid = false;
  cairo_t* m_cr = nullptr;
  bool m_crClipValid = false;
};

// Default objects a new DC starts with.
void SelectDefaults(DcObj& dc);
// The stock 1x1 bitmap every memory DC starts with.
BitmapObj* DefaultBitmap();

// Runs the window system's hook (SetSurfaceReadHook) before a window DC's pixels are read.
void BeforeSurfaceRead(HDC hdc, const RECT& area);

}  // namespace gdi
