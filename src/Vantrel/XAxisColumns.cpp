/*
 * Turns a slot of the axis into the label text of the column drawn there. Columns are appended
 * oldest first, while slots count from the right edge, so a lookup reverses the index before
 * reading the column's bars. The label then spans from the bar LabelStartBar gives to the column's
 * last bar, written as dates or times by scale type. A slot or bar out of range gives an empty
 * string.
 */
#include "XAxisColumns.h"

#include "ChartMath.h"
#include "data/DataSet.h"

using vantrel::Cut;

namespace {

int Whole(double v) { return Cut(v + 0.5); }

}  // namespace

void CXAxisColumns::AppendColumn(int direction, int firstBar, int lastBar) {
  CColumn column;
  column.direction = direction;
  column.firstBar = firstBar;
  column.lastBar = lastBar;
  m_arrColumn.Add(column);
}

int CXAxisColumns::ColumnOfSlot(int slot) const {
  // Blank slots on the right come first. With five columns and a right span of 2, slot 2 gives
  // column 4 and slot 6 gives column 0.
  const int j = slot - m_nRightSpan;
  if (j < 0 || j >= m_nTotalCnt - m_nLeftSpan - m_nRightSpan || j >= GetColumnCnt()) return -1;
  return GetColumnCnt() - 1 - j;
}

int CXAxisColumns::BarDate(int bar) const {
  if (!m_pDataSet || bar < 0 || bar >= m_pDataSet->m_arrDate.GetSize()) return -1;
  return Whole(m_pDataSet->m_arrDate[bar]);
}

CString CXAxisColumns::RangeLabel(int fromBar, int toBar) const {
  if (!m_pDataSet) return CString();
  int a, b, c, d, e, f;
  if (m_nScaleType == XSCALE_DATE) {
    const int from = BarDate(fromBar), to = BarDate(toBar);
    if (from < 0 || to < 0) return CString();
    DateSubdivision(from, a, b, c);
    DateSubdivision(to, d, e, f);
    return CString::Formatted("%d.%02d.%02d - %d.%02d.%02d", a, b, c, d, e, f);
  }
  if (m_nScaleType != XSCALE_TIME && m_nScaleType != XSCALE_TICK) return CString();
  const CSeries& times = m_pDataSet->m_arrTime;
  if (fromBar < 0 || toBar < 0 || fromBar >= times.GetSize() || toBar >= times.GetSize()) return CString();
  TimeSubdivision(Whole(times[fromBar]), a, b, c);
  TimeSubdivision(Whole(times[toBar]), d, e, f);
  return CString::Formatted("%02d:%02d:%02d - %02d:%02d:%02d", a, b, c, d, e, f);
}

CString CXAxisColumns::GetData(int slot) {
  const int column = ColumnOfSlot(slot);
  if (column < 0) return CString();
  return RangeLabel(LabelStartBar(column), m_arrColumn[column].lastBar);
}
