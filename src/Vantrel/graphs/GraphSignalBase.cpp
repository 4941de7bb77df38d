#include "graphs/GraphSignalBase.h"

#include "ChartMath.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "graphs/GraphDrawKit.h"
#include "platform/dc.h"
#include "platform/gdi.h"

using vantrel::Cut;

void CGraphSignalBase::DrawArrow(CDC* dc, int x, int y, int s, bool up, CPen* shadow) {
  const int d = up ? 1 : -1;
  const int m = (2 * x - s) / 2, n = x + s - s / 2;
  const POINT arrow[] = {{x, y + d * s},     {x - s, y + d * 2 * s}, {m, y + d * 2 * s}, {m, y + d * 3 * s},
                         {n, y + d * 3 * s}, {n, y + d * 2 * s},     {x + s, y + d * 2 * s}};
  dc->Polygon(arrow, 7);
  CPen* old = dc->SelectObject(shadow);
  if (up) {
    const POINT edge[] = {{arrow[3].x + 1, arrow[3].y + 1},
                          {arrow[4].x + 1, arrow[4].y + 1},
                          {arrow[5].x + 1, arrow[5].y + 1},
                          {arrow[6].x + 1, arrow[6].y + 1}};
    dc->Polyline(edge, 4);
  } else {
    dc->MoveTo(x, y - s);
    dc->LineTo(x + s, y - 2 * s);
  }
  dc->SelectObject(old);
}

void CGraphSignalBase::DrawArrows(CDC* dc, const std::vector<Arrow>& arrows, CPen* upPen, CBrush* upBrush,
                                  CPen* downPen, CBrush* downBrush, CPen* shadow) {
  // Which arrows a later one of their column repeats, found from the back of each column.
  std::vector<bool> covered(arrows.size(), false);
  std::vector<Arrow> later;
  for (std::size_t end = arrows.size(); end > 0;) {
    std::size_t begin = end - 1;
    while (begin > 0 && arrows[begin - 1].x == arrows[end - 1].x) --begin;
    later.clear();
    for (std::size_t k = end; k-- > begin;) {
      if (std::find(later.begin(), later.end(), arrows[k]) != later.end()) covered[k] = true;
      else later.push_back(arrows[k]);
    }
    end = begin;
  }
  vantrel::CKeepPenBrush keep(dc);
  for (std::size_t k = 0; k < arrows.size(); ++k) {
    if (covered[k]) continue;
    const Arrow& a = arrows[k];
    keep.Use(a.up ? upPen : downPen, a.up ? upBrush : downBrush);
    DrawArrow(dc, a.x, a.y, a.s, a.up, shadow);
  }
}

int CGraphSignalBase::PriceRow(const CSeries& prices, int d) const {
  const double v = d < prices.GetSize() ? prices[d] : 0.0;
  return m_pYAxis->GetPos(const_cast<CGraphSignalBase*>(this)->GetRect(), v);
}

int CGraphSignalBase::GetMinMax(double& minimum, double& maximum) {
  if (!m_pXAxis || !m_pDataSet || m_pXAxis->GetShowStart() < 0 || m_pXAxis->GetShowEnd() < 0) return 0;
  CMinMaxCache highs;
  highs.m_pSeries = &m_pDataSet->m_arrHigh;
  const int R = m_pXAxis->GetRightSpan();
  if (!highs.Calc(std::max(0, m_pXAxis->GetShowStart() - R), m_pXAxis->GetShowEnd() - R, m_dMinVal, m_dMaxVal, m_nMinIdx,
                  m_nMaxIdx))
    return 0;
  minimum = m_dMinVal;
  maximum = m_dMaxVal;
  return 1;
}

BOOL CGraphSignalBase::HitTestLine(int x, int y, int line) {
  if (line < 0 || line >= LineCount() || !m_pXAxis || !m_pYAxis || !m_pDataSet) return FALSE;
  const CRect r = GetRect();
  const CSeries& series = m_arrResult[line];
  const int R = m_pXAxis->GetRightSpan();
  for (int slot = m_pXAxis->GetIdx(r, x + 4); slot <= m_pXAxis->GetIdx(r, x - 4); ++slot) {
    const int d = slot - R;
    if (d < 0) continue;
    if (d >= series.GetSize()) break;
    if (IsNoData(series[d]) || Cut(series[d] + 0.5) == 0) continue;
    const int s = slot == m_nHitBar ? 6 : 4;
    const int cx = m_pXAxis->GetPos(r, slot), low = PriceRow(m_pDataSet->m_arrLow, d);
    if (x < cx - s || x >= cx + s + 1 || y < low + s || y >= low + 3 * s + 1) continue;
    m_nHitBar = slot;
    m_nSelLine = m_nSelRemark = line;
    return TRUE;
  }
  return FALSE;
}

int CGraphSignalBase::HitTest(CPoint pt) {
  if (!m_pDataSet || (m_pDataSet->m_arrDate.IsEmpty() && m_pDataSet->m_arrTime.IsEmpty()) ||
      !m_rcGraphFrame.PtInRect(pt))
    return 0;
  if (CGraphBase::HitTest(pt)) {
    m_nSelLine = m_arrRemarkItem.GetSize() == LineCount() ? m_nSelRemark : LineCount();
    return 1;
  }
  if (m_nSelLine >= 0 && m_nSelLine < LineCount() && HitTestLine(pt.x, pt.y, m_nSelLine)) return 1;
  for (int line = 0; line < LineCount(); ++line)
    if (line != m_nSelLine && HitTestLine(pt.x, pt.y, line)) return 1;
  return 0;
}
