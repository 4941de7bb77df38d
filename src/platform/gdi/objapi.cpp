// Creating, inspecting and deleting pens, brushes and fonts; the generic object calls.
#include <algorithm>
#include <cstring>

#include "dcobj.h"
#include "tempmaps.h"

using namespace gdi;

namespace {

template <typename T>
int CopyOut(const T& value, int size, void* out) {
  if (!out) return sizeof(T);
  int n = std::min<int>(size, sizeof(T));
  if (n <= 0) return 0;
  std::memcpy(out, &value, n);
  return n;
}

std::shared_ptr<CSurface> CopySurface(const CSurface& src) {
  auto copy = std::make_shared<CSurface>(src.Width(), src.Height());
  for (int y = 0; y < src.Height(); ++y) std::memcpy(copy->Row(y), src.Row(y), src.Width() * 4);
  return copy;
}

}  // namespace

HPEN CreatePen(int style, int width, COLORREF color) {
  int lineStyle = style & PS_STYLE_MASK;
  if (lineStyle > PS_INSIDEFRAME || (style & ~(PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK))) return nullptr;
  auto* pen = new PenObj(OBJ_PEN);
  pen->m_style = style;
  pen->m_width = std::max(0, width);
  pen->m_color = color;
  return static_cast<HPEN>(Register(pen));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  return pen ? CreatePen(pen->lopnStyle, pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
  if (!brush) return nullptr;
  bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  int lineStyle = static_cast<int>(style & PS_STYLE_MASK);
  if (!geometric && width != 1) return nullptr;
  if (lineStyle == PS_USERSTYLE && (styleCount == 0 || styleCount > 16 || !styles)) return nullptr;
  if (lineStyle != PS_USERSTYLE && styleCount != 0) return nullptr;
  auto* pen = new PenObj(OBJ_EXTPEN);
  pen->m_style = style;
  pen->m_width = static_cast<int>(std::min<DWORD>(width, 1 << 20));
  pen->m_geometric = geometric;
  pen->m_color = brush->lbColor;
  if (brush->lbStyle == BS_NULL) pen->m_style = (style & ~PS_STYLE_MASK) | PS_NULL;
  if (lineStyle == PS_USERSTYLE) pen->m_userStyle.assign(styles, styles + styleCount);
  return static_cast<HPEN>(Register(pen));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* brush = new BrushObj();
  brush->m_color = color;
  return static_cast<HBRUSH>(Register(brush));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto* brush = new BrushObj();
  brush->m_style = BS_HATCHED;
  brush->m_hatch = hatch;
  brush->m_color = color;
  return static_cast<HBRUSH>(Register(brush));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto* bm = Lookup<BitmapObj>(bitmap);
  if (!bm) return nullptr;
  auto* brush = new BrushObj();
  brush->m_style = BS_PATTERN;
  brush->m_pattern = CopySurface(*bm->m_surface);
  brush->m_monoPattern = bm->IsMono();
  return static_cast<HBRUSH>(Register(brush));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    default: return nullptr;
  }
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
  return lf ? static_cast<HFONT>(Register(new FontObj(*lf))) : nullptr;
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR face) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

BOOL DeleteObject(HGDIOBJ obj) {
  Object* o = Find(obj);
  if (!o || o->Type() == OBJ_DC || o->Type() == OBJ_MEMDC) return FALSE;
  if (!o->IsStock()) ForgetTempObject(obj);
  return Unregister(obj) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ obj) {
  Object* o = Find(obj);
  return o ? o->Type() : 0;
}

int GetObject(HGDIOBJ obj, int size, void* out) {
  Object* o = Find(obj);
  if (!o) return 0;
  switch (o->Type()) {
    case OBJ_PEN:
    case OBJ_EXTPEN: {
      auto* pen = static_cast<PenObj*>(o);
      LOGPEN lp{pen->m_style, POINT{pen->m_width, 0}, pen->m_color};
      return CopyOut(lp, size, out);
    }
    case OBJ_BRUSH: {
      auto* brush = static_cast<BrushObj*>(o);
      LOGBRUSH lb{brush->m_style, brush->m_color, static_cast<ULONG_PTR>(brush->m_hatch)};
      return CopyOut(lb, size, out);
    }
    case OBJ_FONT:
      return CopyOut(static_cast<FontObj*>(o)->m_lf, size, out);
    case OBJ_BITMAP: {
      auto* bm = static_cast<BitmapObj*>(o);
      int w = bm->m_surface->Width(), h = bm->m_surface->Height();
      BITMAP info{0, w, h, bm->IsMono() ? ((w + 15) / 16) * 2 : w * 4, 1, static_cast<WORD>(bm->m_bitsPixel),
                  bm->m_dibSection ? bm->m_surface->Pixels() : nullptr};
      return CopyOut(info, size, out);
    }
    default:
      return 0;
  }
}

BOOL GdiFlush() { return TRUE; }
