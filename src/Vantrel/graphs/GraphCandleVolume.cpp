#include "graphs/GraphCandleVolume.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>
#include <vector>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "XAxisCandleVolume.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "graphs/GraphDrawKit.h"

using vantrel::CKeepPenBrush;
using vantrel::Cut;
using vantrel::Normalised;

namespace {

// A bar's edge made whole; in the int range without the range checks (the same whole number).
int Whole(double v) { return v > -2147483648.0 && v < 2147483647.0 ? static_cast<int>(v) : Cut(v); }

// The room a volume takes in the layout: none unless something traded.
double Width(double volume) { return volume > 0 ? volume : 0.0; }

}  // namespace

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
  m_nCoverKept = 0;
  m_bStepsKept = false;
  m_nSumsKept = 0;
  UpdateTotalVolume();
  return 1;
}

void CGraphCandleVolume::RTUpdate(int unused) {
  CGraphBase::RTUpdate(unused);
  CoverChanged();
  // Older bars than those a push changed keep their volumes; the newest are looked at by Steps.
  const int changed = GetResultChanged();
  if (changed < 0 || changed > static_cast<int>(m_stepsNewest.size())) m_bStepsKept = false;
  // A push changes the newest volume, and with it the average that empty slots are wide; the
  // sums over the older bars stand.
  const int count = static_cast<int>(Series(m_nVolumeIdx).GetSize());
  m_nSumsKept = changed < 0 ? 0 : std::max(0, std::min(m_nSumsKept, count - changed));
  UpdateTotalVolume();
}

void CGraphCandleVolume::UpdateTotalVolume() {
  if (!m_pVolumeAxis) return;
  const CSeries& volumes = Series(m_nVolumeIdx);
  const int count = static_cast<int>(volumes.GetSize());
  // Summed from the oldest bar, so that a new bar (the newest) adds one term to the sum of the
  // bars before it and the total is the very sum a count afresh gives: the layout's edges come
  // from it, and a push must place the bars where a reload places them.
  vantrel::SumFromOldest(m_volumeSums, m_nSumsKept, volumes, count, [](double volume) { return volume; });
  vantrel::SumFromOldest(m_widthSums, m_nSumsKept, volumes, count, Width);
  m_nSumsKept = count;
  const double total = m_volumeSums[static_cast<std::size_t>(count)];
  m_pVolumeAxis->SetVolumes(total, m_pVolumeAxis->GetVisibleVolume(), count == 0 ? 0.0 : total / count);
}

void CGraphCandleVolume::UpdateProp() {
  CGraphBase::UpdateProp();
  m_bStepsKept = false;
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
  const int n = static_cast<int>(volumes.GetSize());
  const int from = std::max(0, m_pVolumeAxis->GetShowStart() - R), to = std::min(m_pVolumeAxis->GetShowEnd() - R, n - 1);
  double sum = 0;
  // From the sums kept from the oldest bar: with every bar in view a new bar would otherwise add
  // up all of them again.
  if (from <= to && m_nSumsKept == n && m_volumeSums.size() == static_cast<std::size_t>(n) + 1)
    sum = m_volumeSums[static_cast<std::size_t>(n - from)] - m_volumeSums[static_cast<std::size_t>(n - to - 1)];
  else
    for (int u = from; u <= to; ++u) sum += volumes[u];
  m_pVolumeAxis->SetVolumes(m_pVolumeAxis->GetTotalVolume(), sum, m_pVolumeAxis->GetAvgVolume());
}

bool CGraphCandleVolume::LayoutEdges(Edges& edges) {
  if (!m_pVolumeAxis) return false;
  const CXAxisCandleVolume& axis = *m_pVolumeAxis;
  const CSeries& volumes = Series(m_nVolumeIdx);
  const int n = static_cast<int>(volumes.GetSize());
  const int S = axis.GetShowStart(), E = axis.GetShowEnd(), R = axis.GetRightSpan();
  const int v = E >= R + n ? R + E - n : 0;
  const int e = S < R ? R - S : 0;
  const double units = axis.GetVisibleVolume() + axis.GetAvgVolume() * (e + v);
  const CRect r = GetRect();
  // Nothing traded in view (or at all): there is no width to share out.
  if (units <= 0 || E < S) return false;
  if (m_nSumsKept != n || m_widthSums.size() != static_cast<std::size_t>(n) + 1) UpdateTotalVolume();
  if (m_widthSums.size() != static_cast<std::size_t>(n) + 1) return false;
  edges.sums = m_widthSums.data();
  edges.n = n;
  edges.f = r.Width() / units;
  edges.x0 = r.right;
  if (S < R) edges.x0 -= axis.GetAvgVolume() * e * edges.f;
  edges.first = std::min(std::max(S, R) - R, n);
  edges.end = std::max(edges.first, std::min(E - R + 1, n));
  edges.from = m_widthSums[static_cast<std::size_t>(n - edges.first)];
  return true;
}

CGraphCandleVolume::Bar CGraphCandleVolume::Edges::BarAt(int g) const {
  Bar bar{g, Whole(At(g + 1)), Whole(At(g)), 0};
  // A pixel of gap between bars wider than two.
  if (bar.right - bar.left > 1) bar.left += 1;
  bar.mid = (bar.left + bar.right) / 2;
  return bar;
}

template <class Fn>
bool CGraphCandleVolume::ForEachBar(int leftmost, Fn&& fn, double* fact) {
  Edges edges;
  if (!LayoutEdges(edges)) return false;
  if (fact) *fact = edges.f;
  const double* volume = Series(m_nVolumeIdx).GetData();
  for (int g = edges.first; g < edges.end; ++g) {
    if (edges.At(g) < leftmost) break;
    if (volume[g] > 0) fn(edges.BarAt(g));
  }
  return true;
}

std::vector<CGraphCandleVolume::Bar> CGraphCandleVolume::Layout(int leftmost) {
  std::vector<Bar> bars;
  if (m_pVolumeAxis) {
    const int S = m_pVolumeAxis->GetShowStart(), E = m_pVolumeAxis->GetShowEnd(), R = m_pVolumeAxis->GetRightSpan();
    const int n = static_cast<int>(Series(m_nVolumeIdx).GetSize());
    bars.reserve(static_cast<std::size_t>(std::max(0, std::min(E, R + n - 1) - std::max(S, R) + 1)));
  }
  ForEachBar(leftmost, [&](const Bar& bar) { bars.push_back(bar); });
  return bars;
}

const std::vector<CGraphCandleVolume::Step>& CGraphCandleVolume::Steps(int priced, double& fact) {
  constexpr std::size_t kNewest = 64;
  const CSeries& volumes = Series(m_nVolumeIdx);
  const CRect r = GetRect();
  std::vector<double> key;
  if (m_pVolumeAxis)
    key = {static_cast<double>(m_pVolumeAxis->GetShowStart()), static_cast<double>(m_pVolumeAxis->GetShowEnd()),
           static_cast<double>(m_pVolumeAxis->GetRightSpan()), static_cast<double>(volumes.GetSize()),
           static_cast<double>(priced), m_pVolumeAxis->GetVisibleVolume(), m_pVolumeAxis->GetAvgVolume(),
           m_pVolumeAxis->GetTotalVolume(), static_cast<double>(r.left), static_cast<double>(r.right)};
  const std::size_t newest = std::min<std::size_t>(kNewest, static_cast<std::size_t>(volumes.GetSize()));
  const bool same = m_bStepsKept && key == m_stepsKey && m_stepsNewest.size() == newest &&
                    std::equal(m_stepsNewest.begin(), m_stepsNewest.end(), volumes.GetData(),
                               [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); });
  if (same) {
    fact = m_stepsFact;
    return m_steps;
  }
  m_steps.clear();
  m_stepsFact = 0;
  Edges edges;
  if (LayoutEdges(edges)) {
    m_stepsFact = edges.f;
    // With every bar in view a column holds many bars: its run is found from the edges by
    // halving, not bar by bar, so a new bar (which moves every bar) costs the columns, not the bars.
    const double* volume = volumes.GetData();
    const int end = std::min(edges.end, priced);
    for (int g = edges.first; g < end;) {
      if (!(volume[g] > 0)) {
        ++g;
        continue;
      }
      const Bar bar = edges.BarAt(g);
      if (bar.right - bar.left > 1 || bar.mid != bar.left) {
        m_steps.push_back(Step{bar, false});
        ++g;
        continue;
      }
      // The bars after g whose left edge is on the same column: every one of them is narrow.
      const int x = bar.left;
      int low = g, high = end - 1;
      while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (Whole(edges.At(mid + 1)) >= x) low = mid;
        else high = mid - 1;
      }
      // (Bars without a width among them paint nothing.)
      m_steps.push_back(Step{Bar{g, x, x, low}, true});
      g = low + 1;
    }
  }
  m_stepsKey = std::move(key);
  m_stepsNewest.assign(volumes.GetData(), volumes.GetData() + newest);
  m_bStepsKept = true;
  fact = m_stepsFact;
  return m_steps;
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
  const vantrel::CValueRows<CYAxis> row(*m_pYAxis, r.bottom, yFact);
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
  // What a bar shows: its prices, rows, body, colour and whether it has a box.
  struct Look {
    double O, H, L, C;
    int yH, yL;
    CRect body;
    int side;
    bool box;
  };
  auto prices = [&](int g, Look& l) {
    if (g >= Series(m_nOpenIdx).GetSize() || g >= Series(m_nHighIdx).GetSize() || g >= Series(m_nLowIdx).GetSize() ||
        g >= closes.GetSize())
      return false;
    l.O = Series(m_nOpenIdx)[g], l.H = Series(m_nHighIdx)[g], l.L = Series(m_nLowIdx)[g], l.C = closes[g];
    return true;
  };
  // The rows and box of a bar of prices l.O..l.C; its colour when `colour`.
  auto shape = [&](const Bar& bar, Look& l, bool colour) {
    const int g = bar.g;
    l.yH = row(l.H), l.yL = row(l.L);
    l.body = m_nMode == 1 ? Normalised(bar.left, row(l.C), bar.right, row(l.O)) : Normalised(bar.left, l.yH, bar.right, l.yL);
    if (l.body.right - l.body.left < 1) l.body.right += 1;
    l.box = true;
    l.side = kUp;
    if (l.O != l.C) {
      l.side = l.O < l.C ? kUp : kDown;
    } else if (g == size - 1 || g + 1 >= closes.GetSize()) {
      l.side = kSteady;
      l.box = false;
    } else {
      const double previous = colour ? closes[g + 1] : l.O;
      l.side = l.O > previous ? kUp : l.O == previous ? kSteady : kDown;
      l.box = m_nMode == 2;
    }
  };
  auto look = [&](const Bar& bar, Look& l) {
    if (!prices(bar.g, l)) return false;
    shape(bar, l, true);
    return true;
  };
  auto isNarrow = [&](const Bar& bar) { return merge && bar.right - bar.left <= 1 && bar.mid == bar.left; };
  // The rows a narrow bar's rectangle (short of its bottom edge) and strokes cover in its column,
  // in the order they are painted: add(x, top, bottom, pen, brush). A body of one row between
  // equal open and close is a stroke of one pixel.
  auto narrowRows = [&](int x, const Look& l, auto&& add) {
    auto stroke = [&](int from, int to, CPen* pen) {
      if (from < to) add(x, from, to, pen, nullptr);
      else add(x, to + 1, from + 1, pen, nullptr);
    };
    CPen* pen = &pens[l.side];
    if (m_nMode == 1 && l.O == l.C) {
      add(x, l.body.top, l.body.top + 1, pen, nullptr);
      stroke(l.yH, l.yL, pen);
      return;
    }
    if (!l.box) return;
    if (filled[l.side]) {
      add(x, l.body.top, l.body.bottom, pen, &brushes[l.side]);
    } else {
      add(x, l.body.top, l.body.bottom + 1, pen, nullptr);
      add(x + 1, l.body.top, l.body.bottom + 1, pen, nullptr);
    }
    if (m_nMode != 1) return;
    stroke(l.yH, l.body.top, pen);
    stroke(l.body.bottom, l.yL, pen);
  };
  auto addRows = [&](int x, int top, int bottom, CPen* pen, CBrush* brush) { column.Add(x, top, bottom, pen, brush); };
  auto paintWide = [&](const Bar& bar, const Look& l) {
    keep.Use(&pens[l.side], &brushes[l.side]);
    if (m_nMode == 1 && l.O == l.C) {
      dc->MoveTo(l.body.left, l.body.top);
      dc->LineTo(l.body.right, l.body.bottom);
      dc->MoveTo(bar.mid, l.yH);
      dc->LineTo(bar.mid, l.yL);
      return;
    }
    if (!l.box) return;
    CRect body = l.body;
    if (filled[l.side]) dc->Rectangle(&body);
    else DrawRect(dc, body);
    if (m_nMode != 1) return;
    dc->MoveTo(bar.mid, l.yH);
    dc->LineTo(bar.mid, l.body.top);
    dc->MoveTo(bar.mid, l.body.bottom);
    dc->LineTo(bar.mid, l.yL);
  };
  const int leftmost = clipped ? clip.left - 4 : INT_MIN;
  // A hollow box's outline also paints the column to its right. Boxes from high to low (mode 2)
  // are met through the cover with those edges painted apart; with hollow candles every bar is met.
  const unsigned hollowSides = (filled[kUp] ? 0u : 1u << kUp) | (filled[kDown] ? 0u : 1u << kDown) |
                               (filled[kSteady] ? 0u : 1u << kSteady);
  if (!merge || (hollowSides && m_nMode != 2)) {
    int columnX = 0;
    ForEachBar(leftmost, [&](const Bar& bar) {
      Look l;
      if (!look(bar, l)) return;
      const bool narrow = isNarrow(bar);
      if (!narrow || bar.left != columnX) column.Flush();
      if (narrow) {
        narrowRows(columnX = bar.left, l, addRows);
        return;
      }
      paintWide(bar, l);
    });
    column.Flush();
    return;
  }
  // Many bars to a pixel column: a column shows the oldest of its bars over each row (they are
  // laid out from the newest), so its bars are met from the oldest, and runs of newer bars whose
  // rows older ones took are passed over; the bars that may show are painted newest first, as
  // one by one. The layout is walked first for the columns (runs of narrow bars on one x) and
  // the bars wider than a pixel between them.
  const int priced = static_cast<int>(std::min({Series(m_nOpenIdx).GetSize(), Series(m_nHighIdx).GetSize(),
                                                Series(m_nLowIdx).GetSize(), closes.GetSize()}));
  double f = 0;
  const std::vector<Step>& laid = Steps(priced, f);
  // The steps that may paint in the clip box: a bar paints from its left edge to a pixel right of
  // its right one (a hollow box's edge), those right of the box are passed over, and the walk
  // ends left of it as the layout's did.
  std::size_t first = 0, last = laid.size();
  while (first < last && laid[first].bar.left > clip.right + 2) ++first;
  for (std::size_t i = first; i < last; ++i)
    if (static_cast<long long>(std::max(laid[i].bar.right, laid[i].bar.left + 1)) < static_cast<long long>(leftmost) - 1) {
      last = i;
      break;
    }
  const std::span<const Step> steps(laid.data() + first, last - first);
  UpdateCover(hollowSides);
  auto valueRows = [&](const vantrel::CColumnCover::Span& s, int& top, int& below) { return row.Span(s, top, below); };
  // A column's rows follow the value axis, the clip and the look; with them as they were, most
  // columns are found from the last paint's.
  std::vector<double> key = vantrel::ValueRowsKey(*m_pYAxis, r, yFact, clip);
  key.insert(key.end(), {static_cast<double>(hollowSides), static_cast<double>(m_nMode), f > 0 ? 1.0 : 0.0});
  m_columns.Begin(m_cover, key);
  vantrel::CColumnMemory::Runs takenRows;
  // The cover counts bars from the oldest.
  const int oldest = m_cover.Count() - 1;
  if (hollowSides) {
    // Boxes from high to low, some hollow. A column's pixels are its own bars' (the cover finds
    // those that show) under the right edges of the hollow boxes of the column to its left, which
    // are painted after them: those edges' rows are taken first, and every such edge is painted
    // once its column is done, so no bar of the column need be met for them.
    // A bar has a width when the layout gives its volume one; a box is hollow by its look alone.
    const bool wide = f > 0;
    bool hollowLook[16];
    for (unsigned look = 0; look < 16; ++look)
      hollowLook[look] = wide && (look & kTraded) && (look & kBoxed) && (hollowSides >> (look & kSideBits) & 1u);
    const unsigned char* looks = m_arrLooks.data();
    auto hollow = [&](int k) { return hollowLook[looks[k] & 15]; };
    // Rows top..bottom-1 of bar k's box, its bottom edge included when hollow.
    auto boxRows = [&](int k, int& top, int& bottom) {
      const Prices& p = m_arrPrices[static_cast<std::size_t>(k)];
      const int yH = row(p.high), yL = row(p.low);
      top = std::min(yH, yL);
      bottom = std::max(yH, yL) + (hollow(k) ? 1 : 0);
    };
    // The hollow boxes of a column (bars g..mid), newest first: the order they are painted in.
    // Only the column's looks are read.
    std::vector<int> edges, nextEdges;
    auto hollowOf = [&](const Step& step, std::vector<int>& out) {
      out.clear();
      for (int k = oldest - step.bar.g; k >= oldest - step.bar.mid; --k)
        if (hollow(k)) [[unlikely]]
          out.push_back(k);
    };
    std::vector<int> shown;
    bool nextKnown = false;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Step& step = steps[i];
      column.Flush();
      if (!step.column) {
        Look l;
        look(step.bar, l);
        paintWide(step.bar, l);
        nextKnown = false;
        continue;
      }
      const int x = step.bar.left;
      if (nextKnown) std::swap(edges, nextEdges);
      else hollowOf(step, edges);
      // The column to the left, painted next: its hollow boxes' right edges land on this one.
      const bool left = i + 1 < steps.size() && steps[i + 1].column && steps[i + 1].bar.left == x - 1;
      if (left) hollowOf(steps[i + 1], nextEdges);
      nextKnown = left;
      shown.clear();
      takenRows.clear();
      if (left)
        for (int k : nextEdges) {
          int top, bottom;
          boxRows(k, top, bottom);
          takenRows.emplace_back(top, bottom);
        }
      m_columns.Walk(
          m_cover, oldest - step.bar.mid, oldest - step.bar.g, clip.top, clip.bottom, takenRows, valueRows,
          [&](int k, auto&& take) {
            if (!wide || (looks[k] & (kBoxed | kTraded)) != (kBoxed | kTraded)) return;
            int top, bottom;
            boxRows(k, top, bottom);
            take(top, bottom);
          },
          [&](int k) { shown.push_back(k); },
          [&](int first, int count) {
            for (int k = first; k < first + count; ++k) __builtin_prefetch(&m_arrPrices[static_cast<std::size_t>(k)]);
          });
      auto add = [&](int at, int k, bool edge) {
        const int side = m_arrLooks[static_cast<std::size_t>(k)] & kSideBits;
        int top, bottom;
        boxRows(k, top, bottom);
        column.Add(at, top, bottom, &pens[side], edge || hollow(k) ? nullptr : &brushes[side]);
      };
      for (auto k = shown.rbegin(); k != shown.rend(); ++k) add(x, *k, false);
      column.Flush();
      for (int k : edges) add(x + 1, k, true);
    }
    column.Flush();
    m_columns.End(m_cover);
    return;
  }
  std::vector<int> shown;
  for (const Step& step : steps) {
    Look l;
    column.Flush();
    if (!step.column) {
      look(step.bar, l);
      paintWide(step.bar, l);
      continue;
    }
    const int x = step.bar.left;
    shown.clear();
    m_columns.Walk(
        m_cover, oldest - step.bar.mid, oldest - step.bar.g, clip.top, clip.bottom, takenRows, valueRows,
        [&](int k, auto&& take) {
          // A bar of the column's span that the layout left out (no width) paints nothing. The
          // prices come from the cover's copy, one place in memory for the bar.
          const Prices& p = m_arrPrices[static_cast<std::size_t>(k)];
          if (f * p.volume <= 0) return;
          l.O = p.open, l.H = p.high, l.L = p.low, l.C = p.close;
          shape(Bar{oldest - k, x, x, x}, l, false);
          narrowRows(x, l, [&](int, int top, int bottom, CPen*, CBrush*) { take(top, bottom); });
        },
        [&](int k) { shown.push_back(oldest - k); },
        [&](int first, int count) {
          for (int k = first; k < first + count; ++k) __builtin_prefetch(&m_arrPrices[static_cast<std::size_t>(k)]);
        });
    for (auto g = shown.rbegin(); g != shown.rend(); ++g) {
      // From the cover's copies of its prices and look, which the walk has just read.
      const std::size_t k = static_cast<std::size_t>(oldest - *g);
      const Prices& p = m_arrPrices[k];
      l.O = p.open, l.H = p.high, l.L = p.low, l.C = p.close;
      shape(Bar{*g, x, x, x}, l, false);
      l.side = m_arrLooks[k] & kSideBits;
      l.box = (m_arrLooks[k] & kBoxed) != 0;
      narrowRows(x, l, addRows);
    }
  }
  column.Flush();
  m_columns.End(m_cover);
}

void CGraphCandleVolume::UpdateCover(unsigned hollowSides) {
  // Which boxes are hollow sets which of them may paint their bottom row.
  if (hollowSides != m_nCoverHollow) m_nCoverKept = 0;
  m_nCoverHollow = hollowSides;
  const int count = static_cast<int>(m_arrResult[0].GetSize());
  if (m_nCoverKept >= count && m_cover.Count() == count) return;
  const int from = std::max(0, std::min(m_nCoverKept, m_cover.Count()));
  // The copies beside the cover take room ahead as the cover does.
  m_cover.Resize(count);
  vantrel::SizeWithRoomAhead(m_arrPrices, static_cast<std::size_t>(count));
  vantrel::SizeWithRoomAhead(m_arrLooks, static_cast<std::size_t>(count));
  const CSeries& volumes = Series(m_nVolumeIdx);
  const CSeries& opens = Series(m_nOpenIdx);
  const CSeries& highs = Series(m_nHighIdx);
  const CSeries& lows = Series(m_nLowIdx);
  const CSeries& closes = Series(m_nCloseIdx);
  const int priced = static_cast<int>(std::min({opens.GetSize(), highs.GetSize(), lows.GetSize(), closes.GetSize()}));
  for (int p = from; p < count; ++p) {
    const int g = count - 1 - p;
    if (g >= priced) {
      m_cover.Set(p, vantrel::CColumnCover::kNothing);
      m_arrLooks[static_cast<std::size_t>(p)] = 0;
      continue;
    }
    const double O = opens[g], H = highs[g], L = lows[g], C = closes[g];
    // A bar the layout holds has a volume (a bar of none is never met: it has no width).
    m_arrPrices[static_cast<std::size_t>(p)] = Prices{O, H, L, C, g < volumes.GetSize() ? volumes[g] : 0.0};
    // Its colour and whether it has a box, as the paint decides them: from the previous (older)
    // close when its open is its close; the oldest bar then has no box.
    int side = kLookUp;
    bool boxed = true;
    if (O != C) {
      side = O < C ? kLookUp : kLookDown;
    } else if (g == count - 1 || g + 1 >= closes.GetSize()) {
      side = kLookSteady;
      boxed = false;
    } else {
      const double previous = closes[g + 1];
      side = O > previous ? kLookUp : O == previous ? kLookSteady : kLookDown;
      boxed = m_nMode == 2;
    }
    const double volume = m_arrPrices[static_cast<std::size_t>(p)].volume;
    m_arrLooks[static_cast<std::size_t>(p)] =
        static_cast<unsigned char>(side | (boxed ? kBoxed : 0) | (volume > 0 ? kTraded : 0));
    const bool hollow = boxed && m_nMode == 2 && (hollowSides >> side & 1u);
    const bool numbers = !std::isnan(O) && !std::isnan(H) && !std::isnan(L) && !std::isnan(C);
    const double lo = numbers ? std::min({O, H, L, C}) : NAN, hi = std::max({O, H, L, C});
    // With the low and high outside the open and close, a bar paints no row beyond its high's
    // and low's, nor its low's row: a candle's wicks stop short of it and a filled box leaves
    // out its bottom edge, unless a candle whose open is its close lands there. Where the rows
    // grow with the values, a candle's high wick reaches its row. Otherwise both edge rows may
    // be painted.
    if (L <= std::min(O, C) && H >= std::max(O, C)) {
      if (m_nMode == 1) m_cover.Set(p, {L, H, O == C ? O : HUGE_VAL, H});
      else if (hollow) m_cover.Set(p, L, H);  // a hollow box paints both edge rows
      else m_cover.Set(p, {L, H, HUGE_VAL, -HUGE_VAL});
    } else {
      m_cover.Set(p, lo, hi);
    }
  }
  m_cover.Build(from);
  m_nCoverKept = count;
}

void CGraphCandleVolume::CoverChanged() {
  // Only the newest bars' prices changed (counted by the push); new bars leave the older
  // positions, counted from the oldest, as they were.
  const int changed = GetResultChanged();
  const int count = static_cast<int>(m_arrResult[0].GetSize());
  m_nCoverKept = changed < 0 ? 0 : std::min(m_nCoverKept, count - changed);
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
