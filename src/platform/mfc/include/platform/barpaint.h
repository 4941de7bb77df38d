// The look of a frame's bars: a program may install one paint theme that fills the backgrounds
// of its tool bars, status bar, menu bar, docking-pane captions and MDI tab row in place of the
// system colours, and names the colours of their texts. The bars ask it at every paint.
#pragma once

#include "platform/geometry.h"
#include "platform/types.h"

class CBarPaintTheme {
 public:
  enum BarKind { barToolBar, barStatusBar, barMenuBar, barPaneCaption, barTabRow };
  enum Side { sideTop, sideBottom, sideLeft, sideRight, sideFloating };
  virtual ~CBarPaintTheme() = default;
  // FALSE leaves the bar's own fill; `side` is the frame edge the bar is docked at.
  virtual BOOL FillBarBackground(HDC dc, const RECT& rect, BarKind kind, Side side) = 0;
  // CLR_INVALID keeps the bar's own text colour.
  virtual COLORREF GetBarTextColor(BarKind kind) { return CLR_INVALID; }
};

namespace orvex::bars {

// The process's paint theme (none at first); the caller keeps it alive while it is installed.
void SetPaintTheme(CBarPaintTheme* theme);
CBarPaintTheme* GetPaintTheme();
// The theme's fill, or the system colour `fallback` when there is none or it declines.
void FillBackground(HDC dc, const RECT& rect, CBarPaintTheme::BarKind kind, CBarPaintTheme::Side side, int fallback);
// The theme's text colour for the bar, else the system colour `fallback`.
COLORREF TextColor(CBarPaintTheme::BarKind kind, int fallback);

}  // namespace orvex::bars
