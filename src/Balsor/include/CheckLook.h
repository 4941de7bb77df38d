// CCheckLook: the look check boxes and radio buttons share. The platform button paints itself;
// the box or circle is drawn again in the colour theme's field colour with the label's colour,
// and the control fills the label area in its back colour and draws its text through the shared
// painter. It also owns the brush the control answers the button's colour request with.
#pragma once

#include "platform/cstring.h"
#include "platform/gdi.h"
#include "platform/types.h"

class CWnd;

class CCheckLook {
 public:
  // Replaces the back brush.
  void MakeBrush(COLORREF back);
  // The answer to a WM_CTLCOLOR* request of the button.
  LRESULT CtlColor(HDC dc, COLORREF fore, COLORREF back) const;
  // The button's WM_PAINT: font, colours, text and alignment (1 centre, 2 right, else left).
  void Paint(CWnd& button, HFONT font, COLORREF fore, COLORREF back, const char* text, int align) const;

  HBRUSH GetBrush() const { return static_cast<HBRUSH>(m_brush.GetSafeHandle()); }

 private:
  CBrush m_brush;
};
