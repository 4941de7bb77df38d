#include "graphs/GraphThreeLineBreak.h"

#include <algorithm>
#include <climits>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "XAxisThreeLineBreak.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "graphs/GraphDrawKit.h"

using vantrel::CKeepPenBrush;
using vantrel::Cut;
using vantrel::MakeBrush;
using vantrel::Normalised;

namespace {

enum : int { kFalling = 0, kRising = 1 };

}  // namespace

CGraphThreeLineBreak::CGraphThreeLineBreak() { m_nObjType = GRAPH_THREELINEBREAK; }

CXAxisThreeLineBreak* CGraphThreeLineBreak::GetBrickAxis() const { return static_cast<CXAxisThreeLineBreak*>(m_pColumns); }

void CGraphThreeLineBreak::BuildColumns() {
  if (m_nPriceIdx < 0 || !m_pColumns) return;
  CXAxisColumns& axis = *m_pColumns;
  axis.RemoveAllColumns();
  const int n = static_cast<int>(m_arrResult[m_nPriceIdx].GetSize());
  m_nBuiltBars = n;
  if (n < 2) return;
  // Bars without a price take no part.
  int oldest = n - 1;
  while (oldest > 0 && IsNoData(Price(oldest))) --oldest;
  const double a = Price(oldest);
  // The first brick ends at the first price that differs from the oldest (bar 0 only when
  // there are just two bars).
  int end = -1;
  for (int j = oldest - 1; j >= (n == 2 ? 0 : 1); --j)
    if (Price(j) != a && !IsNoData(Price(j))) {
      end = j;
      break;
    }
  if (end < 0 || IsNoData(a)) return;
  m_nDirection = a < Price(end) ? kRising : kFalling;
  axis.AppendColumn(m_nDirection, oldest, end);
  // The newest bar is still moving: bricks are made of finished bars only.
  for (int i = std::min(end - 1, n - 3); i >= 1; --i) AddBar(i);
}

void CGraphThreeLineBreak::AddBar(int i) {
  CXAxisColumns& axis = *m_pColumns;
  const double v = Price(i);
  if (IsNoData(v)) return;
  const CXAxisColumns::CColumn last = axis.GetColumn(axis.GetColumnCnt() - 1);
  const bool rising = m_nDirection == kRising;
  if (rising ? Price(last.lastBar) < v : Price(last.lastBar) > v) {
    axis.AppendColumn(m_nDirection, last.lastBar, i);
    return;
  }
  bool breaks = true;
  const int count = axis.GetColumnCnt();
  for (int k = std::max(0, count - m_nBreakCount); k < count && breaks; ++k) {
    const CXAxisColumns::CColumn& brick = axis.GetColumn(k);
    const double p = Price(brick.firstBar), q = Price(brick.lastBar);
    breaks = rising ? v < p && v < q : v > p && v > q;
  }
  if (!breaks) return;
  m_nDirection = rising ? kFalling : kRising;
  axis.AppendColumn(m_nDirection, last.firstBar, i);
}

// Bricks are made of finished bars, each from the bricks before it: a push that moved the
// newest bar changes none, and a new bar finishes the one before it, which is added to the
// bricks where the last build stopped.
bool CGraphThreeLineBreak::ContinueColumns(int touched, int added) {
  if (m_nPriceIdx < 0 || !m_pColumns || m_pColumns->GetColumnCnt() == 0) return false;
  const int n = static_cast<int>(m_arrResult[m_nPriceIdx].GetSize());
  // A finished bar that changed, or a history too short to have finished bars, is built again.
  if (touched - added > 1 || n - added < 4) return false;
  if (added == 0) return true;
  m_pColumns->ShiftBars(added);
  for (int i = added; i >= 1; --i) AddBar(i);
  return true;
}

void CGraphThreeLineBreak::UpdateProp() {
  CGraphBase::UpdateProp();
  m_nPriceIdx = GetYDataSeriesIdx();
  m_nBreakCount = m_PropData.m_nArg[0];
  TakeColumnAxis(SHOBJ_XAXIS_THREELINEBREAK);
  BuildColumns();
}

int CGraphThreeLineBreak::Update() {
  CGraphBase::Update();
  BuildColumns();
  return 1;
}

int CGraphThreeLineBreak::GetMinMax(double& minimum, double& maximum) {
  if (!m_pColumns) return 0;
  double low = 0, high = 0;
  VisibleRange([this](int bar) { return Price(bar); }, low, high);
  minimum = m_dMinVal = low;
  maximum = m_dMaxVal = high;
  return 1;
}

void CGraphThreeLineBreak::DefaultDraw(CDC* dc) { Paint(dc, false); }
void CGraphThreeLineBreak::FocusedDraw(CDC* dc) { Paint(dc, true); }

void CGraphThreeLineBreak::Paint(CDC* dc, bool focused) {
  if (!dc || !m_pDataSet || m_pDataSet->m_arrClose.IsEmpty() || !m_pColumns || m_nPriceIdx < 0 || !m_pYAxis) return;
  const CArray<CFillColor, const CFillColor&>& fill = m_PropData.m_arrFillColor;
  CPen pens[2];
  CBrush brushes[2];
  for (int i = 0; i < 2; ++i) {
    // A definition of fewer colours draws red rising and blue falling bricks.
    const COLORREF base = i < fill.GetSize() ? static_cast<COLORREF>(fill[i].m_clrColor) : (i ? RGB(0, 0, 255) : RGB(255, 0, 0));
    const COLORREF colour = focused ? DarkenColor(base) : base;
    pens[i].CreatePen(PS_SOLID, focused ? 2 : 1, colour);
    MakeBrush(brushes[i], i < fill.GetSize() ? fill[i].m_nFill != 0 : true, colour);
  }
  CXAxisColumns& axis = *m_pColumns;
  const CRect r = GetRect();
  const double w = axis.GetFact(r.Width());
  const double yFact = m_pYAxis->GetFact(r.Height());
  CKeepPenBrush keep(dc);
  // Only the bricks that reach the clip box (a push repaints the newest bricks' strip).
  int first = 0, last = -1;
  if (!VisibleSlots(dc, first, last, 4)) return;
  // Bricks one pixel wide drawn with thin pens are painted a column at a time.
  CRect clip;
  const bool merge = !focused && dc->GetClipBox(&clip) != NULLREGION && !clip.IsRectEmpty();
  vantrel::CColumnRows column(keep, dc, clip);
  int columnX = INT_MIN;
  for (int slot = first; slot <= last; ++slot) {
    if (slot < axis.GetRightSpan()) continue;
    const CXAxisColumns::CColumn* brick = axis.ColumnAtSlot(slot);
    if (!brick) break;
    const int xc = axis.GetPos(r.right, w, slot);
    const int left = xc - Cut(0.5 * w) - 1;
    CRect rect = Normalised(left, m_pYAxis->GetPos(r.bottom, yFact, Price(brick->firstBar)), left + Cut(w) + 1,
                            m_pYAxis->GetPos(r.bottom, yFact, Price(brick->lastBar)));
    if (focused) {
      rect.left += 1;
      rect.right += 2;
      rect.bottom += 1;
    }
    const int d = brick->direction == kRising ? 0 : 1;
    if (rect.left != columnX) column.Flush();
    columnX = rect.left;
    if (merge && rect.Width() == 1) {
      // All outline: rows top to bottom - 1 in the pen.
      column.Add(rect.left, rect.top, rect.bottom, &pens[d], &brushes[d]);
      continue;
    }
    column.Flush();
    keep.Use(&pens[d], &brushes[d]);
    dc->Rectangle(&rect);
  }
  column.Flush();
}

bool CGraphThreeLineBreak::ColumnRect(int slot, CRect& rect) {
  if (!m_pColumns || !m_pYAxis) return false;
  const CXAxisColumns::CColumn* brick = m_pColumns->ColumnAtSlot(slot);
  if (!brick) return false;
  const CRect r = GetRect();
  const double w = m_pColumns->GetFact(r.Width());
  const int right = m_pColumns->GetPos(r.right, w, slot) + Cut(0.5 * w);
  rect = Normalised(right - Cut(w), m_pYAxis->GetPos(r, Price(brick->firstBar)), right,
                    m_pYAxis->GetPos(r, Price(brick->lastBar)));
  return true;
}

int CGraphThreeLineBreak::HitTest(CPoint pt) {
  if (!m_pColumns) return 0;
  if (CGraphBase::HitTest(pt)) return 1;
  CRect rect;
  return ColumnRect(m_pColumns->GetIdx(GetRect(), pt.x), rect) && rect.PtInRect(pt) ? 1 : 0;
}

CString CGraphThreeLineBreak::GetToolTipText() {
  CString range;
  return MouseRange(range) ? CGraphBase::GetToolTipText() + range : CGraphBase::GetToolTipText();
}
