#include "BrushwrightImpl.h"

#include <new>

#include "DcStateGuard.h"
#include "DrawHelpers.h"
#include "platform/gdi.h"
#include "platform/win.h"

namespace {

COLORREF Light(COLORREF color, int percent) { return CDrawHelpers::LightColor(color, percent); }
COLORREF Dark(COLORREF color, int percent) { return CDrawHelpers::DarkColor(color, percent); }

void FillSolid(CDC* dc, const RECT& rect, COLORREF color) {
  CBrush brush(color);
  ::FillRect(dc->GetSafeHdc(), &rect, brush);
}

// A line without its end point, as the platform draws lines.
void Line(CDC* dc, int x0, int y0, int x1, int y1) {
  dc->MoveTo(x0, y0);
  dc->LineTo(x1, y1);
}

}  // namespace

void CBrushwrightImpl::DrawButton(CDC* dc, RECT* rect, COLORREF face, COLORREF border, COLORREF corner, int flags) {
  if (!dc || !rect) return;
  int pressed = flags & BWS_PRESSED;
  if ((flags & BWS_HOT) && !pressed)
    DrawButtonBody(dc, rect, Dark(face, 10), 0);
  else
    DrawButtonBody(dc, rect, face, pressed);
  DrawButtonBorder(dc, rect, face, border, corner, pressed);
  DrawButtonDecoration(dc, rect, flags);
}

void CBrushwrightImpl::DrawEdit(CDC* dc, RECT* rect, COLORREF back, COLORREF border, COLORREF corner, int) {
  if (!dc || !rect) return;
  FillSolid(dc, *rect, back);
  // The pressed bevel of a button is the sunken frame of an edit.
  DrawButtonBorder(dc, rect, back, border, corner, 1);
}

void CBrushwrightImpl::DrawSpinButton(CDC* dc, RECT* rect, int up, COLORREF face, COLORREF border, COLORREF corner,
                                      int flags) {
  if (!dc || !rect) return;
  DrawButton(dc, rect, face, border, corner, flags);
  CDrawHelpers::Triangle(dc, rect, border, up);
}

void CBrushwrightImpl::DrawCombo(CDC* dc, RECT* rect, COLORREF back, COLORREF border, COLORREF corner, int flags) {
  if (!dc || !rect) return;
  FillSolid(dc, *rect, back);
  DrawEdit(dc, rect, back, border, corner, flags);
  CRect drop(*rect);
  drop.DeflateRect(2, 2);
  drop.left = drop.right - ::GetSystemMetrics(SM_CXHTHUMB);
  DrawButton(dc, drop, border, border, back, flags);
  CDrawHelpers::Triangle(dc, drop, back, 0);
}

void CBrushwrightImpl::DrawCheck(CDC* dc, RECT* rect, COLORREF face, COLORREF border, COLORREF back, int flags) {
  if (!dc || !rect) return;
  FillSolid(dc, *rect, back);
  // Controls paint their check in their own client coordinates: the box ignores the
  // rectangle's left and top and only centres on its height.
  int h = rect->bottom - rect->top;
  CRect box(2, h / 2 - 6, 14, h / 2 + 6);
  CDrawHelpers::GradientFill(dc, box, Dark(face, 20), Light(face, 20), 0);

  CPen outline(PS_SOLID, 1, border);
  CPen mark(PS_SOLID, 1, m_clrIndicate);
  CDcStateGuard guard(dc);
  dc->SelectObject(static_cast<HGDIOBJ>(outline));
  dc->SelectObject(::GetStockObject(NULL_BRUSH));
  dc->Rectangle(box);
  if (!(flags & BWS_CHECKED)) return;

  int mid = (box.top + box.bottom) / 2, cx = (box.left + box.right) / 2;
  // Three strokes side by side make the tick two to three pixels thick.
  const POINT strokes[3][3] = {
      {{box.left + 2, mid}, {cx - 2, box.bottom - 4}, {box.right - 2, box.top + 2}},
      {{box.left + 2, mid + 1}, {cx - 2, box.bottom - 3}, {box.right - 2, box.top + 3}},
      {{box.left + 3, mid}, {cx - 2, box.bottom - 5}, {box.right - 3, box.top + 2}},
  };
  dc->SelectObject(static_cast<HGDIOBJ>(mark));
  for (const auto& stroke : strokes) dc->Polyline(stroke, 3);
}

void CBrushwrightImpl::DrawRadio(CDC* dc, RECT* rect, COLORREF, COLORREF, COLORREF back, int flags) {
  if (!dc || !rect) return;
  FillSolid(dc, *rect, back);

  // Each disc is a fill clipped to an ellipse inside whatever clipping the caller had, which
  // is put back at the end.
  HDC hdc = dc->GetSafeHdc();
  CRgn saved;
  saved.CreateRectRgn(0, 0, 0, 0);
  HRGN callerClip = ::GetClipRgn(hdc, saved) == 1 ? static_cast<HRGN>(saved) : nullptr;
  auto disc = [&](int inset, COLORREF color) {
    CRect shape(*rect);
    shape.DeflateRect(inset, inset);
    dc->LPtoDP(&shape);  // clipping regions are in device units
    shape.NormalizeRect();
    CRgn ellipse;
    ellipse.CreateEllipticRgnIndirect(&shape);
    ::SelectClipRgn(hdc, callerClip);
    ::ExtSelectClipRgn(hdc, ellipse, RGN_AND);
    FillSolid(dc, *rect, color);
  };
  disc(0, m_clBlack);
  disc(1, m_clWhite);
  if (flags & BWS_CHECKED) disc(3, m_clrIndicate);
  ::SelectClipRgn(hdc, callerClip);
}

void CBrushwrightImpl::DrawPanel(CDC* dc, RECT* rect, COLORREF face, COLORREF, int edge) {
  if (!dc || !rect) return;
  FillSolid(dc, *rect, face);
  CRect frame(*rect);
  dc->DrawEdge(&frame, static_cast<UINT>(edge), BF_RECT);
}

void CBrushwrightImpl::DrawTab(CDC* dc, RECT* rect, COLORREF colour, COLORREF, COLORREF, int) {
  if (!dc || !rect) return;
  CPen pen(PS_SOLID, 1, colour);
  CBrush brush(colour);
  CDcStateGuard guard(dc);
  dc->SelectObject(static_cast<HGDIOBJ>(pen));
  dc->SelectObject(static_cast<HGDIOBJ>(brush));
  // Rounded upper corners; the block below covers the lower half of the rounded part.
  if (rect->top + 6 < rect->bottom) dc->RoundRect(rect->left, rect->top, rect->right, rect->top + 6, 3, 3);
  FillSolid(dc, RECT{rect->left, rect->top + 3, rect->right, rect->bottom}, colour);
}

void CBrushwrightImpl::DrawTextTransparent(CDC* dc, RECT* rect, const char* text, int format, int flags) {
  DrawText(dc, rect, text, format, TRANSPARENT, flags & BWS_PRESSED);
}

void CBrushwrightImpl::DrawTextOpaque(CDC* dc, RECT* rect, const char* text, int format, int) {
  DrawText(dc, rect, text, format, OPAQUE, 0);
}

void CBrushwrightImpl::DrawRoundHead(CDC* dc, RECT* rect, COLORREF colour, int radius) {
  if (!dc || !rect) return;
  COLORREF top = Light(colour, 20);
  CBrush brush(top);
  {
    CDcStateGuard guard(dc);
    dc->SelectObject(::GetStockObject(NULL_PEN));
    dc->SelectObject(static_cast<HGDIOBJ>(brush));
    if (rect->top + 2 * radius < rect->bottom)
      dc->RoundRect(rect->left, rect->top, rect->right, rect->top + 2 * radius, radius, radius);
  }
  CRect body(rect->left, rect->top + radius, rect->right, rect->bottom);
  CDrawHelpers::GradientFill(dc, body, top, Dark(colour, 20), 0);
}

void CBrushwrightImpl::DrawButtonBody(CDC* dc, RECT* rect, COLORREF face, int pressed) {
  if (!dc || !rect) return;
  if (pressed)
    FillSolid(dc, *rect, Dark(face, 20));
  else
    CDrawHelpers::GradientFill(dc, rect, Light(face, 20), Dark(face, 20), 0);
}

void CBrushwrightImpl::DrawButtonBorder(CDC* dc, RECT* rect, COLORREF face, COLORREF border, COLORREF corner,
                                        int pressed) {
  if (!dc || !rect) return;
  const CRect r(*rect);
  {
    CPen outline(PS_SOLID, 1, border);
    CDcStateGuard guard(dc);
    dc->SelectObject(static_cast<HGDIOBJ>(outline));
    dc->SelectObject(::GetStockObject(NULL_BRUSH));
    dc->Rectangle(r);
  }
  DrawButtonEdge(dc, rect, border, corner);

  // Raised: light above and left, dark below and right; pressed the other way round.
  CPen light(PS_SOLID, 1, Light(face, 30));
  CPen dark(PS_SOLID, 1, Dark(face, 30));
  CDcStateGuard guard(dc);
  dc->SelectObject(static_cast<HGDIOBJ>(pressed ? light : dark));
  Line(dc, r.left + 2, r.bottom - 2, r.right - 2, r.bottom - 2);
  Line(dc, r.right - 2, r.bottom - 3, r.right - 2, r.top + 1);
  dc->SelectObject(static_cast<HGDIOBJ>(pressed ? dark : light));
  Line(dc, r.left + 2, r.top + 1, r.right - 2, r.top + 1);
  Line(dc, r.left + 1, r.top + 2, r.left + 1, r.bottom - 2);
}

void CBrushwrightImpl::DrawButtonEdge(CDC* dc, RECT* rect, COLORREF border, COLORREF corner) {
  if (!dc || !rect) return;
  const CRect r(*rect);
  // The corner pixels take the colour behind the control and the ones just inside soften the
  // turn, which rounds the frame.
  const POINT outer[4] = {{r.left, r.top}, {r.right - 1, r.top}, {r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}};
  for (const POINT& p : outer) dc->SetPixelV(p, corner);
  COLORREF soft = Light(border, 30);
  dc->SetPixelV(r.left + 1, r.top + 1, soft);
  dc->SetPixelV(r.right - 2, r.top + 1, soft);
  dc->SetPixelV(r.left + 1, r.bottom - 2, soft);
  dc->SetPixelV(r.right - 2, r.bottom - 2, border);
}

void CBrushwrightImpl::DrawButtonDecoration(CDC* dc, RECT* rect, int flags) {
  if (!dc || !rect || !(flags & BWS_FOCUSED)) return;
  CRect focus(*rect);
  focus.DeflateRect(2, 2);
  dc->DrawFocusRect(focus);
}

void CBrushwrightImpl::DrawText(CDC* dc, RECT* rect, const char* text, int format, int bkMode, int shift) {
  if (!dc || !rect || !text) return;
  int oldMode = dc->SetBkMode(bkMode);
  // The caller's rectangle is moved for the drawing and moved back, so DT_CALCRECT still
  // reports into it.
  if (shift) ::OffsetRect(rect, 1, 1);
  dc->DrawText(text, -1, rect, static_cast<UINT>(format));
  if (shift) ::OffsetRect(rect, -1, -1);
  dc->SetBkMode(oldMode);
}

extern "C" IBrushwright* CreateBrushwright() { return new (std::nothrow) CBrushwrightImpl; }

extern "C" void DestroyBrushwright(IBrushwright* painter) { delete painter; }
