/*
 * Draws price candles, open-high-low-close bars, price boxes and volume-like sticks over the
 * visible slots of a chart, and answers mouse hits, remarks and tooltips for them. UpdateProp
 * settles the drawing style or colour mode first; the default and focused draws then meet in
 * DrawStyle, which builds pens and brushes from the fill colours and passes them to the drawing
 * method. A slot k on the X axis holds the value at index k minus the right span, where index 0 is
 * the newest and a higher index is older. Once a slot is narrower than a pixel, bars are folded
 * into pixel columns, and m_foundColumns and m_peaks carry what one repaint found over to the
 * next. ResultsChanged has to reach those two when results change, or a column could be drawn from
 * an outdated peak.
 */
#include "graphs/GraphCandle.h"

#include <algorithm>
#include <cstdlib>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "XAxis.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "graphs/CandleColumn.h"
#include "graphs/GraphDrawKit.h"
#include "graphs/StickPeak.h"
#include "platform/dc.h"
#include "platform/gdi.h"

using vantrel::BarWidth;
using vantrel::BodyEdges;
using vantrel::CKeepPenBrush;
using vantrel::Cut;
using vantrel::MakeBrush;
using vantrel::Normalised;

namespace {

// Flat caps end a wide stroke at its end points instead of beyond them, which matters because the
// focused pen is 2 pixels wide and stroke ends mark prices.
constexpr int kFocusedPenStyle = PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_BEVEL;

}  // namespace

// ---------------------------------------------------------------- candles

CGraphCandle::CGraphCandle() {
  m_nObjType = GRAPH_CANDLE;
  m_nZOrder = 1;
}

// Reads bar u from result series 0 to 3, which hold open, high, low and close. It returns false
// when u is negative, beyond the end of one of the four series, or when one of the prices is
// missing. In the last case the outputs have already been written, so callers must go by the
// return value.
bool CGraphCandle::Prices(int u, double& open, double& high, double& low, double& close) const {
  if (u < 0) return false;
  const CResultSeries* s = m_arrResult;
  if (u >= s[0].GetSize() || u >= s[1].GetSize() || u >= s[2].GetSize() || u >= s[3].GetSize()) return false;
  open = s[0].GetData()[u];
  high = s[1].GetData()[u];
  low = s[2].GetData()[u];
  close = s[3].GetData()[u];
  return !IsNoData(open) && !IsNoData(high) && !IsNoData(low) && !IsNoData(close);
}

// Gives a bar whose open equals its close a direction from the close of the bar before it, at u +
// 1. With open and close at 10 and an older close of 9 the result is 1, so the bar takes the up
// colour; an older close of 10 gives 0, steady.
int CGraphCandle::SteadyDirection(int u, double open) const {
  const CSeries& closes = m_arrResult[3];
  // The oldest bar has no older close to compare with, so it counts as steady.
  if (u >= m_arrResult[0].GetSize() - 1 || u + 1 >= closes.GetSize()) return 0;
  const double previous = closes.GetData()[u + 1];
  return open > previous ? 1 : open < previous ? -1 : 0;
}

void CGraphCandle::UpdateProp() {
  CGraphBase::UpdateProp();
  CString style;
  // Without a type value the style stays as it was. Text that is not a number becomes 0, which
  // DrawStyle treats as candles.
  if (GetMaTypeValue(style)) m_nDrawStyle = std::atoi(style);
}

void CGraphCandle::DefaultDraw(CDC* dc) { DrawStyle(dc, false); }
void CGraphCandle::FocusedDraw(CDC* dc) { DrawStyle(dc, true); }

// Builds pens and brushes in the order up, down, steady and picks the drawing method by
// m_nDrawStyle: 1 for bars, 2 for boxes, anything else for candles. The pens and brushes are
// locals, so the drawing methods must have put the old ones back into dc before this returns.
void CGraphCandle::DrawStyle(CDC* dc, bool focused) {
  if (!dc || !m_pXAxis || !m_pYAxis) return;
  const CArray<CFillColor, const CFillColor&>& fill = m_PropData.m_arrFillColor;
  CPen pens[3];
  CBrush brushes[3];
  // With fewer than two fill colours there is no up and down pair to build from, so null pens and
  // brushes are passed on; DrawCandleColumns takes a null pen to mean the one already in dc.
  const bool own = fill.GetSize() >= 2;
  if (own) {
    for (int i = 0; i < 3; ++i) {
      // A definition of two colours has no steady entry: steady bars are black.
      const COLORREF base = i < fill.GetSize() ? static_cast<COLORREF>(fill[i].m_clrColor) : RGB(0, 0, 0);
      const COLORREF colour = focused ? DarkenColor(base) : base;
      pens[i].CreatePen(focused ? kFocusedPenStyle : PS_SOLID, focused ? 2 : 1, colour);
      // The fill flag is read for the up and down entries alone, so a definition of two colours is
      // not indexed past its end. The steady brush is plain black in either case.
      if (i < 2) MakeBrush(brushes[i], fill[i].m_nFill != 0, colour);
      else brushes[i].CreateSolidBrush(RGB(0, 0, 0));
    }
  }
  CPen* pen[3] = {own ? &pens[0] : nullptr, own ? &pens[1] : nullptr, own ? &pens[2] : nullptr};
  CBrush* brush[3] = {own ? &brushes[0] : nullptr, own ? &brushes[1] : nullptr, own ? &brushes[2] : nullptr};
  if (m_nDrawStyle == 1) DrawBars(dc, pen[0], pen[1], pen[2]);
  else if (m_nDrawStyle == 2) DrawBoxes(dc, pen[0], brush[0], pen[1], brush[1]);
  else DrawCandles(dc, pen[0], brush[0], pen[1], brush[1], pen[2], brush[2]);
}

// Draws one candle per slot from the newest in view to the oldest. The caller may pass null pens
// and brushes.
void CGraphCandle::DrawCandles(CDC* dc, CPen* upPen, CBrush* upBrush, CPen* downPen, CBrush* downBrush, CPen* steadyPen,
                               CBrush* steadyBrush) {
  int first, last;
  if (!VisibleSlots(dc, first, last)) return;
  CKeepPenBrush keep(dc);
  const CRect r = GetRect();
  const double f = m_pXAxis->GetFact(r.Width());
  const double yFact = m_pYAxis->GetFact(r.Height());
  const BarWidth bar(f);
  const int R = m_pXAxis->GetRightSpan();
  const int length = static_cast<int>(m_arrResult[0].GetSize());
  // Below one pixel per slot several bars share a pixel column, so the work goes to
  // DrawCandleColumns, which uses the same keep object to change pens.
  if (f < 1.0) {
    DrawCandleColumns(dc, keep, first, last, upPen, downPen, steadyPen);
    return;
  }
  for (int k = first; k <= last; ++k) {
    const int u = k - R;
    // Slots inside the right span lie to the right of the newest bar. With a right span of 5, slot
    // 3 gives u = -2 and is skipped, while slot 5 gives u = 0, the newest bar. Since u rises with
    // k, the loop can stop outright once it passes the oldest bar.
    if (u < 0) continue;
    if (u >= length) break;
    double open, high, low, close;
    if (!Prices(u, open, high, low, close)) continue;
    const int x = m_pXAxis->GetPos(r.right, f, k);
    const int yO = m_pYAxis->GetPos(r.bottom, yFact, open);
    const int yH = m_pYAxis->GetPos(r.bottom, yFact, high);
    const int yL = m_pYAxis->GetPos(r.bottom, yFact, low);
    int yC = m_pYAxis->GetPos(r.bottom, yFact, close);
    // Two different prices can fall on the same pixel row. Moving the close one row down leaves
    // the body a height of one row, so it does not vanish.
    if (yC == yO) yC = yO + 1;
    int left, right;
    BodyEdges(bar, x, r, left, right);
    if (open != close) {
      const bool up = open < close;
      keep.Use(up ? upPen : downPen, up ? upBrush : downBrush);
      // Pixel rows grow downwards, so the close is the top edge of a rising body and the open that
      // of a falling one.
      const CRect body = up ? Normalised(left, yC, right, yO) : Normalised(left, yO, right, yC);
      dc->Rectangle(&body);
      // The wick is drawn in two pieces, from the high to the body's top and from its bottom to
      // the low, so that it does not cross a body that is not filled. Rectangle leaves out the
      // bottom edge, hence the lower piece starts at bottom - 1, the last row of the body.
      dc->MoveTo(x, yH);
      dc->LineTo(x, body.top);
      dc->MoveTo(x, body.bottom - 1);
      dc->LineTo(x, yL);
    } else {
      // With open equal to close there is no body: a horizontal line at the open and one unbroken
      // wick are drawn, coloured by the move from the older close.
      const int direction = SteadyDirection(u, open);
      keep.Use(direction > 0 ? upPen : direction < 0 ? downPen : steadyPen,
               direction > 0 ? upBrush : direction < 0 ? downBrush : steadyBrush);
      dc->MoveTo(left, yO);
      dc->LineTo(right, yO);
      dc->MoveTo(x, yH);
      dc->LineTo(x, yL);
    }
  }
}

// Bars narrower than a pixel: one stroke per column from its highest to its lowest price, in
// the colour of the column's move (the newest close against the oldest open). Runs of columns of
// one colour are drawn in one call; strokes of a pen wider than a pixel, or not solid, are drawn
// one by one, as they may touch those of neighbouring columns.
void CGraphCandle::DrawCandleColumns(CDC* dc, CKeepPenBrush& keep, int first, int last, CPen* upPen, CPen* downPen,
                                     CPen* steadyPen) {
  // The steps here depend on order: the cache is checked against the series, Begin opens it, the
  // columns are matched and kept, and End closes it with the same series and length.
  const CRect r = GetRect();
  const double f = m_pXAxis->GetFact(r.Width());
  const double yFact = m_pYAxis->GetFact(r.Height());
  const int R = m_pXAxis->GetRightSpan();
  const CResultSeries* s = m_arrResult;
  // The shortest series sets the length, so an index below it can be read from all four arrays
  // without a further check.
  const int length = static_cast<int>(
      std::min({s[0].GetSize(), s[1].GetSize(), s[2].GetSize(), s[3].GetSize()}));
  const double *open = s[0].GetData(), *high = s[1].GetData(), *low = s[2].GetData(), *close = s[3].GetData();
  // Tells whether a pen is solid and at most one pixel wide. A null pen is judged by the pen now
  // in dc, since that is what would draw.
  auto thin = [dc](CPen* pen) {
    LOGPEN logPen{};
    CPen* used = pen ? pen : dc->GetCurrentPen();
    return used && used->GetLogPen(&logPen) && logPen.lopnStyle == PS_SOLID && logPen.lopnWidth.x <= 1;
  };
  const bool batch = thin(upPen) && thin(downPen) && thin(steadyPen);
  // These buffers are members so that their memory is reused from one repaint to the next; they
  // are emptied here because they may still hold earlier strokes.
  std::vector<POINT>& points = m_columnPoints;
  std::vector<DWORD>& counts = m_columnCounts;
  points.clear();
  counts.clear();
  CPen* pending = nullptr;
  // Draws the collected strokes with the pending pen and empties both buffers. It has to run
  // before pending changes, or the run would get the next run's colour.
  auto flush = [&] {
    if (counts.empty()) return;
    keep.Use(pending, nullptr);
    dc->PolyPolyline(points.data(), counts.data(), static_cast<int>(counts.size()));
    points.clear();
    counts.clear();
  };
  POINT end{0, 0};
  bool any = false;
  // What the last repaint found in each column, while the four series are those it read (a new
  // bar moves where a series' values start, not the series).
  const CSeries* read[4] = {&s[0].Values(), &s[1].Values(), &s[2].Values(), &s[3].Values()};
  // The series are compared by address. Positions remembered from other series would point at
  // unrelated prices, so what was found before is dropped.
  if (!std::equal(read, read + 4, m_columnSeries)) m_foundColumns.Changed(-1);
  std::copy(read, read + 4, m_columnSeries);
  m_foundColumns.Begin(read[1], length);
  // Positions are counted from the oldest bar because a new bar shifts the indexes but not the
  // positions. With 100 bars the newest has index 0 and position 99; after one more arrives it has
  // index 1, and 100 - 1 is still 99.
  const int newest = length - 1;  // a bar's position from the oldest is newest - its index
  // The same subtraction turns a position into an index and an index back into a position, and it
  // is used both ways below. A negative value means nothing found and stays -1.
  auto index = [newest](int position) { return position < 0 ? -1 : newest - position; };
  // The slot range is cut to those holding a bar, so from - R is at least 0 and to - R is below
  // length. With R = 5 and 100 bars, slots 5 to 104 remain.
  vantrel::ForEachColumn(*m_pXAxis, r.right, f, std::max(first, R), std::min(last, length - 1 + R),
                         [&](int x, int from, int to) {
                           // Slots rise towards older bars, so to gives the oldest position and
                           // from the latest. With newest = 99 and R = 5, slots 5 to 8 become
                           // positions 96 to 99.
                           const int oldest = newest - (to - R), latest = newest - (from - R);
                           const auto* was = m_foundColumns.Match(oldest, latest);
                           // A column's reads lie a column's bars apart: those of the columns a
                           // few ahead are asked for now, so that their waits overlap.
                           if (const auto* next = m_foundColumns.Upcoming(4)) {
                             // Both ends of the coming column's old range are fetched, as bars
                             // enter or leave a column there. Prefetching is a hint and does not
                             // change what is drawn.
                             const int ends[2] = {index(next->high), index(next->low)};
                             for (int u : ends)
                               for (const double* series : {open, high, low, close}) __builtin_prefetch(series + u);
                             if (next->found.high >= 0) __builtin_prefetch(high + index(next->found.high));
                             if (next->found.low >= 0) __builtin_prefetch(low + index(next->found.low));
                           }
                           // Where the last repaint found the high and the low, turned into
                           // today's indexes, or -1 for a column without a match.
                           int highAt = was ? index(was->found.high) : -1, lowAt = was ? index(was->found.low) : -1;
                           vantrel::CandleColumn column;
                           // A matched column passes the index range it covered before, so that
                           // the earlier result can be used again. Without a match the range runs
                           // from 0 to -1, which is empty, and no earlier result is claimed.
                           const bool found = vantrel::FoldCandleColumnAgain(
                               open, high, low, close, from - R, to - R, was ? newest - was->high : 0,
                               was ? newest - was->low : -1, highAt, lowAt, column);
                           // Kept before the test on found, so that a column without a stroke is
                           // remembered too. The indexes go back to positions, which still hold
                           // after new bars arrive.
                           m_foundColumns.Keep(oldest, latest, {index(highAt), index(lowAt)});
                           if (!found) return;
                           CPen* pen = column.close > column.open   ? upPen
                                       : column.close < column.open ? downPen
                                                                    : steadyPen;
                           const POINT top{x, m_pYAxis->GetPos(r.bottom, yFact, column.high)};
                           // A line leaves out its end pixel, so the end lies one row below the
                           // low. A high at row 40 and a low at row 44 give a stroke to 45 that
                           // covers 40 to 44, and a column with one price still shows a dot.
                           const POINT bottom{x, m_pYAxis->GetPos(r.bottom, yFact, column.low) + 1};
                           end = bottom;
                           any = true;
                           if (!batch) {
                             keep.Use(pen, nullptr);
                             dc->MoveTo(top);
                             dc->LineTo(bottom);
                             return;
                           }
                           // Pens are compared by address. Before the first column pending is
                           // null, but flush then finds no strokes and does nothing.
                           if (pen != pending) flush();
                           pending = pen;
                           points.push_back(top);
                           points.push_back(bottom);
                           counts.push_back(2);
                         });
  // The last run has no following colour change to trigger its drawing.
  flush();
  m_foundColumns.End(read[1], length);
  // Where the last stroke ended, as drawing stroke by stroke leaves the pen.
  if (any) dc->MoveTo(end);
}

void CGraphCandle::ResultsChanged(int count) { m_foundColumns.Changed(count); }

// Draws a vertical line from high to low with the open as a tick to the left and the close as a
// tick to the right. Slots narrower than a pixel go through DrawCandles to the column strokes,
// which need no brushes.
void CGraphCandle::DrawBars(CDC* dc, CPen* upPen, CPen* downPen, CPen* steadyPen) {
  if (SlotWidth() < 1.0) {
    DrawCandles(dc, upPen, nullptr, downPen, nullptr, steadyPen, nullptr);
    return;
  }
  int first, last;
  if (!VisibleSlots(dc, first, last)) return;
  CKeepPenBrush keep(dc);
  const CRect r = GetRect();
  const double f = m_pXAxis->GetFact(r.Width());
  const double yFact = m_pYAxis->GetFact(r.Height());
  const BarWidth bar(f);
  const int R = m_pXAxis->GetRightSpan();
  const int length = static_cast<int>(m_arrResult[0].GetSize());
  for (int k = first; k <= last; ++k) {
    const int u = k - R;
    if (u < 0) continue;
    if (u >= length) break;
    double open, high, low, close;
    if (!Prices(u, open, high, low, close)) continue;
    const int x = m_pXAxis->GetPos(r.right, f, k);
    const int yO = m_pYAxis->GetPos(r.bottom, yFact, open);
    const int yH = m_pYAxis->GetPos(r.bottom, yFact, high);
    const int yL = m_pYAxis->GetPos(r.bottom, yFact, low);
    int yC = m_pYAxis->GetPos(r.bottom, yFact, close);
    // Keeps the two ticks on separate rows when different prices round to the same one.
    if (yC == yO) yC = yO + 1;
    int left, right;
    BodyEdges(bar, x, r, left, right);
    if (open != close) {
      keep.Use(open < close ? upPen : downPen, nullptr);
      dc->MoveTo(x, yH);
      dc->LineTo(x, yL);
      dc->MoveTo(x, yC);
      dc->LineTo(right, yC);
      dc->MoveTo(x, yO);
      dc->LineTo(left, yO);
    } else {
      const int direction = SteadyDirection(u, open);
      keep.Use(direction > 0 ? upPen : direction < 0 ? downPen : steadyPen, nullptr);
      dc->MoveTo(left, yO);
      dc->LineTo(right, yO);
      dc->MoveTo(x, yH);
      dc->LineTo(x, yL);
    }
  }
}

// Draws the move between neighbouring bars as boxes: each bar is set against the open and close of
// the older one, held in pO and pC. A bar can give an up box, a down box or both, and highs and
// lows play no part.
void CGraphCandle::DrawBoxes(CDC* dc, CPen* upPen, CBrush* upBrush, CPen* downPen, CBrush* downBrush) {
  if (SlotWidth() < 1.0) {
    DrawCandles(dc, upPen, upBrush, downPen, downBrush, nullptr, nullptr);
    return;
  }
  int first, last;
  if (!VisibleSlots(dc, first, last)) return;
  CKeepPenBrush keep(dc);
  const CRect r = GetRect();
  const double f = m_pXAxis->GetFact(r.Width());
  const double yFact = m_pYAxis->GetFact(r.Height());
  const BarWidth bar(f);
  const int R = m_pXAxis->GetRightSpan();
  const CSeries& opens = m_arrResult[0];
  const CSeries& closes = m_arrResult[3];
  const int length = static_cast<int>(opens.GetSize());
  double pO = 0.0, pC = 0.0;
  auto box = [&](CPen* pen, CBrush* brush, int left, int top, int right, int bottom) {
    CRect rect = Normalised(left, top, right, bottom);
    if (rect.top == rect.bottom) rect.top += 1;
    if (rect.left == rect.right) rect.right += 1;
    keep.Use(pen, brush);
    dc->Rectangle(&rect);
  };
  // From one slot beyond the oldest in view to the newest, carrying the older bar's prices.
  for (int k = last + 1; k >= first; --k) {
    const int u = k - R;
    if (u < 0) break;
    if (u >= length || u >= closes.GetSize()) continue;
    const double O = opens.GetData()[u], C = closes.GetData()[u];
    // Slot last + 1 lies outside the view and is visited just to load pO and pC for the first bar
    // drawn. The oldest bar of all is left out because nothing precedes it.
    if (!IsNoData(O) && !IsNoData(C) && u != length - 1 && k <= last) {
      // For a falling bar b is the older close and a its own close; otherwise b is its own close
      // and a the older one.
      const double b = O > C ? pC : C;
      const double a = O > C ? C : pC;
      const int x = m_pXAxis->GetPos(r.right, f, k);
      int left, right;
      BodyEdges(bar, x, r, left, right);
      const int yPO = m_pYAxis->GetPos(r.bottom, yFact, pO);
      // The up box runs from b down to the lower of a and the older open, as the larger y is the
      // lower price. With pO = 12, pC = 10 and a rising bar closing at 14, it spans 14 to 10.
      if (pO < b) {
        const int top = m_pYAxis->GetPos(r.bottom, yFact, b);
        box(upPen, upBrush, left, top, right, std::max(yPO, m_pYAxis->GetPos(r.bottom, yFact, a)));
      }
      // The down box runs from the lower of b and the older open to a, and is drawn after the up
      // box, over it. In the same example it spans 12 to 10, so the up colour remains visible from
      // 12 to 14.
      if (pO > a) {
        const int bottom = m_pYAxis->GetPos(r.bottom, yFact, a);
        box(downPen, downBrush, left, std::max(yPO, m_pYAxis->GetPos(r.bottom, yFact, b)), right, bottom);
      }
    }
    pO = O;
    pC = C;
  }
}

// Asks the base class first, then tests the bar in the slot under the point: its body, then its
// wick. It works from the prices alone, so a hit does not depend on the drawing style.
int CGraphCandle::HitTest(CPoint pt) {
  if (CGraphBase::HitTest(pt)) return 1;
  if (!m_pDataSet || !m_pXAxis || !m_pYAxis) return 0;
  if (m_pDataSet->m_arrDate.IsEmpty() && m_pDataSet->m_arrTime.IsEmpty()) return 0;
  const INT_PTR n = m_arrResult[0].GetSize();
  // Unlike the drawing, a hit needs all four series to have the same length.
  if (n == 0 || m_arrResult[1].GetSize() != n || m_arrResult[2].GetSize() != n || m_arrResult[3].GetSize() != n) return 0;
  if (!m_rcGraphFrame.PtInRect(pt)) return 0;
  const CRect r = GetRect();
  const int slot = m_pXAxis->GetIdx(r, pt.x);
  const int u = slot - m_pXAxis->GetRightSpan();
  double open, high, low, close;
  if (u < 0 || u >= GetDataSize() || !Prices(u, open, high, low, close)) return 0;
  const double f = m_pXAxis->GetFact(r.Width());
  const int x = m_pXAxis->GetPos(r.right, f, slot);
  const int h = BarWidth(f).h;
  const int yO = m_pYAxis->GetPos(r, open), yC = m_pYAxis->GetPos(r, close);
  CRect body = Normalised(x - h, yC == yO ? yO - 1 : yO, x + h, yC);
  // A body of one row would be hard to hit, so it is widened. With open and close both at row 200
  // the body is 199 to 200 and grows to 198 to 202, four rows.
  if (body.Height() < 2) {
    body.top -= 1;
    body.bottom += 2;
  }
  if (body.PtInRect(pt)) return 1;
  // The right edge lies outside a rectangle for PtInRect, so this covers three pixel columns, x -
  // 1 to x + 1, around the wick.
  return Normalised(x - 1, m_pYAxis->GetPos(r, high), x + 2, m_pYAxis->GetPos(r, low)).PtInRect(pt) ? 1 : 0;
}

// Adds the prices of the bar under the mouse to the base text. If that slot has no complete bar,
// Prices fails and the base text is returned unchanged.
CString CGraphCandle::GetRemarkString(int index) {
  CString text = CGraphBase::GetRemarkString(index);
  double open, high, low, close;
  if (m_pXAxis && m_pYAxis && Prices(m_nMouseOverIdx - m_pXAxis->GetRightSpan(), open, high, low, close))
    text += "(O:" + m_pYAxis->GetFormattedStr(open) + " H:" + m_pYAxis->GetFormattedStr(high) +
            " L:" + m_pYAxis->GetFormattedStr(low) + " C:" + m_pYAxis->GetFormattedStr(close) + ")";
  return text;
}

CString CGraphCandle::GetToolTipText() {
  CString text = CGraphBase::GetToolTipText();
  double open, high, low, close;
  if (m_pXAxis && m_pYAxis && Prices(m_nMouseOverIdx - m_pXAxis->GetRightSpan(), open, high, low, close))
    text += "O:" + m_pYAxis->GetFormattedStr(open) + "\nH:" + m_pYAxis->GetFormattedStr(high) +
            "\nL:" + m_pYAxis->GetFormattedStr(low) + "\nC:" + m_pYAxis->GetFormattedStr(close);
  return text;
}

// The area around the hovered bar, from 3 pixels above its high to 3 below its low; an empty
// rectangle when the slot holds no bar.
CRect CGraphCandle::GetToolTipChkRect() {
  if (!m_pXAxis || !m_pYAxis) return CRect(0, 0, 0, 0);
  const int d = m_nMouseOverIdx - m_pXAxis->GetRightSpan();
  if (d < 0 || d >= m_arrResult[1].GetSize() || d >= m_arrResult[2].GetSize()) return CRect(0, 0, 0, 0);
  const CRect r = GetRect();
  const int x = m_pXAxis->GetPos(r, m_nMouseOverIdx);
  // The floor of 2 keeps narrow bars reachable. A slot 10 pixels wide gives half = 5 and an area
  // from x - 6 to x + 6, while one of 3 pixels gives x - 3 to x + 3.
  const int half = std::max(2, Cut(m_pXAxis->GetFact(r.Width())) / 2);
  return CRect(x - half - 1, m_pYAxis->GetPos(r, m_arrResult[1][d]) - 3, x + half + 1,
               m_pYAxis->GetPos(r, m_arrResult[2][d]) + 3);
}

// ---------------------------------------------------------------- sticks

CGraphStick::CGraphStick() {
  m_nObjType = GRAPH_STICK;
  m_nZOrder = 1;
}

// Ensures the three entries, up, down and steady, that DrawStyle indexes directly. A shorter list
// is replaced as a whole, so colours already in it are lost.
void CGraphStick::CheckFillColor() {
  CArray<CFillColor, const CFillColor&>& fill = m_PropData.m_arrFillColor;
  if (fill.GetSize() > 2) return;
  fill.RemoveAll();
  const struct {
    const char* text;
    COLORREF colour;
  } kDefaults[] = {{"Up", RGB(255, 0, 0)}, {"Down", RGB(0, 0, 255)}, {"Steady", RGB(0, 0, 0)}};
  for (const auto& entry : kDefaults) {
    CFillColor band;
    band.m_strText = entry.text;
    band.m_clrColor = entry.colour;
    band.m_nFill = 1;
    fill.Add(band);
  }
}

// Finds the series by role and turns the chosen type into a colour mode. The fallbacks at the end
// need both, so they must stay last.
void CGraphStick::UpdateProp() {
  CGraphBase::UpdateProp();
  m_nOpenIdx = SeriesOfBit(SERIES_OPEN);
  m_nHighIdx = SeriesOfBit(SERIES_HIGH);
  m_nCloseIdx = SeriesOfBit(SERIES_CLOSE);
  m_nValueIdx = GetYDataSeriesIdx();
  m_nColorMode = 0;
  INT_PTR i = 0;
  while (i < m_PropData.m_arrMaTypeList.GetSize() && m_PropData.m_arrMaTypeList[i] != m_PropData.m_strMaType) ++i;
  if (i < m_PropData.m_arrMaTypeValue.GetSize()) {
    const CString& value = m_PropData.m_arrMaTypeValue[i];
    // Modes name what Direction compares: 1 the closes, 2 the highs, 3 the stick values
    // themselves, 4 the close with the open of the same bar. Mode 0 draws in the steady colour.
    // The stored text is numbered differently, so "1" becomes 3 and "2" becomes 1.
    m_nColorMode = value == "1" ? 3 : value == "2" ? 1 : value == "3" ? 2 : value == "4" ? 4 : 0;
  }
  // A mode whose series is absent falls back to 0, so that Direction is not asked for a comparison
  // it cannot make.
  if (m_nOpenIdx < 0 && m_nColorMode == 4) m_nColorMode = 0;
  if (m_nHighIdx < 0 && m_nColorMode == 2) m_nColorMode = 0;
  if (m_nCloseIdx < 0 && (m_nColorMode == 1 || m_nColorMode == 4)) m_nColorMode = 0;
}

// Mode 4 pairs open and close by index, which needs equal lengths, and those are checked after the
// base update. If they differ, the mode becomes 3, which needs the value series alone.
int CGraphStick::Update() {
  const int result = CGraphBase::Update();
  if (m_nColorMode == 4 &&
      !(m_nOpenIdx >= 0 && m_nCloseIdx >= 0 && m_arrResult[m_nOpenIdx].GetSize() == m_arrResult[m_nCloseIdx].GetSize()))
    m_nColorMode = 3;
  return result;
}

void CGraphStick::ResultsChanged(int count) { m_peaks.Changed(count); }

void CGraphStick::Calc(int from) {
  // Set before the analysis function runs, so a count written by that function is not overwritten.
  // The min-max caches are linked and refreshed afterwards, when the results are in place.
  m_nResultChanged = -1;
  if (m_pfnAnal) m_pfnAnal(this, &from);
  LinkMinMaxCaches();
  RefreshCaches();
}

int CGraphStick::GetDataSize() { return m_nValueIdx < 0 ? 0 : static_cast<int>(m_arrResult[m_nValueIdx].GetSize()); }

int CGraphStick::GetAxisInfo(int& first, int& last, int& count) {
  if (m_nValueIdx < 0 || m_arrResult[m_nValueIdx].IsEmpty()) return 0;
  const int spans = m_pXAxis ? m_pXAxis->GetRightSpan() + m_pXAxis->GetLeftSpan() : 0;
  first = 0;
  // Both spans count as slots of the axis. With 100 values, a right span of 5 and a left span of
  // 2, last is 106 and count is 107.
  last = std::max(0, static_cast<int>(m_arrResult[m_nValueIdx].GetSize()) + spans - 1);
  count = last + 1;
  return 1;
}

// Reports the range of the visible values with the minimum fixed at 0, so sticks keep their height
// relative to zero. The lowest value is not used, though m_nMinIdx still tells where it is. On
// failure the outputs are left as they were.
int CGraphStick::GetMinMax(double& minimum, double& maximum) {
  if (m_nValueIdx < 0 || !m_pXAxis) return 0;
  CMinMaxCache& cache = m_MinMax[m_nValueIdx];
  const int R = m_pXAxis->GetRightSpan();
  int minIdx = 0, maxIdx = 0;
  double low, high;
  const BOOL found =
      cache.GetMinMax(m_pXAxis->GetShowStart() - R, m_pXAxis->GetShowEnd() - R, low, high, minIdx, maxIdx, TRUE);
  if (!found) return 0;
  minimum = 0.0;
  maximum = high;
  m_dMinVal = 0.0;
  m_dMaxVal = high;
  m_nMinIdx = minIdx;
  m_nMaxIdx = maxIdx;
  return 1;
}

// Returns 1, 0 or -1 for the stick at index g, mostly against the next older value at g + 1. In
// mode 3 a value of 500 after 400 gives 1. A result of 0 with known set means steady; with known
// cleared there was nothing to compare, and the caller goes on with a neighbouring stick's colour.
int CGraphStick::Direction(int g, double v, bool& known) const {
  auto compare = [](double a, double b) { return a > b ? 1 : a < b ? -1 : 0; };
  const CSeries* open = Series(m_nOpenIdx);
  const CSeries* high = Series(m_nHighIdx);
  const CSeries* close = Series(m_nCloseIdx);
  const CSeries& value = m_arrResult[m_nValueIdx];
  known = true;
  switch (m_nColorMode) {
    case 1:
      if (close && g + 1 < close->GetSize()) return compare(close->GetData()[g], close->GetData()[g + 1]);
      break;
    case 2:
      if (high && g + 1 < high->GetSize()) return compare(high->GetData()[g], high->GetData()[g + 1]);
      break;
    case 3:
      if (g + 1 < value.GetSize()) return compare(v, value.GetData()[g + 1]);
      break;
    case 4:
      if (open && close && g < open->GetSize() && g < close->GetSize()) {
        const int d = compare(close->GetData()[g], open->GetData()[g]);
        // Equal open and close are settled by the older bar's close, as in SteadyDirection. The
        // oldest bar is then steady, and known stays true.
        if (d != 0) return d;
        if (g == value.GetSize() - 1) return 0;
        if (g + 1 < close->GetSize()) return compare(open->GetData()[g], close->GetData()[g + 1]);
        return 0;
      }
      break;
    default: return 0;
  }
  known = false;
  return 0;
}

void CGraphStick::DefaultDraw(CDC* dc) { DrawStyle(dc, false); }
void CGraphStick::FocusedDraw(CDC* dc) { DrawStyle(dc, true); }

void CGraphStick::DrawStyle(CDC* dc, bool focused) {
  if (!dc) return;
  // Must come before the loop, which reads three fill entries without checking the size.
  CheckFillColor();
  const CArray<CFillColor, const CFillColor&>& fill = m_PropData.m_arrFillColor;
  CPen pens[3];
  CBrush brushes[3];
  for (int i = 0; i < 3; ++i) {
    const COLORREF colour = focused ? DarkenColor(fill[i].m_clrColor) : static_cast<COLORREF>(fill[i].m_clrColor);
    pens[i].CreatePen(PS_SOLID, focused ? 2 : 1, colour);
    MakeBrush(brushes[i], fill[i].m_nFill != 0, colour);
  }
  DrawSticks(dc, &pens[0], &pens[1], &pens[2], &brushes[0], &brushes[1], &brushes[2]);
}

// Draws one rectangle per value from the axis minimum up to the value, going from the newest slot
// in view to the oldest.
void CGraphStick::DrawSticks(CDC* dc, CPen* upPen, CPen* downPen, CPen* steadyPen, CBrush* upBrush, CBrush* downBrush,
                             CBrush* steadyBrush) {
  if (m_nValueIdx < 0 || !m_pXAxis || !m_pYAxis) return;
  int first, last;
  if (!VisibleSlots(dc, first, last)) return;
  CKeepPenBrush keep(dc);
  const CRect r = GetRect();
  const double f = m_pXAxis->GetFact(r.Width());
  const double yFact = m_pYAxis->GetFact(r.Height());
  const BarWidth bar(f);
  const int R = m_pXAxis->GetRightSpan();
  const CSeries& values = m_arrResult[m_nValueIdx];
  const int length = static_cast<int>(values.GetSize());
  const int base = m_pYAxis->GetPos(r.bottom, yFact, m_pYAxis->GetMinValue());
  // Ordered down, steady, up, so that a direction of -1, 0 or 1 plus one is the array index.
  CPen* pens[3] = {downPen, steadyPen, upPen};
  CBrush* brushes[3] = {downBrush, steadyBrush, upBrush};
  int state = 0;
  if (f < 1.0) {
    DrawStickColumns(dc, pens, brushes, first, last);
    return;
  }
  for (int k = first; k <= last; ++k) {
    const int g = k - R;
    if (g < 0) continue;
    if (g >= length) break;
    const double v = values.GetData()[g];
    // Missing and zero values draw nothing and leave state alone, so the colour handed on comes
    // from the last stick with a known move.
    if (IsNoData(v) || v == 0) continue;
    bool known;
    const int direction = Direction(g, v, known);
    if (known) state = direction;
    const int x = m_pXAxis->GetPos(r.right, f, k);
    keep.Use(pens[state + 1], brushes[state + 1]);
    const CRect stick = Normalised(x - bar.h, m_pYAxis->GetPos(r.bottom, yFact, v), x - bar.h + bar.W, base);
    dc->Rectangle(&stick);
  }
}

// Sticks narrower than a pixel: the tallest of each column, in its own colour. A stick's colour
// is its move, or, where that is unknown, the colour of the newer stick before it; a column takes
// the colour its tallest stick has, and hands on that of its oldest stick with a known move.
// The columns are found first, asking ahead for the prices their colours are read from (far
// apart in a long history), and runs of neighbouring columns in one colour are drawn in one call.
void CGraphStick::DrawStickColumns(CDC* dc, CPen* const pens[3], CBrush* const brushes[3], int first, int last) {
  // Works in two passes: the first finds the tallest stick of each column through m_peaks and
  // stores it in m_columns, the second settles the colours and draws. Being split, the first pass
  // can prefetch what the second one reads.
  CKeepPenBrush keep(dc);
  const CRect r = GetRect();
  const double f = m_pXAxis->GetFact(r.Width());
  const double yFact = m_pYAxis->GetFact(r.Height());
  const int R = m_pXAxis->GetRightSpan();
  const CSeries& values = m_arrResult[m_nValueIdx];
  const double* v = values.GetData();
  const int base = m_pYAxis->GetPos(r.bottom, yFact, m_pYAxis->GetMinValue());
  // Cuts the range at the slot of the oldest value, so that index to - R stays inside the series.
  const int end = std::min(last, static_cast<int>(values.GetSize()) - 1 + R);
  const CSeries* read[3] = {Series(m_nOpenIdx), Series(m_nHighIdx), Series(m_nCloseIdx)};
  auto ahead = [&](int g) {
    for (const CSeries* series : read)
      if (series && g < series->GetSize()) __builtin_prefetch(series->GetData() + g);
  };
  std::vector<StickColumn>& columns = m_columns;
  columns.clear();
  // The last repaint's columns whose values did not change since: those older than the newest
  // values changed, in the values found then (a push changes the newest few, a reload any).
  const int length = static_cast<int>(values.GetSize());
  m_peaks.Begin(&values, length);
  const int newest = length - 1;  // a value's position from the oldest is newest - its index
  vantrel::ForEachColumn(*m_pXAxis, r.right, f, std::max(first, R), end, [&](int x, int from, int to) {
    // Positions count from the oldest value, as in DrawCandleColumns, so they hold when a new
    // value shifts the indexes.
    const int low = newest - (to - R), high = newest - (from - R);
    // The old column that shares most values with this one (the one it became, a bar off).
    const auto* was = m_peaks.Match(low, high);
    // A column's reads lie a column's values apart: those of the columns a few ahead are asked
    // for now, so their waits overlap.
    if (const auto* next = m_peaks.Upcoming(4))
      for (int p : {next->high, next->low, next->found})
        if (p >= 0 && p <= newest) __builtin_prefetch(v + (newest - p));
    // For a matched column the old range and the old peak are turned back into indexes by newest,
    // with -1 for no peak, so the search can build on them. Without a match the whole column is
    // searched.
    const int g = was ? vantrel::TallestStickAgain(v, from - R, to - R, newest - was->high, newest - was->low,
                                                   was->found < 0 ? -1 : newest - was->found)
                      : vantrel::TallestStick(v, from - R, to - R);
    // Stored even when no stick was found, so that an empty column is remembered as well.
    m_peaks.Keep(low, high, g < 0 ? -1 : newest - g);
    if (g < 0) return;
    ahead(g);
    ahead(to - R);
    // The colours below read the volumes there too, no longer met by a walk of the column.
    __builtin_prefetch(v + g);
    __builtin_prefetch(v + (to - R));
    // The tallest stick is stored as a slot, like from and to; the second pass takes R off again.
    columns.push_back({x, from, to, g + R});
  });
  m_peaks.End(&values, length);
  auto drawn = [&](double value) { return vantrel::StickDrawn(value); };
  std::vector<POINT>& points = m_points;
  std::vector<DWORD>& counts = m_counts;
  int pending = -1;
  auto flush = [&] {
    if (counts.empty()) return;
    keep.Use(pens[pending + 1], brushes[pending + 1]);
    dc->PolyPolyline(points.data(), counts.data(), static_cast<int>(counts.size()));
    points.clear();
    counts.clear();
  };
  points.clear();
  counts.clear();
  // Carried from column to column, newest to oldest, like the state in DrawSticks.
  int state = 0;
  for (const StickColumn& column : columns) {
    const int from = column.from, to = column.to, tallest = column.tallest;
    // The colour at the tallest stick: its own move, else the last known one before it.
    int columnState = state;
    // Lower slots are newer, so this walks from the tallest stick towards newer ones and takes the
    // first known move. If there is none, the colour handed on by the newer column stays.
    for (int k = tallest; k >= from; --k) {
      bool known;
      const int direction = drawn(v[k - R]) ? Direction(k - R, v[k - R], known) : (known = false, 0);
      if (!known) continue;
      columnState = direction;
      break;
    }
    // Starts at the oldest stick, so the first known move found is the one nearest to the next,
    // older column.
    for (int k = to; k >= from; --k) {
      bool known;
      const int direction = drawn(v[k - R]) ? Direction(k - R, v[k - R], known) : (known = false, 0);
      if (!known) continue;
      state = direction;
      break;
    }
    if (columnState != pending) flush();
    pending = columnState;
    points.push_back({column.x, m_pYAxis->GetPos(r.bottom, yFact, v[tallest - R])});
    // One row past the base, because the line leaves out its end pixel.
    points.push_back({column.x, base + 1});
    counts.push_back(2);
  }
  flush();
}

// Tests the stick in the slot under the point, from its value down to the bottom of the graph
// frame. Zero and missing values cannot be hit, as no stick is drawn for them.
int CGraphStick::HitTest(CPoint pt) {
  if (CGraphBase::HitTest(pt)) return 1;
  if (!m_pDataSet || m_nValueIdx < 0 || !m_pXAxis || !m_pYAxis || !m_rcGraphFrame.PtInRect(pt)) return 0;
  const CRect r = GetRect();
  const int slot = m_pXAxis->GetIdx(r, pt.x);
  const int g = slot - m_pXAxis->GetRightSpan();
  if (g < 0 || g >= GetDataSize()) return 0;
  const double v = m_arrResult[m_nValueIdx][g];
  if (v == 0 || IsNoData(v)) return 0;
  const int x = m_pXAxis->GetPos(r, slot);
  const int half = Cut(m_pXAxis->GetFact(r.Width())) / 2;
  CRect stick = Normalised(x - half, m_pYAxis->GetPos(r, v), x + half, m_rcGraphFrame.bottom);
  // With half at 0 the left and right edges coincide and the rectangle would hold no point, so it
  // is widened by a pixel.
  if (stick.Width() < 1) stick.left -= 1;
  return stick.PtInRect(pt) ? 1 : 0;
}

CString CGraphStick::GetRemarkString(int index) {
  CString text = CGraphBase::GetRemarkString(index);
  if (m_nValueIdx < 0 || !m_pXAxis || !m_pYAxis) return text;
  const int d = m_nMouseOverIdx - m_pXAxis->GetRightSpan();
  if (d < 0 || d >= m_arrResult[m_nValueIdx].GetSize()) return text;
  const CString value = m_pYAxis->GetFormattedStr(m_arrResult[m_nValueIdx][d]);
  return value.IsEmpty() ? text : text + "(" + value + ")";
}

// Unlike the remark, which falls back to the base text, the tooltip is empty when the slot under
// the mouse has no value or its formatted text is empty.
CString CGraphStick::GetToolTipText() {
  if (m_nValueIdx < 0 || !m_pXAxis || !m_pYAxis) return CString();
  const int d = m_nMouseOverIdx - m_pXAxis->GetRightSpan();
  if (d < 0 || d >= m_arrResult[m_nValueIdx].GetSize()) return CString();
  const CString value = m_pYAxis->GetFormattedStr(m_arrResult[m_nValueIdx][d]);
  return value.IsEmpty() ? CString() : CGraphBase::GetToolTipText() + value;
}
