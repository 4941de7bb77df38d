#include "graphs/GraphReverseCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "XAxisReverseCurve.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "graphs/GraphDrawKit.h"

using vantrel::CKeepPenBrush;
using vantrel::Cut;

const COLORREF CGraphReverseCurve::kPeriodColours[6] = {RGB(255, 0, 0),   RGB(255, 180, 0), RGB(180, 255, 0),
                                                         RGB(0, 255, 180), RGB(0, 0, 255),   RGB(255, 0, 255)};

CGraphReverseCurve::CGraphReverseCurve() { m_nObjType = GRAPH_REVERSECURVE; }

void CGraphReverseCurve::UpdateProp() {
  CGraphBase::UpdateProp();
  // Another kind of X axis has no value range to map volumes with.
  m_pValueAxis = m_pXAxis && m_pXAxis->GetObjType() == SHOBJ_XAXIS_REVERSECURVE ? static_cast<CXAxisReverseCurve*>(m_pXAxis)
                                                                                 : nullptr;
  if (m_pXAxis) m_pXAxis->SetRightSpan(0);
  for (INT_PTR i = 0; i < m_PropData.m_arrSubGraph.GetSize() && i < kResults; ++i) {
    if (m_PropData.m_arrSubGraph[i].m_strName == "PriceMA") m_nPriceLine = static_cast<int>(i);
    if (m_PropData.m_arrSubGraph[i].m_strName == "VolMA") m_nVolumeLine = static_cast<int>(i);
  }
  CString type;
  if (GetMaTypeValue(type)) m_nDrawType = std::atoi(type);
}

int CGraphReverseCurve::ReadDataHook(orvex::XmlNode node) {
  if (CGraphBase::ReadDataHook(node)) return 1;
  // An old element may carry a DRAWTYPE; the draw type comes from the MATYPE choice.
  if (node.GetNodeType() != orvex::XML_NODE_ELEMENT || node.GetNodeName().CompareNoCase("DRAWTYPE") != 0) return 0;
  int value;
  return std::sscanf(node.GetText(), "%d", &value) == 1 ? 1 : 0;
}

int CGraphReverseCurve::GetMinMax(double& minimum, double& maximum) {
  if (m_nPriceLine < 0 || m_arrResult[m_nPriceLine].IsEmpty() || !m_pXAxis) return 0;
  const int R = m_pXAxis->GetRightSpan();
  const int from = std::max(0, m_pXAxis->GetShowStart() - R), to = m_pXAxis->GetShowEnd() - R;
  CMinMaxCache prices;
  prices.m_pSeries = &m_arrResult[m_nPriceLine];
  const bool price = prices.Calc(from, to, m_dMinVal, m_dMaxVal, m_nMinIdx, m_nMaxIdx);
  if (price) {
    minimum = m_dMinVal;
    maximum = m_dMaxVal;
  }
  if (m_nVolumeLine < 0) return 0;
  CMinMaxCache volumes;
  volumes.m_pSeries = &m_arrResult[m_nVolumeLine];
  double low, high;
  int lowIdx, highIdx;
  const bool volume = volumes.Calc(from, to, low, high, lowIdx, highIdx);
  if (volume && m_pValueAxis) m_pValueAxis->SetValueRange(low, high);
  return price && volume ? 1 : 0;
}

bool CGraphReverseCurve::CanDraw() const {
  return m_pXAxis && m_pYAxis && m_pValueAxis && m_nPriceLine >= 0 && m_nVolumeLine >= 0 &&
         !m_arrResult[m_nPriceLine].IsEmpty() && !m_arrResult[m_nVolumeLine].IsEmpty() &&
         !m_PropData.m_arrSubGraph.IsEmpty();
}

std::vector<CGraphReverseCurve::Point> CGraphReverseCurve::Curve(int shift) {
  std::vector<Point> curve;
  if (!CanDraw()) return curve;
  CRect r = GetRect();
  const double fx = m_pValueAxis->GetFact(r.Width());
  const double fy = m_pYAxis->GetFact(r.Height());
  r.OffsetRect(-shift, 0);
  const CSeries& prices = m_arrResult[m_nPriceLine];
  const CSeries& volumes = m_arrResult[m_nVolumeLine];
  const bool daily = m_pXAxis->GetTermType() <= 2;
  const CSeries* stamps = m_pDataSet ? (daily ? &m_pDataSet->m_arrDate : &m_pDataSet->m_arrTime) : nullptr;
  const int R = m_pXAxis->GetRightSpan();
  for (int slot = m_pXAxis->GetShowEnd(); slot >= m_pXAxis->GetShowStart(); --slot) {
    const int i = slot - R;
    if (i < 0) break;
    if (i >= prices.GetSize() || i >= volumes.GetSize() || IsNoData(prices[i]) || IsNoData(volumes[i])) continue;
    int first = 0, second = 0, third = 0;
    if (stamps && i < stamps->GetSize()) CXAxis::DateSubdivision(Cut((*stamps)[i] + 0.5), first, second, third);
    curve.push_back(Point{slot, m_pValueAxis->GetPos(r.right, fx, volumes[i]), m_pYAxis->GetPos(r.bottom, fy, prices[i]),
                          daily ? second : first});
  }
  return curve;
}

void CGraphReverseCurve::DefaultDraw(CDC* dc) { Paint(dc, false); }
void CGraphReverseCurve::FocusedDraw(CDC* dc) { Paint(dc, true); }

void CGraphReverseCurve::Paint(CDC* dc, bool focused) {
  if (!dc) return;
  const std::vector<Point> curve = Curve(0);
  if (curve.empty()) return;
  const CGraphLineProp& line = m_PropData.m_arrSubGraph[0];
  CPen single(line.m_nLineType, line.m_nLineWidth, line.m_clrColor1);
  CPen periods[6];
  for (int c = 0; c < 6; ++c)
    periods[c].CreatePen(line.m_nLineType, line.m_nLineWidth + (focused ? 1 : 0),
                         focused ? DarkenColor(kPeriodColours[c]) : kPeriodColours[c]);
  const CRect r = GetRect();
  CKeepPenBrush keep(dc);
  if (m_nDrawType == 0) keep.Use(&single, nullptr);
  auto marker = [&](const Point& p) {
    dc->MoveTo(p.x - 4, p.y - 4);
    dc->LineTo(p.x + 5, p.y + 5);
    dc->MoveTo(p.x + 5, p.y - 4);
    dc->LineTo(p.x - 4, p.y + 5);
  };
  // Period labels crowd where the price turns; one that would cover another is left out.
  CLabelBoxes labels(m_rcGraphFrame);
  auto label = [&](const Point& p) {
    const CString text = m_pXAxis->GetData(p.slot);
    const CSize size = dc->GetTextExtent(text);
    CRect box(p.x - (size.cx + 10) / 2, p.y, p.x - (size.cx + 10) / 2 + size.cx + 10, p.y + size.cy + 2);
    if (box.left < r.left) box.OffsetRect(r.left - box.left, 0);
    else if (box.right > r.right) box.OffsetRect(r.right - box.right, 0);
    const CRect& f = m_rcGraphFrame;
    if (box.left < f.left) box.OffsetRect(f.left - box.left, 0);
    if (box.top < f.top) box.OffsetRect(0, f.top - box.top);
    if (box.right >= f.right) box.OffsetRect(f.right - 1 - box.right, 0);
    if (box.bottom >= f.bottom) box.OffsetRect(0, f.bottom - 1 - box.bottom);
    if (labels.Take(box)) TextOutCenter(dc, text, box.left, box.top, box.right, box.bottom, size.cy);
  };
  int colour = curve[0].key % 6;
  // The strokes of one period go out as one polyline: a thin solid pen draws each segment of a
  // polyline as a stroke of its own would (its last pixel left for the next), in a call instead
  // of a call per bar. A wider pen joins its segments and a dashed one runs its dashes on, so
  // those draw stroke by stroke.
  const bool joined =
      line.m_nLineType == PS_SOLID && line.m_nLineWidth + (focused && m_nDrawType == 1 ? 1 : 0) <= 1;
  std::vector<POINT> run;
  auto stroke = [&]() {
    if (run.size() >= 2) dc->Polyline(run.data(), static_cast<int>(run.size()));
    run.clear();
  };
  auto mark = [&](const Point& p) {
    stroke();
    if (m_nDrawType == 1) keep.Use(&periods[colour], nullptr);
    marker(p);
    dc->MoveTo(p.x, p.y);
    label(p);
    run.push_back({p.x, p.y});
  };
  mark(curve[0]);
  for (std::size_t k = 1; k < curve.size(); ++k) {
    // Many bars share a pixel when every bar is in view: a stroke that stays put draws nothing.
    if (curve[k].x != curve[k - 1].x || curve[k].y != curve[k - 1].y) {
      if (joined) run.push_back({curve[k].x, curve[k].y});
      else dc->LineTo(curve[k].x, curve[k].y);
    }
    if (curve[k].key == curve[k - 1].key) continue;
    colour = (colour + 1) % 6;
    mark(curve[k]);
  }
  stroke();
  label(curve.back());
  marker(curve.back());
  dc->MoveTo(curve.back().x, curve.back().y);
}

int CGraphReverseCurve::Nearest(const std::vector<Point>& curve, CPoint pt) const {
  int best = -1;
  double bestDistance = 0;
  for (std::size_t k = 1; k < curve.size(); ++k) {
    const Point& a = curve[k - 1].x <= curve[k].x ? curve[k - 1] : curve[k];
    const Point& b = curve[k - 1].x <= curve[k].x ? curve[k] : curve[k - 1];
    double distance;
    if (a.x < pt.x && pt.x < b.x) {
      const double slope = static_cast<double>(a.y - b.y) / (a.x - b.x), offset = b.y - slope * b.x;
      distance = std::fabs(slope * pt.x - pt.y + offset) / std::sqrt(slope * slope + 1);
    } else {
      const int toB = Cut(std::hypot(pt.x - b.x, pt.y - b.y)), toA = Cut(std::hypot(pt.x - a.x, pt.y - a.y));
      distance = toB <= 2 ? toB : toA;
    }
    if (distance > 2 || (best >= 0 && distance >= bestDistance)) continue;
    best = static_cast<int>(k);
    bestDistance = distance;
  }
  return best;
}

int CGraphReverseCurve::HitTest(CPoint pt) {
  if (CGraphBase::HitTest(pt)) return 1;
  if (!CanDraw()) return 0;
  const int shift = Cut(0.5 * m_pValueAxis->GetFact(GetRect().Width()));
  return Nearest(Curve(shift), pt) >= 0 ? 1 : 0;
}

CString CGraphReverseCurve::GetToolTipText() {
  const CString title = CGraphBase::GetRemarkString(0);
  if (!CanDraw()) return title;
  const std::vector<Point> curve = Curve(Cut(0.5 * m_pValueAxis->GetFact(GetRect().Width())));
  const int k = Nearest(curve, m_ptMouse);
  if (k < 0) return title;
  const int i = curve[static_cast<std::size_t>(k)].slot - m_pXAxis->GetRightSpan();
  const char* prefix = m_nWhichYData == SERIES_OPEN    ? "O:"
                       : m_nWhichYData == SERIES_HIGH  ? "H:"
                       : m_nWhichYData == SERIES_LOW   ? "L:"
                       : m_nWhichYData == SERIES_CLOSE ? "C:"
                                                       : "P:";
  return title + "\n[" + m_pXAxis->GetData(curve[static_cast<std::size_t>(k)].slot) + "]\n\n" + prefix +
         m_pYAxis->GetFormattedStr(m_arrResult[m_nPriceLine][i]) + "\nV:" +
         FormatThousands(Cut(m_arrResult[m_nVolumeLine][i]));
}

CRect CGraphReverseCurve::GetToolTipChkRect() { return CRect(m_ptMouse.x - 3, m_ptMouse.y - 3, m_ptMouse.x + 3, m_ptMouse.y + 3); }
