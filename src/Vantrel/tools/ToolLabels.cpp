/*
 * Draws the boxes that mark a tool's value and bar on a pane's axis areas, plus a plain line
 * helper. While the tool is tracked, both box functions work in a fixed order: put back the screen
 * held in the caller's saved area, decide whether the new box shows, save what lies under it, then
 * paint. The caller therefore has to pass the same area object for the same box throughout a drag.
 */
#include "ToolLabels.h"

#include "ChartFunc.h"
#include "ColorRes.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "YAxis.h"
#include "platform/dc.h"
#include "tools/TrendLineBase.h"

namespace vantrel::tools {

namespace {

// Keeps the screen under the box (grown by `grow`) while the tool is tracked.
void Keep(CDC* dc, int mode, CSavedArea& area, const CRect& box, int grow) {
  if (mode != TL_DRAW_TRACKING) return;
  CRect grown = box;
  grown.InflateRect(grow, grow);
  area.Save(dc, &grown);
}

}  // namespace

bool DrawValueBox(CDC* dc, CTrendLineBase* tool, CSubFrame* frame, double value, int y, int mode, CSavedArea& area,
                  int grow) {
  // Comes before the early returns, so the box of the last move disappears even when this one
  // draws nothing.
  if (mode == TL_DRAW_TRACKING) area.Restore(dc);
  CYAxis* axis = tool->GetYAxis();
  CSheet* sheet = tool->GetSheet();
  if (!axis || !sheet) return false;
  const int align = axis->GetAlign();
  const CRect shown = frame->GetAxisVisiblity();
  if (!(align == YALIGN_LEFT ? shown.left : shown.right)) return false;
  const CRect axisArea = align == YALIGN_LEFT ? frame->GetLeftAxisRect() : frame->GetRightAxisRect();
  const CString text = axis->GetFormattedStrShort(value);
  // The screen has to be saved before painting, and the rectangle is built from the same text, row
  // and alignment that DrawScalePost gets below.
  Keep(dc, mode, area, CYAxis::GetPostRect(axisArea, dc->GetTextExtent(text), y, align), grow);

  const COLORREF background = sheet->GetBgColor();
  CBrush brush(background);
  CBrush* oldBrush = dc->SelectObject(&brush);
  CColorRes textColor;
  textColor.FromString(axis->GetPropTextColor());
  const COLORREF oldText = dc->SetTextColor(textColor);
  const int oldRop = dc->SetROP2(R2_COPYPEN);
  const int oldBk = dc->SetBkMode(TRANSPARENT);
  CYAxis::DrawScalePost(dc, y, text, axisArea, align, BlendColor(80, tool->GetLineColor(), background));
  dc->SetBkMode(oldBk);
  dc->SetROP2(oldRop);
  dc->SetTextColor(oldText);
  // The local brush must leave the DC before it is destroyed, as GDI does not delete a selected
  // object.
  dc->SelectObject(oldBrush);
  return true;
}

bool DrawDateBox(CDC* dc, CTrendLineBase* tool, CSubFrame* frame, double idx, int x, int mode, CSavedArea& area,
                 int grow) {
  if (mode == TL_DRAW_TRACKING) area.Restore(dc);
  CXAxis* axis = tool->GetXAxis();
  if (!axis) return false;
  const int align = axis->GetAlign();
  const CRect shown = frame->GetAxisVisiblity();
  if (!(align == XALIGN_TOP ? shown.top : shown.bottom)) return false;
  const CRect axisArea = align == XALIGN_TOP ? frame->GetTopAxisRect() : frame->GetBottomAxisRect();
  const CString text = axis->GetData(idx);
  Keep(dc, mode, area, CXAxis::GetPostRect(axisArea, dc->GetTextExtent(text), x, align), grow);
  tool->DrawPosLabel(dc, x, axisArea, text);
  return true;
}

void Line(CDC* dc, int x1, int y1, int x2, int y2) {
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
}

}  // namespace vantrel::tools
