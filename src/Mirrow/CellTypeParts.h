// What several cell types of the grid library read and draw alike: whether a cell shows in its
// highlight colours, a cell's number as a percent, text placed by a cell's alignment, and the
// button strip at a cell's right end with its face and small arrows.
#pragma once

#include <memory>

#include "platform/gdi.h"
#include "platform/imagelist.h"

class CUGCtrl;
class CUGCell;

namespace mirrow {

// Selected, or current while the grid's current cell mode asks for highlight colours.
bool Marked(CUGCtrl* ctrl, int selected, int current);
// The cell's number cut to 0..100; 0 for a cell without text.
int Percent(CUGCell* cell);
// Pixels at the device's scale (the print scale on paper, 1 on screen).
inline int Scaled(double pixels, double scale) { return static_cast<int>(pixels * scale); }
// Where a text of `size` starts in `rect` by the alignment bits: 3 pixels in from the left, 3
// from the right or centred; 1 pixel below the top, 1 above the bottom or centred.
POINT AlignedText(const RECT& rect, short alignment, SIZE size);
// The extent of a text in the font selected into `dc`.
CSize TextExtent(CDC* dc, const char* text);
// The rightmost `width` pixels of `inner` at the scale, inset by the scale on paper.
RECT ButtonStrip(CDC* dc, const RECT& inner, int width, double scale);
// A push button face over `strip`: a raised or sunken edge, the face fill and a face-coloured
// line along its left edge; each line `line` pixels wide (the print scale's on paper).
void DrawButtonFace(CDC* dc, const RECT& strip, bool pressed, CPen* facePen, CBrush* faceBrush, int line = 1);
// DrawEdge with each of the edge's lines `line` pixels wide; `rect` becomes what lies inside.
void DrawEdgeLines(CDC* dc, RECT* rect, UINT edge, int line);
// A triangle of 5, 3 and 1 pixels pointing down (or up) centred in `box`; on paper the same
// triangle `scale` times as large.
void SmallArrow(CDC* dc, const RECT& box, COLORREF color, bool up, double scale = 1.0);
// Image `index` of `list` with its top left at `at`; on paper `scale` times as large.
void DrawImage(CDC* dc, CImageList& list, int index, POINT at, double scale, UINT style);
// A frame `width` pixels wide inside `box`, as FrameRect draws one pixel wide.
void FrameBox(CDC* dc, const RECT& box, int width, COLORREF color);
// The cell area window of a grid (for theme calls), or null.
HWND GridWindow(CUGCtrl* ctrl);
// The font the cell's text is drawn in: its own or the grid's default.
CFont* CellFont(CUGCtrl* ctrl, CUGCell* cell);

// A type's own font selected for a scope: on paper scaled by the print scale, as the cell's own
// font is; the font before it is selected back at the end.
class FontScope {
 public:
  FontScope(CDC* dc, CFont* font, double printScale);
  ~FontScope();
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  CDC* m_dc;
  std::unique_ptr<CFont> m_scaled;
  CFont* m_old;
};

}  // namespace mirrow
