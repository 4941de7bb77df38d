#include "XAxisPointAndFigure.h"

#include <algorithm>

#include "ChartMath.h"
#include "platform/dc.h"
#include "platform/gdi.h"

using vantrel::Cut;

int CXAxisPointAndFigure::GetPos(int right, double fact, double dIdx) { return right - Cut((dIdx - m_nShowStart) * fact); }

void CXAxisPointAndFigure::DrawDateAxis(CDC* dc, const CRect& a, const CRect& frame, int flag) {
  const int first = std::max(m_nShowStart, m_nRightSpan);
  const int last = std::min(m_nShowEnd, m_nRightSpan + GetColumnCnt() - 1);
  if (first > last) return;
  const double fact = GetFact(a.Width());
  const CXScalePropNode::CLevel& year = m_ScaleProp.GetLevel(CXScalePropNode::kYear);
  const UINT oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  CRect lastBox;
  int previous = -1;
  for (int i = last; i >= first; --i) {
    const int column = ColumnOfSlot(i);
    const int y = column < 0 ? -1 : BarDate(m_arrColumn[column].lastBar) / 10000;
    if (y < 0) continue;
    if (previous >= 0 && y != previous) {
      // At the centre of the column's slot.
      const int x = GetPos(a.right, fact, i + 0.5);
      const CString text = CString::Formatted("%d", y);
      const CSize size = dc->GetTextExtent(text);
      const CRect box(x - size.cx / 2, a.top + 5, x - size.cx / 2 + size.cx, a.top + 5 + size.cy);
      DrawLevelMark(dc, year, x, a, frame, flag, 5, text, box, true, lastBox);
    }
    previous = y;
  }
  dc->SetBkMode(oldMode);
  dc->SetTextAlign(oldAlign);
  if (!flag) return;
  DrawBoxedEndLabel(dc, a, GetPos(a.right, fact, last + 0.5), last, true);
  DrawBoxedEndLabel(dc, a, GetPos(a.right, fact, first + 0.5), first, false);
}

void CXAxisPointAndFigure::DrawBoxedEndLabel(CDC* dc, const CRect& a, int x, int slot, bool left) {
  const CString text = GetData(slot);
  if (text.IsEmpty()) return;
  const CSize size = dc->GetTextExtent(text);
  dc->MoveTo(x, a.top);
  dc->LineTo(x, a.top + 13);
  CRect box = left ? CRect(x, a.top + 5, x + size.cx + 10, a.top + 5 + size.cy + 2)
                   : CRect(x - size.cx - 10, a.top + 5, x, a.top + 5 + size.cy + 2);
  AdjustScaleTextRect(box, a.left, a.right);
  CRect shadow = box;
  shadow.OffsetRect(2, 2);
  dc->FillSolidRect(&shadow, RGB(180, 180, 180));
  dc->Rectangle(&box);
  dc->FillSolidRect(CRect(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1),
                    left ? m_ScaleProp.GetLeftBoxColor() : m_ScaleProp.GetRightBoxColor());
  const UINT oldAlign = dc->SetTextAlign(TA_CENTER | TA_TOP);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
  dc->TextOut((box.left + box.right) / 2, box.top + 1, text);
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
  dc->SetTextAlign(oldAlign);
}
