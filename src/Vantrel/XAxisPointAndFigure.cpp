/*
 * Draws a date axis whose slots are counted from the right edge towards the left, so a higher slot
 * number lies further left and holds an older column. DrawDateAxis first claims room for the boxed
 * labels of the two outermost visible columns, then marks each change of year, and paints the
 * boxes last so that they lie over the marks. One CLabelBoxes object is shared by both kinds of
 * label and decides whether the next one still finds room.
 */
#include "XAxisPointAndFigure.h"

#include <algorithm>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "ColorContrast.h"
#include "platform/dc.h"
#include "platform/gdi.h"

using vantrel::Cut;

// dIdx may be fractional: 3.5 is the middle of slot 3. With right = 500, m_nShowStart = 0 and 20
// pixels a slot it gives 500 - 70 = 430.
int CXAxisPointAndFigure::GetPos(int right, double fact, double dIdx) { return right - Cut((dIdx - m_nShowStart) * fact); }

void CXAxisPointAndFigure::DrawDateAxis(CDC* dc, const CRect& a, const CRect& frame, int flag) {
  // Slots below m_nRightSpan hold no column, so the visible range is cut down to the slots that
  // do; if none is left the axis stays blank.
  const int first = std::max(m_nShowStart, m_nRightSpan);
  const int last = std::min(m_nShowEnd, m_nRightSpan + GetColumnCnt() - 1);
  if (first > last) return;
  const double fact = GetFact(a.Width());
  const CXScalePropNode::CLevel& year = m_ScaleProp.GetLevel(CXScalePropNode::kYear);
  const UINT oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  CLabelBoxes labels(a);
  std::vector<CEndLabel> ends;
  if (flag) {
    // The newest column's label first: where the columns are too few for both, it is the one kept.
    TakeBoxedEndLabel(dc, a, GetPos(a.right, fact, first + 0.5), first, false, labels, ends);
    TakeBoxedEndLabel(dc, a, GetPos(a.right, fact, last + 0.5), last, true, labels, ends);
  }
  int previous = -1;
  for (int i = last; i >= first; --i) {
    const int column = ColumnOfSlot(i);
    const int y = column < 0 ? -1 : BarDate(m_arrColumn[column].lastBar) / 10000;
    if (y < 0) continue;
    // The walk goes from old to new and previous is -1 until a dated column is met, so the
    // leftmost column gets no year mark; it only sets the year to compare with.
    if (previous >= 0 && y != previous) {
      // At the centre of the column's slot.
      const int x = GetPos(a.right, fact, i + 0.5);
      const CString text = CString::Formatted("%d", y);
      const CSize size = dc->GetTextExtent(text);
      const CRect box(x - size.cx / 2, a.top + 5, x - size.cx / 2 + size.cx, a.top + 5 + size.cy);
      DrawLevelMark(dc, year, x, a, frame, flag, 5, text, box, true, labels);
    }
    previous = y;
  }
  dc->SetBkMode(oldMode);
  dc->SetTextAlign(oldAlign);
  DrawBoxedEndLabels(dc, a, ends);
}

void CXAxisPointAndFigure::TakeBoxedEndLabel(CDC* dc, const CRect& a, int x, int slot, bool left, CLabelBoxes& labels,
                                             std::vector<CEndLabel>& out) {
  CEndLabel label;
  label.text = GetData(slot);
  if (label.text.IsEmpty()) return;
  const CSize size = dc->GetTextExtent(label.text);
  CRect box = left ? CRect(x, a.top + 5, x + size.cx + 10, a.top + 5 + size.cy + 2)
                   : CRect(x - size.cx - 10, a.top + 5, x, a.top + 5 + size.cy + 2);
  // The shadow lies two pixels right of and below the box; a low axis lifts the label.
  AdjustScaleTextRect(box, a.left, a.right - 2);
  // The lift stops one pixel below the axis top. With a.top = 0, a.bottom = 20 and a box from 5 to
  // 21, the offsets are -4 and -3; the larger, -3, gives 2 to 18, and the shadow ends at 20.
  if (box.bottom + 2 > a.bottom) box.OffsetRect(0, std::max(a.top + 1 - box.top, a.bottom - 2 - box.bottom));
  label.x = x;
  label.box = box;
  label.left = left;
  label.boxed = true;
  if (labels.Take(CRect(box.left, box.top, box.right + 2, box.bottom + 2))) out.push_back(label);
}

void CXAxisPointAndFigure::DrawBoxedEndLabels(CDC* dc, const CRect& a, const std::vector<CEndLabel>& labels) {
  const UINT oldAlign = dc->SetTextAlign(TA_CENTER | TA_TOP);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc->GetTextColor();
  const COLORREF text = m_ScaleProp.GetLevel(CXScalePropNode::kTime).textColor;
  for (const CEndLabel& label : labels) {
    const CRect& box = label.box;
    dc->MoveTo(label.x, a.top);
    dc->LineTo(label.x, a.top + 13);
    CRect shadow = box;
    shadow.OffsetRect(2, 2);
    dc->FillSolidRect(&shadow, RGB(180, 180, 180));
    dc->Rectangle(&box);
    const COLORREF fill = label.left ? m_ScaleProp.GetLeftBoxColor() : m_ScaleProp.GetRightBoxColor();
    // The fill is inset by one pixel so that the outline drawn by Rectangle stays visible.
    dc->FillSolidRect(CRect(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1), fill);
    dc->SetTextColor(rastwick::ReadableOn(text, fill));
    dc->TextOut((box.left + box.right) / 2, box.top + 1, label.text);
  }
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
  dc->SetTextAlign(oldAlign);
}
