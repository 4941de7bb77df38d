/*
 * Splits the visible price range into equal bands, adds up the volume of the bars whose price
 * falls in each, and draws the sums as horizontal bars with labels. GetMinMax does the summing
 * along with finding the range, so it has to run before the bands can be laid out. Looks turns the
 * sums into rectangles and labels for both drawing and repainting. DefaultDraw keeps what it
 * painted, and GetRepaintMarks compares that with the current layout to ask only for the rows that
 * changed.
 */
#include "graphs/GraphVolumeAtPrice.h"

#include <algorithm>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "ColorContrast.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "graphs/GraphDrawKit.h"

using vantrel::CKeepPenBrush;
using vantrel::Cut;
using vantrel::Normalised;

namespace {

// No pane is tall enough to show more bands than this a pixel each; the bound keeps a damaged
// chart file from asking for the memory of billions.
constexpr int kMostBands = 1000;

}  // namespace

CGraphVolumeAtPrice::CGraphVolumeAtPrice() {
  m_nObjType = GRAPH_VOLUMEATPRICE;
  m_nZOrder = 2;
}

void CGraphVolumeAtPrice::UpdateProp() {
  CGraphBase::UpdateProp();
  int n = 0;
  // The result series are packed in the order of the set bits, so n counts the set bits passed so
  // far: with only bits 8 and 16 set, they are series 0 and 1.
  for (int bit = 1; bit <= 128; bit <<= 1) {
    if (!(m_nWhichData & bit)) continue;
    if (bit == SERIES_VOLUME) m_nVolumeIdx = n;
    else if (bit == m_nWhichYData) m_nPriceIdx = n;
    ++n;
  }
  m_nBandCount = std::min(m_PropData.m_nArg[0], kMostBands);
  const CStringArray& names = m_PropData.m_arrMaTypeList;
  // The first listed name selects shares in percent, the second plain volumes.
  const INT_PTR at = names.GetSize() > 0 && names[0] == m_PropData.m_strMaType   ? 0
                     : names.GetSize() > 1 && names[1] == m_PropData.m_strMaType ? 1
                                                                                  : -1;
  bool later = false;
  for (INT_PTR i = 2; i < names.GetSize() && at < 0; ++i) later = later || names[i] == m_PropData.m_strMaType;
  // A name found further down the list leaves the label mode as it was; one that is not listed at
  // all gives percent.
  if (!later) m_nLabelMode = at == 1 ? 1 : 0;
}

int CGraphVolumeAtPrice::GetMinMax(double& minimum, double& maximum) {
  if (m_nPriceIdx < 0 || m_nVolumeIdx < 0 || !m_pXAxis || m_arrResult[m_nPriceIdx].IsEmpty()) return 0;
  const int R = m_pXAxis->GetRightSpan();
  // Axis slots become bar indices by taking off the right span. The start may then be negative,
  // which the loop below clamps to 0.
  const int from = m_pXAxis->GetShowStart() - R, to = m_pXAxis->GetShowEnd() - R;
  CMinMaxCache& cache = m_MinMax[m_nPriceIdx];
  cache.m_pSeries = &m_arrResult[m_nPriceIdx];
  double low, high;
  int lowIdx, highIdx;
  // On failure the bands and extremes of the last successful call stay in place.
  if (!cache.Calc(from, to, low, high, lowIdx, highIdx)) return 0;
  minimum = m_dMinVal = low;
  maximum = m_dMaxVal = high;
  m_nMinIdx = lowIdx;
  m_nMaxIdx = highIdx;
  // A band count below 1 keeps one band: every bar's volume lies in it.
  const int N = std::max(1, m_nBandCount);
  m_arrBand.assign(static_cast<std::size_t>(N), 0.0);
  m_dTotalVolume = 0;
  const CSeries& prices = m_arrResult[m_nPriceIdx];
  const CSeries& volumes = m_arrResult[m_nVolumeIdx];
  const int size = static_cast<int>(m_arrResult[0].GetSize());
  for (int u = std::max(0, from); u <= to && u < size; ++u) {
    if (u >= prices.GetSize() || u >= volumes.GetSize() || IsNoData(prices[u]) || IsNoData(volumes[u])) continue;
    // With a range of 100 to 110 and 5 bands, each is 2 wide: 104 falls in band 2, and 110 gives
    // 5, which the clamp puts in band 4. A flat range would divide by zero, so everything goes to
    // band 0.
    const int k = high > low ? std::clamp(Cut((prices[u] - low) / ((high - low) / N)), 0, N - 1) : 0;
    m_arrBand[static_cast<std::size_t>(k)] += volumes[u];
    m_dTotalVolume += volumes[u];
  }
  // On a tie both searches return the first element, the band at the lowest price.
  m_nSmallest = static_cast<int>(std::min_element(m_arrBand.begin(), m_arrBand.end()) - m_arrBand.begin());
  m_nLargest = static_cast<int>(std::max_element(m_arrBand.begin(), m_arrBand.end()) - m_arrBand.begin());
  return 1;
}

CString CGraphVolumeAtPrice::BandLabel(int k) const {
  const double volume = m_arrBand[static_cast<std::size_t>(k)];
  // Adding a half before the cut rounds to the nearest whole: 1234.5 reads as 1235.
  if (m_nLabelMode == 1) return FormatThousands(Cut(volume + 0.5));
  // Nothing traded in view: every share reads 0.
  return CString::Formatted("%.2f%%", m_dTotalVolume > 0 ? volume / m_dTotalVolume * 100 : 0.0);
}

// Leaves `looks` empty while no smallest or largest band is known. Band 0 lies at the lowest
// price, so bands go up the pane as k grows.
void CGraphVolumeAtPrice::Looks(const CRect& r, std::vector<BandLook>& looks) const {
  looks.clear();
  if (!m_pYAxis || m_nSmallest < 0 || m_nLargest < 0) return;
  const int N = static_cast<int>(m_arrBand.size());
  const double largest = m_arrBand[static_cast<std::size_t>(m_nLargest)];
  const double h = (m_dMaxVal - m_dMinVal) / N;
  looks.resize(static_cast<std::size_t>(N));
  for (int k = 0; k < N; ++k) {
    BandLook& look = looks[static_cast<std::size_t>(k)];
    const double volume = m_arrBand[static_cast<std::size_t>(k)];
    // Lengths are relative to the largest band, which spans the pane: in 300 pixels, 50 against a
    // largest of 200 gives 75. With no volume at all every length is 0.
    const int length = largest > 0 ? Cut(r.Width() * volume / largest) : 0;
    look.bar = Normalised(r.left, m_pYAxis->GetPos(r, m_dMinVal + k * h), r.left + length,
                          m_pYAxis->GetPos(r, m_dMinVal + (k + 1) * h));
    // Neighbouring bands share an edge; giving up the top row keeps them apart.
    look.bar.top += 1;
    // This marks the band of the largest volume, not the one at the highest price.
    look.top = k == m_nLargest;
    look.label = BandLabel(k);
  }
}

void CGraphVolumeAtPrice::DefaultDraw(CDC* dc) {
  if (!dc) return;
  const CRect r = GetRect();
  // Stored before the early return, so that GetRepaintMarks also knows about a paint that showed
  // no bands.
  Looks(r, m_arrDrawn);
  m_rcDrawn = r;
  if (m_arrDrawn.empty()) return;
  const CArray<CFillColor, const CFillColor&>& fill = m_PropData.m_arrFillColor;
  const COLORREF normal = fill.GetSize() > 0 ? static_cast<COLORREF>(fill[0].m_clrColor) : RGB(160, 176, 208);
  const COLORREF highlight = fill.GetSize() > 1 ? static_cast<COLORREF>(fill[1].m_clrColor) : RGB(230, 120, 0);
  CPen normalPen(PS_SOLID, 1, normal), highlightPen(PS_SOLID, 1, highlight);
  CBrush normalBrush(normal), highlightBrush(highlight);
  // Declared after the pens and brushes, so it is destroyed before them.
  CKeepPenBrush keep(dc);
  const UINT oldAlign = dc->SetTextAlign(TA_CENTER);
  const COLORREF oldText = dc->GetTextColor(), oldBk = dc->GetBkColor();
  const int oldMode = dc->GetBkMode();
  for (const BandLook& look : m_arrDrawn) {
    const CRect& bar = look.bar;
    keep.Use(look.top ? &highlightPen : &normalPen, look.top ? &highlightBrush : &normalBrush);
    dc->RoundRect(bar.left, bar.top, bar.right, bar.bottom, bar.Height(), bar.Height());
    const CSize size = dc->GetTextExtent(look.label);
    // The tallest label seen so far; GetRepaintMarks needs it to know how far below a thin band
    // its label reaches.
    m_nLabelHeight = std::max(m_nLabelHeight, static_cast<int>(size.cy));
    // The label stands on a patch of its band's colour: past the end of a short band it reads
    // as the band's own, whatever the pane's colour, and on any theme.
    const int left = size.cx < bar.Width() - 8 ? bar.right - size.cx - 4 : bar.left + 4;
    const COLORREF band = look.top ? highlight : normal;
    dc->SetTextColor(rastwick::ReadableOn(RGB(0, 0, 0), band));
    dc->SetBkMode(OPAQUE);
    dc->SetBkColor(band);
    TextOutCenter(dc, look.label, left, bar.top + 2, left + size.cx, bar.top + 2 + size.cy, size.cy);
  }
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBk);
  dc->SetBkMode(oldMode);
  dc->SetTextAlign(oldAlign);
}

void CGraphVolumeAtPrice::GetRepaintMarks(std::vector<CRect>& marks) {
  CGraphBase::GetRepaintMarks(marks);
  // Nothing of the bands is on the screen before their first paint.
  if (m_arrDrawn.empty() && m_rcDrawn.IsRectEmpty()) return;
  const CRect r = GetRect();
  std::vector<BandLook> now;
  Looks(r, now);
  // Bands cannot be matched one to one after a move, a resize or a new band count, so both the old
  // and the new area are asked for.
  if (r != m_rcDrawn || now.size() != m_arrDrawn.size()) {
    marks.push_back(m_rcDrawn);
    marks.push_back(r);
    return;
  }
  // A band's row runs across the pane (its label may stand past its bar's end) and down as far as
  // its label reaches. Neighbouring changed bands are asked for as one rectangle.
  const int right = m_pFrame ? std::max(r.right + 1, m_pFrame->GetRect().right) : r.right + 1;
  auto row = [&](const CRect& bar) {
    return CRect(r.left, bar.top - 1, right, std::max(bar.bottom, bar.top + 2 + m_nLabelHeight) + 1);
  };
  CRect run;
  for (std::size_t k = 0; k < now.size(); ++k) {
    if (now[k] == m_arrDrawn[k]) {
      if (!run.IsRectEmpty()) marks.push_back(run);
      run.SetRectEmpty();
      continue;
    }
    CRect both;
    // The old row has to be cleared and the new one painted, so the mark covers both.
    both.UnionRect(row(m_arrDrawn[k].bar), row(now[k].bar));
    if (run.IsRectEmpty()) run = both;
    else run.UnionRect(run, both);
  }
  // A run that reaches the last band is still open here. If bands 1, 2 and 5 of 0 to 5 changed,
  // the loop pushed 1 and 2 together and this adds 5.
  if (!run.IsRectEmpty()) marks.push_back(run);
}
