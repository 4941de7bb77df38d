#include "graphs/GraphCandleVolume.h"

#include <algorithm>
#include <climits>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "XAxisCandleVolume.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "graphs/GraphDrawKit.h"

using vantrel::CKeepPenBrush;
using vantrel::Cut;
using vantrel::Normalised;

CGraphCandleVolume::CGraphCandleVolume() { m_nObjType = GRAPH_CANDLEVOLUME; }

int CGraphCandleVolume::Update() {
  CGraphBase::Update();
  struct Item {
    int bit;
    int* idx;
  };
  for (const Item& item : {Item{SERIES_OPEN, &m_nOpenIdx}, Item{SERIES_HIGH, &m_nHighIdx}, Item{SERIES_LOW, &m_nLowIdx},
                           Item{SERIES_CLOSE, &m_nCloseIdx}, Item{SERIES_VOLUME, &m_nVolumeIdx}})
    if (SeriesOfBit(item.bit) >= 0) *item.idx = SeriesOfBit(item.bit);
  UpdateTotalVolume();
  return 1;
}

void CGraphCandleVolume::RTUpdate(int unused) {
  CGraphBase::RTUpdate(unused);
  // A push changes the newest volume, and with it the average that empty slots are wide.
  UpdateTotalVolume();
}

void CGraphCandleVolume::UpdateTotalVolume() {
  if (!m_pVolumeAxis) return;
  const CSeries& volumes = Series(m_nVolumeIdx);
  double total = 0;
  for (INT_PTR i = 0; i < volumes.GetSize(); ++i) total += volumes[i];
  m_pVolumeAxis->SetVolumes(total, m_pVolumeAxis->GetVisibleVolume(), volumes.IsEmpty() ? 0.0 : total / volumes.GetSize());
}

void CGraphCandleVolume::UpdateProp() {
  CGraphBase::UpdateProp();
  if (m_pXAxis && m_pXAxis->GetObjType() == SHOBJ_XAXIS_CANDLEVOLUME)
    m_pVolumeAxis = static_cast<CXAxisCandleVolume*>(m_pXAxis);
}

int CGraphCandleVolume::GetMinMax(double& minimum, double& maximum) {
  if (!m_pXAxis || m_pXAxis->GetShowStart() < 0 || m_pXAxis->GetShowEnd() < 0) return 0;
  // The Y range follows the prices only.
  const int found = CGraphBase::GetMinMax(minimum, maximum, m_pXAxis->GetShowStart(), m_pXAxis->GetShowEnd(), kResults,
                                          m_nVolumeIdx);
  UpdateVisibleVolume();
  return found;
}

void CGraphCandleVolume::UpdateVisibleVolume() {
  if (!m_pVolumeAxis) return;
  const CSeries& volumes = Series(m_nVolumeIdx);
  const int R = m_pVolumeAxis->GetRightSpan();
  const int to = std::min(m_pVolumeAxis->GetShowEnd() - R, static_cast<int>(volumes.GetSize()) - 1);
  double sum = 0;
  for (int u = std::max(0, m_pVolumeAxis->GetShowStart() - R); u <= to; ++u) sum += volumes[u];
  m_pVolumeAxis->SetVolumes(m_pVolumeAxis->GetTotalVolume(), sum, m_pVolumeAxis->GetAvgVolume());
}

std::vector<CGraphCandleVolume::Bar> CGraphCandleVolume::Layout(int leftmost) {
  std::vector<Bar> bars;
  if (!m_pVolumeAxis) return bars;
  const CXAxisCandleVolume& axis = *m_pVolumeAxis;
  const CSeries& volumes = Series(m_nVolumeIdx);
  const int n = static_cast<int>(volumes.GetSize());
  const int S = axis.GetShowStart(), E = axis.GetShowEnd(), R = axis.GetRightSpan();
  const int v = E >= R + n ? R + E - n : 0;
  const int e = S < R ? R - S : 0;
  const double units = axis.GetVisibleVolume() + axis.GetAvgVolume() * (e + v);
  const CRect r = GetRect();
  // Nothing traded in view (or at all): there is no width to share out.
  if (units <= 0 || E < S) return bars;
  const double f = r.Width() / units;
  bars.reserve(static_cast<std::size_t>(std::max(0, std::min(E, R + n - 1) - std::max(S, R) + 1)));
  double xr = r.right;
  if (S < R) xr -= axis.GetAvgVolume() * e * f;
  for (int k = S; k <= E && xr >= leftmost; ++k) {
    const int g = k - R;
    if (g < 0) continue;
    if (g >= n) break;
    const double bw = f * volumes[g];
    if (bw <= 0) continue;
    Bar bar{g, Cut(xr - bw), Cut(xr), 0};
    if (bar.right - bar.left > 1) bar.left += 1;
    bar.mid = (bar.left + bar.right) / 2;
    bars.push_back(bar);
    xr -= bw;
  }
  return bars;
}

void CGraphCandleVolume::DefaultDraw(CDC* dc) { Paint(dc, false); }
void CGraphCandleVolume::FocusedDraw(CDC* dc) { Paint(dc, true); }

void CGraphCandleVolume::Paint(CDC* dc, bool focused) {
  const INT_PTR size = m_arrResult[0].GetSize();
  if (!dc || !m_pYAxis || size == 0 || m_arrResult[1].GetSize() != size || m_arrResult[2].GetSize() != size ||
      m_arrResult[3].GetSize() != size)
    return;
  const CArray<CFillColor, const CFillColor&>& fill = m_PropData.m_arrFillColor;
  // Up, down and steady; the steady colour is always black.
  COLORREF colours[3] = {fill.GetSize() > 0 ? static_cast<COLORREF>(fill[0].m_clrColor) : RGB(255, 0, 0),
                         fill.GetSize() > 1 ? static_cast<COLORREF>(fill[1].m_clrColor) : RGB(0, 0, 255), RGB(0, 0, 0)};
  bool filled[3];
  CPen pens[3];
  CBrush brushes[3];
  for (int i = 0; i < 3; ++i) {
    filled[i] = i < fill.GetSize() ? fill[i].m_nFill != 0 : true;
    const COLORREF c = focused ? DarkenColor(colours[i]) : colours[i];
    pens[i].CreatePen(PS_SOLID, focused ? 2 : 1, c);
    brushes[i].CreateSolidBrush(c);
  }
  enum { kUp = 0, kDown = 1, kSteady = 2 };
  const CRect r = GetRect();
  const double yFact = m_pYAxis->GetFact(r.Height());
  auto row = [&](double v) { return m_pYAxis->GetPos(r.bottom, yFact, v); };
  const CSeries& closes = Series(m_nCloseIdx);
  CKeepPenBrush keep(dc);
  // Bars are laid out from the newest, right to left; those left of the clip box are not drawn
  // (a push repaints the newest bars' strip).
  CRect clip;
  const bool clipped = dc->GetClipBox(&clip) != NULLREGION && !clip.IsRectEmpty();
  // Bars narrower than a pixel are painted a column at a time; with thin pens only. A hollow
  // box's outline runs down both its edges, one pixel apart: the column to its right was painted
  // before, so what the box paints there still comes after it.
  const bool merge = clipped && !focused;
  vantrel::CColumnRows column(keep, dc, clip);
  int columnX = 0;
  for (const Bar& bar : Layout(clipped ? clip.left - 4 : INT_MIN)) {
    const int g = bar.g;
    if (g >= Series(m_nOpenIdx).GetSize() || g >= Series(m_nHighIdx).GetSize() || g >= Series(m_nLowIdx).GetSize() ||
        g >= closes.GetSize())
      continue;
    const double O = Series(m_nOpenIdx)[g], H = Series(m_nHighIdx)[g], L = Series(m_nLowIdx)[g], C = closes[g];
    const int yH = row(H), yL = row(L);
    CRect body = m_nMode == 1 ? Normalised(bar.left, row(C), bar.right, row(O)) : Normalised(bar.left, yH, bar.right, yL);
    if (body.right - body.left < 1) body.right += 1;
    int side;
    bool box = true;
    if (O != C) {
      side = O < C ? kUp : kDown;
    } else if (g == size - 1 || g + 1 >= closes.GetSize()) {
      side = kSteady;
      box = false;
    } else {
      const double previous = closes[g + 1];
      side = O > previous ? kUp : O == previous ? kSteady : kDown;
      box = m_nMode == 2;
    }
    const bool narrow = merge && bar.right - bar.left <= 1 && bar.mid == bar.left;
    if (!narrow || bar.left != columnX) column.Flush();
    if (narrow) {
      // The rows the bar's rectangle (short of its bottom edge) and strokes cover in its column;
      // a body of one row between equal open and close is a stroke of one pixel.
      const int x = columnX = bar.left;
      CPen* pen = &pens[side];
      if (m_nMode == 1 && O == C) {
        column.Add(x, body.top, body.top + 1, pen, nullptr);
        column.Stroke(x, yH, yL, pen);
        continue;
      }
      if (!box) continue;
      if (filled[side]) {
        column.Add(x, body.top, body.bottom, pen, &brushes[side]);
      } else {
        column.Add(x, body.top, body.bottom + 1, pen, nullptr);
        column.Add(x + 1, body.top, body.bottom + 1, pen, nullptr);
      }
      if (m_nMode != 1) continue;
      column.Stroke(x, yH, body.top, pen);
      column.Stroke(x, body.bottom, yL, pen);
      continue;
    }
    keep.Use(&pens[side], &brushes[side]);
    if (m_nMode == 1 && O == C) {
      dc->MoveTo(body.left, body.top);
      dc->LineTo(body.right, body.bottom);
      dc->MoveTo(bar.mid, yH);
      dc->LineTo(bar.mid, yL);
      continue;
    }
    if (!box) continue;
    if (filled[side]) dc->Rectangle(&body);
    else DrawRect(dc, body);
    if (m_nMode != 1) continue;
    dc->MoveTo(bar.mid, yH);
    dc->LineTo(bar.mid, body.top);
    dc->MoveTo(bar.mid, body.bottom);
    dc->LineTo(bar.mid, yL);
  }
  column.Flush();
}

int CGraphCandleVolume::HitTest(CPoint pt) {
  if (!m_pDataSet || (m_pDataSet->m_arrDate.IsEmpty() && m_pDataSet->m_arrTime.IsEmpty()) || !m_pYAxis) return 0;
  const INT_PTR size = m_arrResult[0].GetSize();
  if (size == 0 || m_arrResult[1].GetSize() != size || m_arrResult[2].GetSize() != size ||
      m_arrResult[3].GetSize() != size || !m_rcGraphFrame.PtInRect(pt))
    return 0;
  if (CGraphBase::HitTest(pt)) return 1;
  const CRect r = GetRect();
  for (const Bar& bar : Layout()) {
    if (bar.left > pt.x) continue;
    if (bar.right < pt.x) return 0;
    const int g = bar.g;
    if (g >= Series(m_nOpenIdx).GetSize() || g >= Series(m_nHighIdx).GetSize() || g >= Series(m_nLowIdx).GetSize() ||
        g >= Series(m_nCloseIdx).GetSize())
      continue;
    const int yH = m_pYAxis->GetPos(r, Series(m_nHighIdx)[g]), yL = m_pYAxis->GetPos(r, Series(m_nLowIdx)[g]);
    CRect body;
    if (m_nMode == 1) {
      const int yO = m_pYAxis->GetPos(r, Series(m_nOpenIdx)[g]), yC = m_pYAxis->GetPos(r, Series(m_nCloseIdx)[g]);
      body = Normalised(bar.left, yC == yO ? yO - 1 : yO, bar.right, yC);
    } else {
      body = Normalised(bar.left, yH, bar.right, yL);
    }
    if (body.PtInRect(pt)) return 1;
    if (m_nMode == 1 && Normalised(bar.mid - 1, yH, bar.mid + 2, yL).PtInRect(pt)) return 1;
  }
  return 0;
}

int CGraphCandleVolume::MouseBar() const {
  if (!m_pXAxis) return -1;
  const int d = m_nMouseOverIdx - m_pXAxis->GetRightSpan();
  for (int idx : {m_nOpenIdx, m_nHighIdx, m_nLowIdx, m_nCloseIdx, m_nVolumeIdx})
    if (d < 0 || d >= Series(idx).GetSize()) return -1;
  return d;
}

CString CGraphCandleVolume::GetRemarkString(int index) {
  const CString text = CGraphBase::GetRemarkString(index);
  const int d = MouseBar();
  if (d < 0 || !m_pYAxis) return text;
  auto value = [&](int idx) { return m_pYAxis->GetFormattedStr(Series(idx)[d]); };
  return text + "(O:" + value(m_nOpenIdx) + " H:" + value(m_nHighIdx) + " L:" + value(m_nLowIdx) +
         " C:" + value(m_nCloseIdx) + ")";
}

CString CGraphCandleVolume::GetToolTipText() {
  const CString text = CGraphBase::GetToolTipText();
  const int d = MouseBar();
  if (d < 0 || !m_pYAxis) return text;
  for (int i = 0; i < 5; ++i)
    if (d >= m_arrResult[i].GetSize()) return text;
  auto value = [&](int i) { return m_pYAxis->GetFormattedStr(m_arrResult[i][d]); };
  return text + "O:" + value(0) + "\nH:" + value(1) + "\nL:" + value(2) + "\nC:" + value(3) +
         "\nV:" + FormatThousands(Cut(m_arrResult[4][d]));
}

CRect CGraphCandleVolume::GetToolTipChkRect() {
  const int d = m_pXAxis ? m_nMouseOverIdx - m_pXAxis->GetRightSpan() : -1;
  if (!m_pVolumeAxis || !m_pYAxis || d < 0 || d >= Series(m_nHighIdx).GetSize() || d >= Series(m_nLowIdx).GetSize() ||
      d >= Series(m_nVolumeIdx).GetSize())
    return CRect(0, 0, 0, 0);
  const CRect r = GetRect();
  const double f = m_pVolumeAxis->GetFact(r.Width());
  const int x = m_pVolumeAxis->GetPos(r.right, f, m_nMouseOverIdx);
  const int half = std::max(2, Cut(f * Series(m_nVolumeIdx)[d]) / 2);
  CRect box = Normalised(x - half, m_pYAxis->GetPos(r, Series(m_nHighIdx)[d]), x + half,
                         m_pYAxis->GetPos(r, Series(m_nLowIdx)[d]));
  box.InflateRect(1, 3, 1, 3);
  return box;
}
