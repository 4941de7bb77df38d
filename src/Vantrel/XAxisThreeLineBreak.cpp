/*
 * Draws the date axis for a chart whose columns each span several bars, dating a column by its
 * last bar. Draw claims room for the labels of the two outermost columns, then walks the visible
 * slots from old to new and marks a change of year or month, and paints the end labels last.
 * GetDate supplies the dates, with -1 for a slot without a column.
 */
#include "XAxisThreeLineBreak.h"

#include <algorithm>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "data/DataSet.h"
#include "platform/dc.h"
#include "platform/gdi.h"

using vantrel::Cut;

int CXAxisThreeLineBreak::LabelStartBar(int column) const {
  const CColumn& line = m_arrColumn[column];
  // A line that turned starts where the line before it ended.
  if (column > 0 && m_arrColumn[column - 1].direction != line.direction) return m_arrColumn[column - 1].lastBar;
  // The first column, and a line that goes on in the direction of the one before, start at their
  // own first bar.
  return line.firstBar;
}

int CXAxisThreeLineBreak::GetDate(int slot) {
  const int column = ColumnOfSlot(slot);
  return column < 0 ? -1 : BarDate(m_arrColumn[column].lastBar);
}

void CXAxisThreeLineBreak::Draw(CDC* dc, const CRect& a, const CRect& frame, int flag) {
  if (!dc || !m_pDataSet) return;
  const int first = std::max(m_nShowStart, m_nRightSpan);
  const int last = std::min(m_nShowEnd, m_nRightSpan + GetColumnCnt() - 1);
  if (first > last) return;
  // Both m_nShowStart and m_nShowEnd are visible, hence the + 1: slots 0 to 49 share the width as
  // 50 parts.
  const double fact = static_cast<double>(a.Width() - 1) / (m_nShowEnd - m_nShowStart + 1);
  const CXScalePropNode::CLevel& year = m_ScaleProp.GetLevel(CXScalePropNode::kYear);
  const CXScalePropNode::CLevel& month = m_ScaleProp.GetLevel(CXScalePropNode::kMonth);
  const UINT oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  CLabelBoxes labels(a);
  std::vector<CEndLabel> ends;
  if (flag) {
    TakeLeftEndPost(dc, a, fact, last, labels, ends);
    TakeRightEndPost(dc, a, fact, first, labels, ends);
  }
  // Labels centred on their mark at top + 5, kept inside the axis's right edge.
  auto mark = [&](const CXScalePropNode::CLevel& level, int x, const CString& text, bool bold) {
    const CSize size = dc->GetTextExtent(text);
    CRect box(x - size.cx / 2, a.top + 5, x - size.cx / 2 + size.cx, a.top + 5 + size.cy);
    // Only an overhang on the right is shifted back: a box ending 6 pixels past a.right moves 6 to
    // the left, while its mark stays at x.
    if (box.right > a.right) box.OffsetRect(a.right - box.right, 0);
    DrawLevelMark(dc, level, x, a, frame, flag, 5, text, box, bold, labels);
  };
  int previous = -1;
  for (int i = last; i >= first; --i) {
    const int date = GetDate(i);
    if (date < 0) continue;
    const int x = GetPos(a.right, fact, i) - Cut(fact / 2);
    // Dates are numbers such as 20240131, so / 10000 gives 2024 and / 100 % 100 gives 1. The year
    // is tested first: 20231229 to 20240102 gets the mark 2024 and no month, 20240131 to 20240201
    // the month mark 2.
    if (previous >= 0 && date / 10000 != previous / 10000) mark(year, x, CString::Formatted("%d", date / 10000), true);
    else if (previous >= 0 && date / 100 % 100 != previous / 100 % 100)
      mark(month, x, CString::Formatted("%d", date / 100 % 100), false);
    previous = date;
  }
  dc->SetBkMode(oldMode);
  dc->SetTextAlign(oldAlign);
  DrawEndLabels(dc, a, ends);
}
