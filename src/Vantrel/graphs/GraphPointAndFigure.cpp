/*
 * Draws a point and figure chart: prices are rounded to box levels, runs of bars in one direction
 * become columns, and each column is painted as crosses (rising) or ellipses (falling). Bar 0 is
 * the newest, so BuildColumns walks the indexes downwards to go forward in time. It hands the
 * columns to the shared column axis as pairs of bar indexes, and painting, hit testing and the
 * value range turn those bars back into levels through BoxLevel. Box size and price series must
 * therefore be set before the columns are built, and columns built again when either changes.
 */
#include "graphs/GraphPointAndFigure.h"

#include <algorithm>
#include <cstdlib>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "Sheet.h"
#include "XAxisPointAndFigure.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "data/FormInterface.h"
#include "graphs/GraphDrawKit.h"

using vantrel::CKeepPenBrush;
using vantrel::Cut;
using vantrel::Normalised;

namespace {

// BuildColumns stores these as a column's direction; Paint and ColumnRect compare against them.
enum : int { kFalling = 0, kRising = 1 };

}  // namespace

CGraphPointAndFigure::CGraphPointAndFigure() { m_nObjType = GRAPH_POINTANDFIGURE; }

CXAxisPointAndFigure* CGraphPointAndFigure::GetColumnAxis() const { return static_cast<CXAxisPointAndFigure*>(m_pColumns); }

// Gives the level nearest to the bar's price. With a box of 0.25, a price of 10.37 is 41.48 boxes,
// plus 0.5 and cut to 41, so the level is 10.25. A zero box size puts every priced bar on level 0.
double CGraphPointAndFigure::BoxLevel(int i) const {
  const double price = Price(i);
  if (IsNoData(price)) return CHART_NODATA;
  if (m_dBoxSize == 0) return 0.0;
  return m_dBoxSize * Cut(price / m_dBoxSize + 0.5);
}

double CGraphPointAndFigure::DefaultBoxSize() const {
  if (m_nPriceIdx < 0) return 0.0;
  // Bars without a price do not count: the no-data mark would make one box of the whole range.
  CMinMaxCache range;
  range.m_pSeries = &m_arrResult[m_nPriceIdx];
  double low, high;
  int lowIdx, highIdx;
  if (!range.Calc(0, static_cast<int>(range.m_pSeries->GetSize()) - 1, low, high, lowIdx, highIdx)) return 0.0;
  // One fortieth of the price range: prices from 80 to 120 give a box of 1.
  return (high - low) * 0.025;
}

// Rebuilds everything from the oldest priced bar on. The first bar on another level settles the
// first direction; after that a column grows with each new extreme and ends when the price comes
// back by the reversal distance.
void CGraphPointAndFigure::BuildColumns() {
  if (m_nPriceIdx < 0 || !m_pColumns || m_arrResult[m_nPriceIdx].IsEmpty()) return;
  m_pColumns->RemoveAllColumns();
  // Bars without a price take no part: the oldest priced bar starts the first column.
  int oldest = static_cast<int>(m_arrResult[m_nPriceIdx].GetSize()) - 1;
  while (oldest >= 0 && IsNoData(BoxLevel(oldest))) --oldest;
  if (oldest < 0) return;
  const double base = BoxLevel(oldest);
  double high = base, low = base;
  m_dHighest = m_dLowest = base;
  int first = oldest, last = -1, direction = kRising;
  for (int j = oldest - 1; j >= 0 && last < 0; --j) {
    const double v = BoxLevel(j);
    // A bar still on the first level says nothing about direction, so the search goes on.
    if (v == base || IsNoData(v)) continue;
    direction = v > base ? kRising : kFalling;
    (direction == kRising ? high : low) = v;
    last = j;
  }
  // All priced bars share one level, as they do with a zero box size: the axis is left without
  // columns.
  if (last < 0) return;
  // One box more than the reversal count, since the level of the extreme itself belongs to the old
  // column. With a reversal of 3 and a box of 1, a high of 20 turns at level 16 or lower.
  const double turn = (m_nReversal + 1) * m_dBoxSize;
  // The bars after the one that decided the direction; those before it lie on the first level.
  for (int k = last - 1; k >= 0; --k) {
    const double m = BoxLevel(k);
    if (IsNoData(m)) continue;
    if (direction == kRising) {
      if (high - m >= turn) {
        m_pColumns->AppendColumn(kRising, first, last);
        direction = kFalling;
        // Neighbouring columns share the turning bar: the extreme that ends one is the start level
        // of the next.
        first = last;
        last = k;
        low = m;
        high -= m_dBoxSize;
      } else if (m > high) {
        high = m;
        last = k;
      }
    } else {
      if (m - low >= turn) {
        m_pColumns->AppendColumn(kFalling, first, last);
        direction = kRising;
        first = last;
        last = k;
        high = m;
        low += m_dBoxSize;
      } else if (m < low) {
        low = m;
        last = k;
      }
    }
    m_dHighest = std::max(m_dHighest, high);
    m_dLowest = std::min(m_dLowest, low);
  }
  // The newest column has met no reversal yet, so the loop has not added it.
  m_pColumns->AppendColumn(direction, first, last);
}

void CGraphPointAndFigure::UpdateProp() {
  CGraphBase::UpdateProp();
  m_nPriceIdx = GetYDataSeriesIdx();
  TakeColumnAxis(SHOBJ_XAXIS_POINTANDFIGURE);
  m_dBoxSize = m_PropData.m_dArg[1];
  m_nReversal = m_PropData.m_nArg[0];
  const CArray<CFillColor, const CFillColor&>& fill = m_PropData.m_arrFillColor;
  if (fill.GetSize() > 0) m_clrX = fill[0].m_clrColor;
  if (fill.GetSize() > 1) {
    m_clrO = fill[1].m_clrColor;
    m_nOFill = fill[1].m_nFill;
  }
  CString square;
  if (GetMaTypeValue(square) && (square == "0" || square == "1")) m_nSquare = std::atoi(square);
  BuildColumns();
  if (!m_pColumns) return;
  const int total = m_pColumns->GetColumnCnt() + m_pColumns->GetRightSpan() + m_pColumns->GetLeftSpan();
  // With an unchanged total the shown range stays as it is, so a mere colour change does not reset
  // the view.
  if (total == m_pColumns->GetTotalCnt()) return;
  m_pColumns->SetTotalCnt(total);
  m_pColumns->SetShowStart(0);
  m_pColumns->SetShowEnd(total - 1);
  if (CSheet* sheet = GetSheet()) sheet->UpdateAxis(nullptr);
}

int CGraphPointAndFigure::Update() {
  CGraphBase::Update();
  CFormInterface* request = GetRequest();
  const CString code = request ? request->GetReqCode() : CString();
  const int termType = request ? request->GetTermType() : 0;
  if (!m_bUpdated || code != m_strReqCode || termType != m_nTermType || m_dBoxSize == 0) {
    m_dBoxSize = DefaultBoxSize();
    // Written back to the properties because UpdateProp reads the box size from there.
    m_PropData.m_dArg[1] = m_dBoxSize;
    UpdateRemark();
  }
  BuildColumns();
  // Must follow BuildColumns, which sets the highest and lowest level and the column count used
  // for the fit.
  if (m_nSquare) SquareBoxFit();
  m_strReqCode = code;
  m_nTermType = termType;
  m_bUpdated = true;
  return 1;
}

void CGraphPointAndFigure::SquareBoxFit() {
  if (!m_pColumns || m_dBoxSize == 0) return;
  const int boxes = Cut((m_dHighest - m_dLowest) / m_dBoxSize);
  const CRect r = GetRect();
  if (boxes <= 0 || r.Height() <= 0) return;
  const double pixels = static_cast<double>(r.Height()) / boxes;
  CXAxisColumns& axis = *m_pColumns;
  CSheet* sheet = GetSheet();
  // Read before the total changes; afterwards a fully shown axis could no longer be told from a
  // scrolled one.
  const bool wholeAxis = axis.GetShowEnd() >= axis.GetTotalCnt() - 1;
  const int oldTotal = axis.GetTotalCnt();
  // The slots that make a column as wide as a box is high. The newest column keeps at most one
  // empty slot at its right, at the edge where a trader reads the latest turn; the slots the
  // columns do not fill stand left of the oldest.
  if (axis.GetRightSpan() > 1 && sheet) sheet->SetXAxisSpan(m_pColumns, 0, 1);
  // For example, 20 boxes in 400 pixels are 20 pixels high, so a width of 1000 has 50 slots; 30
  // columns and a right span of 1 leave 19 empty. With more columns than slots this is 0 and the
  // columns stay narrower than a box is high.
  const int empty = std::max(0, Cut(r.Width() / pixels) - axis.GetColumnCnt() - axis.GetRightSpan());
  axis.SetPropA("LEFTSPAN", empty);
  axis.SetTotalCnt(axis.GetColumnCnt() + axis.GetRightSpan() + empty);
  if (axis.GetTotalCnt() == oldTotal) return;
  if (wholeAxis) axis.SetShowEnd(axis.GetTotalCnt() - 1);
  if (axis.GetShowStart() > axis.GetShowEnd()) axis.SetShowStart(0);
  if (sheet) sheet->UpdateAxis(nullptr);
}

int CGraphPointAndFigure::GetAxisInfo(int& first, int& last, int& count) {
  if (!m_pColumns || m_pColumns->GetColumnCnt() == 0) return 0;
  return CGraphColumnBase::GetAxisInfo(first, last, count);
}

int CGraphPointAndFigure::GetMinMax(double& minimum, double& maximum) {
  if (!m_pColumns) return 0;
  double low = 0, high = 0;
  VisibleRange([this](int bar) { return BoxLevel(bar); }, low, high);
  minimum = m_dMinVal = low;
  // A box reaches from its level up to the next, so the top one needs a further box of room.
  maximum = m_dMaxVal = high + m_dBoxSize;
  return 1;
}

void CGraphPointAndFigure::DefaultDraw(CDC* dc) { Paint(dc, false); }
void CGraphPointAndFigure::FocusedDraw(CDC* dc) { Paint(dc, true); }

void CGraphPointAndFigure::Paint(CDC* dc, bool focused) {
  if (!dc || !m_pDataSet || m_pDataSet->m_arrClose.IsEmpty() || !m_pColumns || m_nPriceIdx < 0 || !m_pYAxis ||
      m_dBoxSize <= 0)
    return;
  const CRect r = GetRect();
  CXAxisColumns& axis = *m_pColumns;
  const double w = axis.GetFact(r.Width());
  const int width = focused ? 2 : 1;
  const COLORREF x = focused ? DarkenColor(m_clrX) : m_clrX, o = focused ? DarkenColor(m_clrO) : m_clrO;
  CPen xPen(PS_SOLID, width, x), oPen(PS_SOLID, width, o);
  // Unfilled circles show the pane through them, in a dark theme too (the device context's own
  // brush is white).
  CBrush oBrush(o), pane(PaneBack());
  CKeepPenBrush keep(dc);
  keep.Use(nullptr, m_nOFill == 1 ? &oBrush : &pane);
  const double yFact = m_pYAxis->GetFact(r.Height());
  auto box = [&](int right, double level) {
    CRect b = Normalised(right - Cut(w), m_pYAxis->GetPos(r.bottom, yFact, level), right,
                         m_pYAxis->GetPos(r.bottom, yFact, level + m_dBoxSize));
    return CRect(b.left + 1, b.top + 1, b.right - 2, b.bottom - 2);
  };
  // Boxes smaller than a pixel row: every box would land on the same rows, so a column draws at
  // most two boxes per row of the rectangle.
  auto stride = [&](int boxes) { return std::max(1, boxes / (2 * std::max(1, r.Height()))); };
  for (int slot = axis.GetShowStart(); slot <= axis.GetShowEnd(); ++slot) {
    if (slot < axis.GetRightSpan()) continue;
    const CXAxisColumns::CColumn* column = axis.ColumnAtSlot(slot);
    // Slots count from the right edge towards older columns, so past the oldest there is nothing
    // more to draw.
    if (!column) break;
    const int right = axis.GetPos(r.right, w, slot);
    const double v = BoxLevel(column->firstBar);
    const double end = BoxLevel(column->lastBar);
    if (column->direction == kRising) {
      keep.Use(&xPen, nullptr);
      // Adding 0.5 keeps a quotient such as 2.9999 from losing a box.
      const int boxes = Cut((end - v) / m_dBoxSize + 0.5);
      // With 1000 boxes in 100 pixel rows the stride is 5, and 200 boxes are drawn.
      for (int i = 0; i < boxes; i += stride(boxes)) {
        const CRect b = box(right, v + (i + 1) * m_dBoxSize);
        dc->MoveTo(b.left, b.top);
        dc->LineTo(b.right, b.bottom);
        dc->MoveTo(b.right, b.top);
        dc->LineTo(b.left, b.bottom);
      }
    } else {
      keep.Use(&oPen, nullptr);
      const int boxes = Cut((v - end) / m_dBoxSize + 0.5);
      for (int i = 0; i < boxes; i += stride(boxes)) {
        // Starts one box below the turning level, which the previous column drew: from 20 down to
        // 16 the circles stand at 19, 18, 17 and 16.
        const CRect b = box(right, v - (i + 1) * m_dBoxSize);
        dc->Ellipse(&b);
      }
    }
  }
}

// Leaves rect untouched when it returns false, so callers must test the result first.
bool CGraphPointAndFigure::ColumnRect(int slot, CRect& rect) {
  if (!m_pColumns || !m_pYAxis) return false;
  const CXAxisColumns::CColumn* column = m_pColumns->ColumnAtSlot(slot);
  if (!column) return false;
  const CRect r = GetRect();
  const double w = m_pColumns->GetFact(r.Width());
  const int right = m_pColumns->GetPos(r.right, w, slot);
  const double start = BoxLevel(column->firstBar) + (column->direction == kRising ? m_dBoxSize : -m_dBoxSize);
  rect = Normalised(right - Cut(w), m_pYAxis->GetPos(r, start), right, m_pYAxis->GetPos(r, BoxLevel(column->lastBar)));
  return true;
}

int CGraphPointAndFigure::HitTest(CPoint pt) {
  if (!m_pColumns) return 0;
  if (CGraphBase::HitTest(pt)) return 1;
  CRect rect;
  // ColumnRect has to run first, as it fills the rectangle that the point is tested against.
  return ColumnRect(m_pColumns->GetIdx(GetRect(), pt.x), rect) && rect.PtInRect(pt) ? 1 : 0;
}

CString CGraphPointAndFigure::GetToolTipText() {
  CString range;
  return MouseRange(range) ? CGraphBase::GetToolTipText() + range : CString();
}
