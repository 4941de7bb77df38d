// CGradientBarTheme: the browser's own look of its bars under the colour themes. Docked bars
// get a gradient of the theme's bar colour (top to bottom for bars along the top or bottom,
// left to right for bars at the sides), floating ones that colour plain; the status bar takes
// the bar colour and pane captions the accent. Texts are black or white, whichever reads better.
#pragma once

#include "platform/barpaint.h"

class CGradientBarTheme : public CBarPaintTheme {
 public:
  // The colour slots the frame sets from the theme (SetColor) and the fills read.
  enum Slot { kBar = 30, kBarTint = 31, kAccent = 32, kAccentDark = 33, kPaneTint = 36, kPaneAccent = 37 };

  void SetColor(int slot, COLORREF color);
  COLORREF GetColor(int slot) const;

  BOOL FillBarBackground(HDC dc, const RECT& rect, BarKind kind, Side side) override;
  COLORREF GetBarTextColor(BarKind kind) override;

  // Each channel moved a tenth of the way towards white, or towards black.
  static COLORREF Light(COLORREF color);
  static COLORREF Dark(COLORREF color);

 private:
  COLORREF BaseColor(BarKind kind) const;

  COLORREF m_colors[8] = {};  // slots 30 to 37
};
