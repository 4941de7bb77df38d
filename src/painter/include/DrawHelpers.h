// CDrawHelpers: the painter library's colour arithmetic and small drawing routines -- lighter,
// darker, mixed and blended colours, vertical and horizontal gradients, arrows, corner clipping
// and pixel softening. Every shade the painter draws comes from here; the grid links LightColor
// and DarkColor directly. All routines are static.
#pragma once

#include "platform/geometry.h"
#include "platform/types.h"

class CDC;
struct TRIVERTEX;

class CDrawHelpers {
 public:
  using PFN_GradientFill = BOOL (*)(HDC, TRIVERTEX*, ULONG, void*, ULONG, ULONG);

  CDrawHelpers();
  virtual ~CDrawHelpers();

  // Each channel moves percent per cent of its distance toward 255 (cut, at most 255).
  static COLORREF LightColor(COLORREF color, int percent);
  // Each channel is scaled by 1 - percent / 100 (cut, never below 0).
  static COLORREF DarkColor(COLORREF color, int percent);
  // Per channel (a + b) / 2, rounded down.
  static COLORREF MixColor(COLORREF a, COLORREF b);
  // Per channel a * x + b * (1 - x), cut and capped at 255.
  static COLORREF BlendColors(COLORREF a, COLORREF b, float x);

  // from at the top (left when horizontal) to one step short of to at the bottom (right). A
  // null or empty rectangle draws nothing; equal colours or a device of 8 bits per pixel or
  // fewer get one solid fill of from.
  static void GradientFill(CDC* dc, RECT* rect, COLORREF from, COLORREF to, int horizontal);
  // The platform gradient primitive when it was found; 0 otherwise.
  static BOOL GradientFill(HDC hdc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount,
                           ULONG mode);
  // A small filled arrow (9 by 5 pixels) in the middle of the rectangle.
  static void Triangle(CDC* dc, RECT* rect, COLORREF color, int up);
  // Takes the rectangle's four corner pixels out of the DC's clipping region.
  static void ExcludeCorners(CDC* dc, CRect rect);
  // points holds pairs: a pixel, then an offset to the neighbour it is averaged with.
  static void BlurPoints(CDC* dc, POINT* points, int count);
  // Non-zero for devices of 1 to 8 bits per pixel; a null handle asks about the screen.
  static BOOL IsLowResolution(HDC hdc);

  // Set up once when the library loads; tests may clear the gradient primitive to take the
  // line-by-line path.
  static CDrawHelpers m_instance;
  static int m_bTryInit;
  // The library that held the gradient primitive; it lives in the drawing layer here, so this
  // stays null and nothing is freed.
  static HMODULE m_hMsImgDll;
  static PFN_GradientFill m_pfnFastGradientFill;

 protected:
  static void GradientFillFast(CDC* dc, RECT* rect, COLORREF from, COLORREF to, int horizontal);
  static void GradientFillSlow(CDC* dc, RECT* rect, COLORREF from, COLORREF to, int horizontal);
};
