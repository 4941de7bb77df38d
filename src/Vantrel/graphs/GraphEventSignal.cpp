#include "graphs/GraphEventSignal.h"

#include <cmath>
#include <cstdlib>

#include "ChartFunc.h"
#include "SubFrame.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "graphs/GraphDrawKit.h"
#include "graphs/GraphSignalBars.h"

CGraphEventSignal::CGraphEventSignal() { m_nObjType = GRAPH_EVENTSIGNAL; }

void CGraphEventSignal::DefaultDraw(CDC* dc) {
  if (m_pDataSet) DrawLine(dc, 0, false);
}

void CGraphEventSignal::FocusedDraw(CDC* dc) {
  if (m_pDataSet) DrawLine(dc, 0, true);
}

void CGraphEventSignal::DrawLine(CDC* dc, int line, bool focused) {
  if (!dc || line >= LineCount() || !m_pXAxis || !m_pYAxis) return;
  const CGraphLineProp& def = m_PropData.m_arrSubGraph[line];
  const COLORREF up = focused ? DarkenColor(def.m_clrColor1) : static_cast<COLORREF>(def.m_clrColor1);
  const COLORREF down = focused ? DarkenColor(def.m_clrColor2) : static_cast<COLORREF>(def.m_clrColor2);
  CPen upPen(PS_SOLID, 1, up), downPen(PS_SOLID, 1, down);
  CBrush upBrush(up), downBrush(down);
  CPen shadow(PS_SOLID, 1, InvertColor(PaneBack()));
  std::vector<Arrow> arrows;
  // Only a value beyond a half either way can round to a whole number other than 0.
  auto worth = [](double value) { return std::fabs(value) > 0.5; };
  const CPriceRows rows(*this);
  ForEachBar(dc, m_arrResult[line], worth, [&](int slot, int d, double value, int x) {
    // The value rounded as "%.f" writes it (half to even): 0.4, -0.4 and 0.5 are no event, nor
    // is a value that is not a finite number.
    const double v = std::isfinite(value) ? std::nearbyint(value) : 0.0;
    if (v == 0) return;
    const int s = focused && slot == m_nHitBar ? 6 : 4;
    arrows.push_back({x, rows(v > 0 ? m_pDataSet->m_arrLow : m_pDataSet->m_arrHigh, d), s, v > 0, v > 0 ? 0 : 1});
  });
  DrawArrows(dc, arrows, {{&upPen, &upBrush}, {&downPen, &downBrush}}, &shadow);
}

int CGraphEventSignal::MakeupRMenu(CContextMenu* menu, CPoint& pt, int runMode) {
  return HitTest(pt) ? CGraphBase::MakeupRMenu(menu, pt, runMode) : 0;
}

int CGraphEventSignal::ExecuteRMenu(int command, CPoint& pt) {
  return HitTest(pt) ? CGraphBase::ExecuteRMenu(command, pt) : 0;
}
