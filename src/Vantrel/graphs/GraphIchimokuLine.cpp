/*
 * Draws up to five named lines and the cloud between two of them, the spans PSS and PSL, and
 * handles scaling, hit testing, editing and texts for the same lines. UpdateProp has to resolve
 * the names to line indexes before the rest can work. Everything then rests on one mapping: axis
 * slot i shows series element i minus the right span, plus a shift for the spans, and x falls as i
 * grows. Painting takes a per-column path below one pixel per slot and a per-bar path otherwise.
 * HitTest leaves the line it found in m_nTargetLine, which the colour, width and tooltip methods
 * read.
 */
#include "graphs/GraphIchimokuLine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "XAxis.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "graphs/GraphDrawKit.h"
#include "graphs/GraphLine.h"

using vantrel::CKeepPenBrush;
using vantrel::Cut;

CGraphIchimokuLine::CGraphIchimokuLine() {
  m_nObjType = GRAPH_ICHIMOKU;
  m_nZOrder = 2;
}

// Finds each line by the name of its subgraph, so the order of the subgraphs is free. If a name
// occurs twice the later one wins, and an index whose name is absent keeps the value it had.
void CGraphIchimokuLine::UpdateProp() {
  CGraphBase::UpdateProp();
  struct Name {
    const char* name;
    int* idx;
  };
  const Name names[] = {{"ES", &m_nLineES}, {"RL", &m_nLineRL}, {"BL", &m_nLineBL}, {"PSS", &m_nLinePSS}, {"PSL", &m_nLinePSL}};
  for (INT_PTR i = 0; i < m_PropData.m_arrSubGraph.GetSize(); ++i)
    for (const Name& n : names)
      if (m_PropData.m_arrSubGraph[i].m_strName == n.name) *n.idx = static_cast<int>(i);
}

void CGraphIchimokuLine::DefaultDraw(CDC* dc) { Paint(dc, false); }

// One more than the widest configured line, because Paint widens the selected line by a pixel.
// Paint uses it as part of the margin around the clip box; if it were too small, a thick line just
// outside the box would lose the edge that reaches in.
int CGraphIchimokuLine::MaxLineWidth() const {
  int widest = 1;
  for (INT_PTR k = 0; k < m_PropData.m_arrSubGraph.GetSize(); ++k)
    widest = std::max(widest, m_PropData.m_arrSubGraph[k].m_nLineWidth + 1);
  return widest;
}
void CGraphIchimokuLine::FocusedDraw(CDC* dc) { Paint(dc, true); }

void CGraphIchimokuLine::Paint(CDC* dc, bool focused) {
  if (!dc || !m_pXAxis || !m_pYAxis) return;
  // Line indexes address both the subgraph properties and m_arrResult, so the smaller of the two
  // sizes bounds them.
  const int lines = static_cast<int>(std::min<INT_PTR>(m_PropData.m_arrSubGraph.GetSize(), kResults));
  const CRect rect = GetRect();
  const double xfact = m_pXAxis->GetFact(rect.Width());
  const double yfact = m_pYAxis->GetFact(rect.Height());
  auto x = [&](int i) { return m_pXAxis->GetPos(rect.right, xfact, i); };
  auto y = [&](double v) { return m_pYAxis->GetPos(rect.bottom, yfact, v); };
  const int R = m_pXAxis->GetRightSpan();
  // Only the slots that reach the clip box are walked (a push repaints the newest bars' strip),
  // and one more to either side, where the lines and the cloud come in from.
  int S = 0, E = -1;
  if (!VisibleSlots(dc, S, E, 2 + MaxLineWidth())) return;
  S = std::max(m_pXAxis->GetShowStart(), S - 1);
  E = std::min(m_pXAxis->GetShowEnd(), E + 1);
  // Pens of every line; the selected line of a focused graph darker and a pixel wider.
  std::vector<CPen> pens(static_cast<std::size_t>(lines));
  for (int k = 0; k < lines; ++k) {
    const CGraphLineProp& line = m_PropData.m_arrSubGraph[k];
    const bool selected = focused && k == m_nSelRemark;
    pens[k].CreatePen(line.m_nLineType, line.m_nLineWidth + (selected ? 1 : 0),
                      selected ? DarkenColor(line.m_clrColor1) : static_cast<COLORREF>(line.m_clrColor1));
  }
  CKeepPenBrush keep(dc);
  // A line the user hid is not drawn; the cloud between the spans stays.
  auto shown = [&](int k) { return k >= 0 && k < lines && m_PropData.m_arrSubGraph[k].m_bVisible; };
  auto polyline = [&](int k, const std::vector<POINT>& points) {
    if (!shown(k) || points.size() < 2) return;
    keep.Use(&pens[k], nullptr);
    dc->Polyline(points.data(), static_cast<int>(points.size()));
  };
  const bool spans = m_nLinePSS >= 0 && m_nLinePSS < lines && m_nLinePSL >= 0 && m_nLinePSL < lines;
  if (xfact < 1.0) {
    // Below a pixel per slot the lines and the cloud are drawn a pixel column at a time, as the
    // candles are: each line through its first, lowest, highest and last point of the column,
    // the cloud as one stroke between the spans' last points in the colour of the span on top.
    // A chart of 200,000 bars then costs what one of 1,600 does.
    auto walk = [&](const CSeries& series, int offset, bool insideOnly) {
      // Rows grow downwards, so low is the topmost row. Bars at rows 40, 55, 30 and 42 in one
      // pixel column give the points 40, 30, 55, 42: the line enters and leaves where the full one
      // would and still covers its whole height. A point equal to the one before it is dropped, so
      // a column with a single bar adds one point.
      std::vector<POINT> points;
      int column = INT_MIN, first = 0, low = 0, high = 0, last = 0;
      auto flush = [&] {
        if (column == INT_MIN) return;
        for (int row : {first, low, high, last})
          if (points.empty() || points.back().x != column || points.back().y != row) points.push_back(POINT{column, row});
      };
      for (int i = S; i <= E; ++i) {
        const int j = i - R + offset;
        // Elements below 0 belong to slots right of the series' first value, and later slots may
        // still have data. Since j grows with i, passing the end of the series finishes the walk.
        if (j < 0) continue;
        if (j >= series.GetSize()) break;
        if (IsNoData(series[j])) continue;
        const int px = x(i);
        if (insideOnly && px > rect.right) continue;
        const int py = y(series[j]);
        if (px != column) {
          flush();
          column = px;
          first = low = high = last = py;
        } else {
          low = std::min(low, py);
          high = std::max(high, py);
          last = py;
        }
      }
      flush();
      return points;
    };
    // On the plain slot axis the slots of a column come from the scale and only the column's
    // first and last bars with data and its largest and smallest values are placed (on a linear
    // value axis the row follows the value one way): the same points for a few placings a column.
    const bool plain = m_pXAxis->PlainSlots();
    const bool linear = plain && !m_pYAxis->IsLog();
    auto columns = [&](const CSeries& series, int offset, bool insideOnly) {
      if (!linear) return walk(series, offset, insideOnly);
      std::vector<POINT> points;
      // Solves i - R + offset for the first and last element of the series, so the scan needs no
      // bounds check per bar. With R = 5, offset 3 and 100 values the slots run from 2 to 101, cut
      // to S and E.
      const int from = std::max(S, R - offset), to = std::min(E, static_cast<int>(series.GetSize()) - 1 + R - offset);
      if (from > to) return points;
      const double* v = series.GetData();
      const int d = offset - R;  // v[i + d] is slot i's value
      vantrel::ForEachColumn(*m_pXAxis, rect.right, xfact, from, to, [&](int column, int first, int last) {
        if (insideOnly && column > rect.right) return;
        int head = 0, tail = 0;
        double largest = 0, smallest = 0;
        bool nan = false;
        if (!vantrel::ScanColumn(v + first + d, last - first + 1, head, tail, largest, smallest, nan)) return;
        // ScanColumn gives head and tail relative to the start of the column's run, hence the
        // added first + d.
        const int firstRow = y(v[first + d + head]);
        int low = firstRow, high = firstRow;
        auto reach = [&](double value) {
          const int row = y(value);
          low = std::min(low, row);
          high = std::max(high, row);
        };
        // With head equal to tail the column has one bar with data, and its row already serves as
        // first, lowest, highest and last.
        if (head != tail) {
          if (largest >= smallest) {
            reach(largest);
            reach(smallest);
          }
          if (nan) reach(std::numeric_limits<double>::quiet_NaN());
        }
        const int lastRow = head == tail ? firstRow : y(v[first + d + tail]);
        for (int row : {firstRow, low, high, lastRow})
          if (points.empty() || points.back().x != column || points.back().y != row) points.push_back(POINT{column, row});
      });
      return points;
    };
    if (spans) {
      auto cloud = [&](int k) {
        const CGraphLineProp& line = m_PropData.m_arrSubGraph[k];
        return focused && k == m_nSelRemark ? AdjustColor(40, DarkenColor(line.m_clrColor1)) : AdjustColor(60, line.m_clrColor1);
      };
      CPen penS(PS_SOLID, 1, cloud(m_nLinePSS)), penL(PS_SOLID, 1, cloud(m_nLinePSL));
      const CSeries& pss = m_arrResult[m_nLinePSS];
      const CSeries& psl = m_arrResult[m_nLinePSL];
      const int shift = GetShift();
      int column = INT_MIN, a = 0, b = 0;
      bool haveB = false;
      // Strokes the column held in column, a and b. Rows 10 and 20 give a line from 11 to 19, and
      // since LineTo leaves out its end point, rows 11 to 18 are painted. At a distance of 2 or
      // less no pixel would remain between the spans. The smaller row is on top and decides the
      // colour.
      auto stroke = [&] {
        if (column == INT_MIN || !haveB || std::abs(a - b) <= 2) return;
        const bool above = a < b;
        keep.Use(above ? &penS : &penL, nullptr);
        dc->MoveTo(column, above ? a + 1 : b + 1);
        dc->LineTo(column, above ? b - 1 : a - 1);
      };
      if (plain) {
        // A column's stroke takes the column's last bar with data on both spans and the lower
        // span of the bar that comes next (the first of the next column), as the walk below does.
        const int pslSize = static_cast<int>(psl.GetSize());
        const double* va = pss.GetData();
        const double* vb = psl.GetData();
        const int d = shift - R;  // va[i + d] is slot i's value
        auto pa = [&](int i) { return va[i + d]; };
        auto pb = [&](int i) { return vb[i + d]; };
        // PSL may end before PSS. Up to this slot a bar counts only with data on both spans;
        // beyond it PSS alone is enough, and b keeps the last PSL row that was placed.
        const int own = pslSize - 1 - d;  // the last slot with a lower span value of its own
        auto valid = [&](int i) { return !IsNoData(pa(i)) && (i > own || !IsNoData(pb(i))); };
        const int from = std::max(S, R - shift), to = std::min(E, static_cast<int>(pss.GetSize()) - 1 + R - shift);
        if (from <= to)
          vantrel::ForEachColumn(*m_pXAxis, rect.right, xfact, from, to, [&](int px, int first, int last) {
            int head = first;
            while (head <= last && !valid(head)) ++head;
            if (head > last) return;
            int tail = last;
            while (!valid(tail)) --tail;
            int lastOwn = std::min(tail, own);
            while (lastOwn >= head && !valid(lastOwn)) --lastOwn;
            // A column right of the pane is not stroked, but its PSL row is still carried on in b,
            // since the per-bar walk also sets b before it tests the position.
            if (px > rect.right) {
              if (lastOwn >= head) b = y(pb(lastOwn)), haveB = true;
              return;
            }
            // The order matters here: b first takes this column's first PSL row, then stroke draws
            // the previous column with it, and only then do column, a and b move on to the present
            // column.
            if (head <= own) b = y(pb(head)), haveB = true;
            if (px != column) stroke();
            column = px;
            a = y(pa(tail));
            if (lastOwn >= head) b = y(pb(lastOwn)), haveB = true;
          });
      } else {
        for (int i = S; i <= E; ++i) {
          const int j = i - R + shift;
          if (j < 0) continue;
          if (j >= pss.GetSize()) break;
          if (IsNoData(pss[j])) continue;
          if (j < psl.GetSize()) {
            if (IsNoData(psl[j])) continue;
            // Set before the column change is tested, so the stroke of the previous column uses
            // this bar's PSL row.
            b = y(psl[j]);
            haveB = true;
          }
          const int px = x(i);
          if (px > rect.right) continue;
          if (px != column) stroke();
          column = px;
          a = y(pss[j]);
        }
      }
      // A stroke is otherwise triggered by the column that follows, so the last one has to be
      // drawn here.
      stroke();
      polyline(m_nLinePSS, columns(pss, shift, true));
      polyline(m_nLinePSL, columns(psl, shift, true));
    }
    for (int k : {m_nLineES, m_nLineRL, m_nLineBL})
      if (k >= 0 && k < lines) polyline(k, columns(m_arrResult[k], 0, false));
    return;
  }
  if (spans) {
    auto cloud = [&](int k) {
      const CGraphLineProp& line = m_PropData.m_arrSubGraph[k];
      return focused && k == m_nSelRemark ? AdjustColor(40, DarkenColor(line.m_clrColor1)) : AdjustColor(60, line.m_clrColor1);
    };
    const COLORREF cloudS = cloud(m_nLinePSS), cloudL = cloud(m_nLinePSL);
    CPen penS(PS_SOLID, 1, cloudS), penL(PS_SOLID, 1, cloudL);
    CBrush brushS(cloudS), brushL(cloudL);
    // Pen and brush share one colour, so the polygon's outline does not stand out from its fill.
    auto fill = [&](bool pssColour, std::initializer_list<POINT> shape) {
      keep.Use(pssColour ? &penS : &penL, pssColour ? &brushS : &brushL);
      dc->Polygon(shape.begin(), static_cast<int>(shape.size()));
    };
    auto segment = [&](int k, POINT from, POINT to) {
      if (!shown(k)) return;
      keep.Use(&pens[k], nullptr);
      dc->MoveTo(from.x, from.y);
      dc->LineTo(to.x, to.y);
    };
    const CSeries& pss = m_arrResult[m_nLinePSS];
    const CSeries& psl = m_arrResult[m_nLinePSL];
    const int shift = GetShift();
    std::vector<POINT> lineS, lineL;
    POINT prevA{}, prevB{}, curB{};
    bool first = true;
    for (int i = S; i <= E; ++i) {
      const int j = i - R + shift;
      if (j < 0) continue;
      if (j >= pss.GetSize()) break;
      const double a = pss[j];
      if (IsNoData(a)) continue;
      // When PSL has run out, curB stays at its last point. Such a bar gets no plain fill below,
      // as there is no second edge to fill to.
      const bool ownB = j < psl.GetSize();
      if (ownB) {
        if (IsNoData(psl[j])) continue;
        curB = POINT{x(i), y(psl[j])};
      }
      const POINT curA{x(i), y(a)};
      if (curA.x > rect.right) continue;
      lineS.push_back(curA);
      lineL.push_back(curB);
      // A piece of cloud needs two bars, so the first one with data only sets the starting points.
      if (first) {
        first = false;
        prevA = curA;
        prevB = curB;
        continue;
      }
      const double x0 = prevA.x, a0 = prevA.y, x1 = curA.x, a1 = curA.y;
      const double xb0 = prevB.x, b0 = prevB.y, xb1 = curB.x, b1 = curB.y;
      bool cross = false;
      double xc = 0, yc = 0;
      // Treats both spans as straight lines between the two bars and intersects them. With x from
      // 20 to 10, PSS rows 30 to 50 and PSL rows 50 to 30, the slopes are -2 and 2, the intercepts
      // 70 and 10, and the lines meet at x = 15, row 40. Equal x values or equal slopes are left
      // out because they would divide by zero.
      if (x0 != x1 && xb0 != xb1) {
        const double mA = (a0 - a1) / (x0 - x1), cA = a0 - x0 * mA;
        const double mB = (b0 - b1) / (xb0 - xb1), cB = b0 - xb0 * mB;
        if (mA != mB) {
          xc = (cB - cA) / (mA - mB);
          yc = mA * xc + cA;
          // The current bar lies left of the previous one, so x1 is the lower bound.
          cross = x1 <= xc && xc <= x0;
        }
      }
      if (!cross) {
        if (ownB) {
          // PSS above PSL on the screen: PSS's colour; the fill keeps a pixel off both lines.
          const bool above = a0 < b0;
          const int da = above ? 1 : -1;
          fill(above, {POINT{prevA.x, prevA.y + da}, POINT{curA.x, curA.y + da}, POINT{curB.x, curB.y - da},
                       POINT{prevB.x, prevB.y - da}});
        }
      } else {
        const POINT c{Cut(xc), Cut(yc)};
        // The cloud changes colour at the crossing, so it is filled as two triangles that meet in
        // c, each coloured by the span on top at its own bar. In the example above the right
        // triangle takes PSS's colour and the left one PSL's.
        fill(!(b0 < a0), {prevA, c, prevB});
        segment(m_nLinePSS, c, prevA);
        segment(m_nLinePSL, c, prevB);
        fill(!(b1 < a1), {curA, c, curB});
        segment(m_nLinePSL, c, curB);
        segment(m_nLinePSS, c, curA);
      }
      prevA = curA;
      prevB = curB;
    }
    // The span lines come after all the fills, so that the cloud does not cover them.
    polyline(m_nLinePSS, lineS);
    polyline(m_nLinePSL, lineL);
  }
  for (int k : {m_nLineES, m_nLineRL, m_nLineBL}) {
    if (k < 0 || k >= lines) continue;
    const CSeries& series = m_arrResult[k];
    std::vector<POINT> points;
    for (int i = S; i <= E; ++i) {
      // These three lines are not shifted, so their element is the slot less the right span.
      const int j = i - R;
      if (j >= 0 && j < series.GetSize() && !IsNoData(series[j])) points.push_back(POINT{x(i), y(series[j])});
    }
    polyline(k, points);
  }
}

// Gives the smallest and largest value of the visible slots over all five lines, or 0 with the
// arguments untouched if an index is unresolved or no line has a value there. The spans are
// searched in a range moved by Offset, so the scale fits the values drawn in those slots and not
// those of the same bars.
int CGraphIchimokuLine::GetMinMax(double& minimum, double& maximum) {
  if (!m_pXAxis || m_pXAxis->GetShowStart() < 0 || m_pXAxis->GetShowEnd() < 0) return 0;
  for (int k : {m_nLineES, m_nLineBL, m_nLineRL, m_nLinePSS, m_nLinePSL})
    if (k < 0 || k >= kResults) return 0;
  const int from = m_pXAxis->GetShowStart() - m_pXAxis->GetRightSpan();
  const int to = m_pXAxis->GetShowEnd() - m_pXAxis->GetRightSpan();
  bool any = false;
  for (int k : {m_nLinePSS, m_nLinePSL, m_nLineBL, m_nLineRL, m_nLineES}) {
    const CMinMaxCache& cache = m_MinMax[k];
    if (!cache.m_pSeries) continue;
    double low, high;
    int lowIdx, highIdx;
    if (!cache.Calc(from + Offset(k), to + Offset(k), low, high, lowIdx, highIdx)) continue;
    // The first line with a result replaces the members whatever they hold, so extremes from an
    // earlier call cannot survive. On a tie the line searched first keeps its index.
    if (!any || low < m_dMinVal) {
      m_dMinVal = low;
      m_nMinIdx = lowIdx;
    }
    if (!any || high > m_dMaxVal) {
      m_dMaxVal = high;
      m_nMaxIdx = highIdx;
    }
    any = true;
  }
  if (!any) return 0;
  minimum = m_dMinVal;
  maximum = m_dMaxVal;
  return 1;
}

// Tests the pieces between neighbouring slots around the mouse, starting from t - 3 to t + 2
// within the visible range. A point counts as on the line up to 3 pixels away.
bool CGraphIchimokuLine::HitTestLine(int k, int px, int py) {
  if (k < 0 || k >= kResults || !m_pXAxis || !m_pYAxis) return false;
  const CRect rect = GetRect();
  const double xfact = m_pXAxis->GetFact(rect.Width());
  const double yfact = m_pYAxis->GetFact(rect.Height());
  const CSeries& series = m_arrResult[k];
  const int t = m_pXAxis->GetIdx(rect, px);
  const int R = m_pXAxis->GetRightSpan();
  for (int i = std::max(t - 3, m_pXAxis->GetShowStart()); i < std::min(t + 3, m_pXAxis->GetShowEnd()); ++i) {
    const int j = i - R + Offset(k);
    if (j < 0) continue;
    // A piece needs the next element too, and j only grows, so no later slot can match.
    if (j + 1 >= series.GetSize()) return false;
    const double p = series[j], q = series[j + 1];
    if (IsNoData(p)) continue;
    const double x1 = m_pXAxis->GetPos(rect.right, xfact, i), x2 = m_pXAxis->GetPos(rect.right, xfact, i + 1);
    const double y1 = m_pYAxis->GetPos(rect.bottom, yfact, p), y2 = m_pYAxis->GetPos(rect.bottom, yfact, q);
    // Strictly between the ends the perpendicular distance to the piece counts, and x1 and x2 then
    // differ, so the slope is finite. From (20, 30) to (10, 50) the slope is -2; the point (15,
    // 42) gives 2 / sqrt(5), about 0.9, a hit. At or outside the ends the distance to either end
    // point decides, which also covers pieces whose ends share one x.
    if (x2 < px && px < x1) {
      const double m = (y2 - y1) / (x2 - x1);
      if (std::fabs(y1 - x1 * m + px * m - py) / std::sqrt(m * m + 1) <= 3.0) return true;
    } else if (Cut(std::hypot(px - x1, py - y1)) <= 3 || Cut(std::hypot(px - x2, py - y2)) <= 3) {
      return true;
    }
  }
  return false;
}

// A hit reported by the base class comes first and makes its selected remark the target. Otherwise
// the lines are tried in subgraph order, and where two overlap the lower index wins. On a miss
// m_nTargetLine keeps its earlier value.
int CGraphIchimokuLine::HitTest(CPoint pt) {
  if (CGraphBase::HitTest(pt)) {
    m_nTargetLine = m_nSelRemark;
    return 1;
  }
  for (int k = 0; k < m_PropData.m_arrSubGraph.GetSize(); ++k)
    if (HitTestLine(k, pt.x, pt.y)) {
      m_nTargetLine = m_nSelRemark = k;
      return 1;
    }
  return 0;
}

// Puts target and selection back after the base class has handled the move, so moving the mouse
// does not change which line SetColor and SetThick will edit.
int CGraphIchimokuLine::OnMouseMove(UINT flags, const CPoint& pt) {
  const int target = m_nTargetLine, selected = m_nSelRemark;
  const int result = CGraphBase::OnMouseMove(flags, pt);
  m_nTargetLine = target;
  m_nSelRemark = selected;
  return result;
}

// A target equal to the number of lines stands for all of them: with five lines, target 2
// recolours the third and target 5 every one. Other values out of range change nothing.
void CGraphIchimokuLine::SetColor(COLORREF color) {
  const INT_PTR lines = m_PropData.m_arrSubGraph.GetSize();
  if (m_nTargetLine < 0 || m_nTargetLine > lines) return;
  for (INT_PTR k = 0; k < lines; ++k)
    if (m_nTargetLine == lines || m_nTargetLine == k) m_PropData.m_arrSubGraph[k].m_clrColor1 = color;
  UpdateRemark();
}

// Picks its lines as SetColor does. The stored width excludes the extra pixel that Paint gives the
// selected line.
void CGraphIchimokuLine::SetThick(int width) {
  const INT_PTR lines = m_PropData.m_arrSubGraph.GetSize();
  if (m_nTargetLine < 0 || m_nTargetLine > lines) return;
  for (INT_PTR k = 0; k < lines; ++k)
    if (m_nTargetLine == lines || m_nTargetLine == k) m_PropData.m_arrSubGraph[k].m_nLineWidth = width;
  UpdateRemark();
}

// Adds the value under the mouse in brackets. The element is found with the line's own Offset, so
// a span shows the value drawn at that slot. Without an element there, or for a row that is none
// of the five lines, the plain text is returned.
CString CGraphIchimokuLine::GetRemarkString(int row) {
  const CString text = CGraphBase::GetRemarkString(row);
  if (row < 0 || row >= m_PropData.m_arrSubGraph.GetSize() || row >= kResults || !m_pXAxis || !m_pYAxis) return text;
  const bool known = row == m_nLineES || row == m_nLineRL || row == m_nLineBL || IsSpan(row);
  const int j = m_nMouseOverIdx - m_pXAxis->GetRightSpan() + Offset(row);
  if (!known || j < 0 || j >= m_arrResult[row].GetSize()) return text;
  return text + "(" + m_pYAxis->GetFormattedStr(m_arrResult[row][j]) + ")";
}

// Shows the remark's name, the axis text of the slot under the mouse and the target line's value.
// It calls the base class's GetRemarkString, as the one here would add the value a second time.
// The text is empty when no line is selected or the slot has no element.
CString CGraphIchimokuLine::GetToolTipText() {
  if (m_nSelRemark < 0 || m_nTargetLine < 0 || m_nTargetLine >= kResults || !m_pXAxis || !m_pYAxis) return CString();
  const int j = m_nMouseOverIdx - m_pXAxis->GetRightSpan() + Offset(m_nTargetLine);
  const CSeries& series = m_arrResult[m_nTargetLine];
  if (j < 0 || j >= series.GetSize()) return CString();
  return CGraphBase::GetRemarkString(m_nSelRemark) + "\n[" + m_pXAxis->GetData(m_nMouseOverIdx) + "]\n\n" +
         m_pYAxis->GetFormattedStr(series[j]);
}
