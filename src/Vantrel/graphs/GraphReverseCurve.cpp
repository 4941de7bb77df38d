#include "graphs/GraphReverseCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "XAxisReverseCurve.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "graphs/GraphDrawKit.h"
#include "graphs/StrokeSpans.h"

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
  // The results' block extremes, kept while a push changes only the newest results.
  CMinMaxCache& prices = m_MinMax[m_nPriceLine];
  const bool price = prices.GetMinMax(from, to, m_dMinVal, m_dMaxVal, m_nMinIdx, m_nMaxIdx, TRUE);
  if (price) {
    minimum = m_dMinVal;
    maximum = m_dMaxVal;
  }
  if (m_nVolumeLine < 0) return 0;
  double low, high;
  int lowIdx, highIdx;
  const bool volume = m_MinMax[m_nVolumeLine].GetMinMax(from, to, low, high, lowIdx, highIdx, TRUE);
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
  Frame frame;
  if (!TakeFrame(frame)) return curve;
  frame.rect.OffsetRect(-shift, 0);
  for (int slot = frame.end; slot >= frame.start; --slot) {
    if (slot - frame.span < 0) break;
    const Point p = Place(slot, frame);
    if (p.slot >= 0) curve.push_back(p);
  }
  return curve;
}

bool CGraphReverseCurve::Frame::operator==(const Frame& o) const {
  return rect == o.rect && frame == o.frame && fx == o.fx && fy == o.fy && valueMin == o.valueMin &&
         valueMax == o.valueMax && priceMin == o.priceMin && priceMax == o.priceMax && inverted == o.inverted &&
         log == o.log && daily == o.daily && start == o.start && end == o.end && span == o.span && prices == o.prices &&
         volumes == o.volumes && stamps == o.stamps;
}

bool CGraphReverseCurve::TakeFrame(Frame& f) {
  if (!CanDraw()) return false;
  f.rect = GetRect();
  f.frame = m_rcGraphFrame;
  f.fx = m_pValueAxis->GetFact(f.rect.Width());
  f.fy = m_pYAxis->GetFact(f.rect.Height());
  f.valueMin = m_pValueAxis->GetMinimum();
  f.valueMax = m_pValueAxis->GetMaximum();
  f.priceMin = m_pYAxis->GetMinValue();
  f.priceMax = m_pYAxis->GetMaxValue();
  f.inverted = m_pYAxis->IsInverted();
  f.log = m_pYAxis->IsLog();
  f.daily = m_pXAxis->GetTermType() <= 2;
  f.start = m_pXAxis->GetShowStart();
  f.end = m_pXAxis->GetShowEnd();
  f.span = m_pXAxis->GetRightSpan();
  f.prices = static_cast<int>(m_arrResult[m_nPriceLine].GetSize());
  f.volumes = static_cast<int>(m_arrResult[m_nVolumeLine].GetSize());
  const CSeries* stamps = m_pDataSet ? (f.daily ? &m_pDataSet->m_arrDate : &m_pDataSet->m_arrTime) : nullptr;
  f.stamps = stamps ? static_cast<int>(stamps->GetSize()) : -1;
  return true;
}

// The point of a slot, or one with slot -1 when its bar has no values.
CGraphReverseCurve::Point CGraphReverseCurve::Place(int slot, const Frame& f) const {
  const int i = slot - f.span;
  const CSeries& prices = m_arrResult[m_nPriceLine];
  const CSeries& volumes = m_arrResult[m_nVolumeLine];
  if (i < 0 || i >= f.prices || i >= f.volumes || IsNoData(prices[i]) || IsNoData(volumes[i])) return Point{-1, 0, 0, 0};
  const CSeries* stamps = m_pDataSet ? (f.daily ? &m_pDataSet->m_arrDate : &m_pDataSet->m_arrTime) : nullptr;
  int first = 0, second = 0, third = 0;
  if (stamps && i < f.stamps) CXAxis::DateSubdivision(Cut((*stamps)[i] + 0.5), first, second, third);
  return Point{slot, m_pValueAxis->GetPos(f.rect.right, f.fx, volumes[i]), m_pYAxis->GetPos(f.rect.bottom, f.fy, prices[i]),
               f.daily ? second : first};
}

void CGraphReverseCurve::Calc(int from) {
  CalcLines(from);
  // The points of the results that changed are placed again at the next paint.
  m_nStale = m_nStale < 0 || m_nResultChanged < 0 ? -1 : std::max(m_nStale, m_nResultChanged);
}

namespace {

CRect Around(int x1, int y1, int x2, int y2, int reach) {
  return CRect(std::min(x1, x2) - reach, std::min(y1, y2) - reach, std::max(x1, x2) + reach + 1,
               std::max(y1, y2) + reach + 1);
}

}  // namespace

// How far a stroke or a marker may reach past the points it joins: the marker's arms and the
// widest pen, focused.
int CGraphReverseCurve::Reach() const {
  return 8 + (m_PropData.m_arrSubGraph.IsEmpty() ? 0 : std::max(0, m_PropData.m_arrSubGraph[0].m_nLineWidth));
}

void CGraphReverseCurve::Dirty(const CRect& box) {
  if (!m_bDirtyAll) m_dirty.push_back(box);
}

CRect CGraphReverseCurve::LabelBox(const Point& p, CSize size) const {
  const CRect& r = m_frame.rect;
  CRect box(p.x - (size.cx + 10) / 2, p.y, p.x - (size.cx + 10) / 2 + size.cx + 10, p.y + size.cy + 2);
  if (box.left < r.left) box.OffsetRect(r.left - box.left, 0);
  else if (box.right > r.right) box.OffsetRect(r.right - box.right, 0);
  const CRect& f = m_frame.frame;
  if (box.left < f.left) box.OffsetRect(f.left - box.left, 0);
  if (box.top < f.top) box.OffsetRect(0, f.top - box.top);
  if (box.right >= f.right) box.OffsetRect(f.right - 1 - box.right, 0);
  if (box.bottom >= f.bottom) box.OffsetRect(0, f.bottom - 1 - box.bottom);
  return box;
}

std::vector<std::size_t> CGraphReverseCurve::LabelPoints() const {
  // The oldest point, every first point of a period and the newest, in the order they are placed.
  std::vector<std::size_t> points;
  if (m_placed.empty()) return points;
  points.push_back(0);
  for (std::size_t k = 1; k < m_placed.size(); ++k)
    if (m_placed[k].key != m_placed[k - 1].key) points.push_back(k);
  points.push_back(m_placed.size() - 1);
  return points;
}

void CGraphReverseCurve::Relabel(std::size_t first) {
  // Labels of points older than the first that moved keep their places: labels are placed
  // oldest first. The rest are placed again where their sizes are known.
  const std::vector<std::size_t> points = LabelPoints();
  std::size_t same = 0;
  while (m_bLabelsPlaced && same < m_labels.size() && same < points.size() && m_labels[same].k == points[same] && points[same] < first) ++same;
  CLabelBoxes boxes(m_frame.frame);
  double perChar = 0;
  int height = 0;
  for (std::size_t j = 0; j < m_labels.size(); ++j) {
    const Label& l = m_labels[j];
    if (j < same && l.shown) boxes.Take(l.box);
    if (!l.measured || l.text.IsEmpty()) continue;
    perChar = std::max(perChar, static_cast<double>(l.size.cx) / l.text.GetLength());
    height = std::max(height, static_cast<int>(l.size.cy));
  }
  for (std::size_t j = same; j < m_labels.size(); ++j)
    if (m_labels[j].shown) Dirty(m_labels[j].box);
  std::vector<Label> old(m_labels.begin() + static_cast<std::ptrdiff_t>(same), m_labels.end());
  m_labels.resize(same);
  bool placed = true;  // the labels so far have their places
  for (std::size_t j = same; j < points.size(); ++j) {
    const std::size_t k = points[j];
    Label l{k, m_pXAxis->GetData(m_placed[k].slot), CSize(), CRect(), false, false};
    for (const Label& o : old)
      if (o.measured && o.text == l.text) {
        l.size = o.size;
        l.measured = true;
        break;
      }
    if (placed && l.measured) {
      l.box = LabelBox(m_placed[k], l.size);
      l.shown = boxes.Take(l.box);
      if (l.shown) Dirty(l.box);
    } else if (height > 0) {
      // Placed when a paint measures it: at most as wide as its text in the widest letters seen.
      placed = false;
      const CSize most(static_cast<int>(perChar * l.text.GetLength() * 1.5) + 8, height + 4);
      CRect box = LabelBox(m_placed[k], most);
      box.InflateRect(4, 4);
      Dirty(box);
    } else {
      m_bDirtyAll = true;
    }
    m_labels.push_back(l);
  }
  m_bLabelsPlaced = placed;
}

const std::vector<CGraphReverseCurve::Point>& CGraphReverseCurve::Placed() {
  Frame f;
  if (!TakeFrame(f)) {
    m_placed.clear();
    m_nBlocksKept = 0;
    m_labels.clear();
    m_bPlaced = false;
    m_bDirtyAll = true;
    return m_placed;
  }
  const int R = f.span;
  // New bars at the newest end, every older bar still in view: the kept points belong to slots
  // that many further from the newest.
  int added = 0;
  if (m_bPlaced && m_nStale >= 0) {
    Frame grown = m_frame;
    added = f.end - m_frame.end;
    grown.end += added;
    grown.prices += added;
    grown.volumes += added;
    grown.stamps += added;
    if (added > 0 && f == grown) {
      for (Point& p : m_placed) p.slot += added;
      m_frame = f;
      m_nStale = std::max(m_nStale, added);
    }
    // Only the volume range moved besides (a new bar's volume below every average in view lowers
    // it): every point moves across but keeps its row and its period.
    grown.valueMin = f.valueMin;
    grown.valueMax = f.valueMax;
    grown.fx = f.fx;
    if (added >= 0 && f.start <= R && !(f == m_frame) && f == grown) {
      PlaceAcross(f, added);
      return m_placed;
    }
  }
  if (m_bPlaced && m_nStale >= 0 && f == m_frame) {
    if (m_nStale > 0) {
      // The newest points end the curve; only those of changed results can have moved.
      std::vector<Point> newest;
      for (int slot = std::min(f.end, R + m_nStale - 1); slot >= std::max(f.start, R); --slot) {
        const Point p = Place(slot, f);
        if (p.slot >= 0) newest.push_back(p);
      }
      std::size_t first = m_placed.size();
      while (first > 0 && m_placed[first - 1].slot - R < m_nStale) --first;
      // Where the strokes to a point that moved, and its marker, were and are.
      const int reach = Reach();
      auto strokes = [&](std::size_t k) {
        const Point& p = m_placed[k];
        Dirty(Around(p.x, p.y, p.x, p.y, reach));
        if (k > 0) Dirty(Around(p.x, p.y, m_placed[k - 1].x, m_placed[k - 1].y, reach));
      };
      std::size_t from = first;  // the first point that differs
      while (from < m_placed.size() && from - first < newest.size()) {
        const Point &o = m_placed[from], &n = newest[from - first];
        if (o.slot != n.slot || o.x != n.x || o.y != n.y || o.key != n.key) break;
        ++from;
      }
      // The newest bar's label follows its time.
      if (from == m_placed.size() && !m_labels.empty() && !newest.empty() &&
          m_labels.back().text != m_pXAxis->GetData(newest.back().slot))
        from = m_placed.size() - 1;
      if (from < m_placed.size() || from - first < newest.size()) {
        for (std::size_t k = from; k < m_placed.size(); ++k) strokes(k);
        m_placed.resize(first);
        m_placed.insert(m_placed.end(), newest.begin(), newest.end());
        m_nBlocksKept = std::min(m_nBlocksKept, from);
        for (std::size_t k = from; k < m_placed.size(); ++k) strokes(k);
        // The newest point's marker may have been on an older one.
        if (from > 0) strokes(from - 1);
        // Colours are counted from the oldest period: a changed period of a point older than the
        // newest would change the colours after it.
        Relabel(from);
      }
    }
    m_nStale = 0;
    return m_placed;
  }
  m_placed.clear();
  m_nBlocksKept = 0;
  for (int slot = f.end; slot >= f.start && slot - R >= 0; --slot) {
    const Point p = Place(slot, f);
    if (p.slot >= 0) m_placed.push_back(p);
  }
  m_frame = f;
  m_bPlaced = true;
  m_nStale = 0;
  m_labels.clear();
  m_bLabelsPlaced = false;
  m_bDirtyAll = true;
  m_dirty.clear();
  return m_placed;
}

void CGraphReverseCurve::PlaceAcross(const Frame& f, int added) {
  const int R = f.span;
  const int stale = std::max(m_nStale, added);
  for (Point& p : m_placed) p.slot += added;
  // The points of changed results are placed afresh, the others only across.
  std::size_t keep = m_placed.size();
  while (keep > 0 && m_placed[keep - 1].slot - R < stale) --keep;
  m_placed.resize(keep);
  m_nBlocksKept = 0;
  // The volume axis's GetPos, inline: every point of the curve comes by here.
  const double* volumes = m_arrResult[m_nVolumeLine].GetData();
  const double top = m_pValueAxis->GetMaximum();
  for (Point& p : m_placed) p.x = f.rect.right - Cut((top - volumes[p.slot - R]) * f.fx);
  for (int slot = std::min(f.end, R + stale - 1); slot >= std::max(f.start, R); --slot) {
    const Point p = Place(slot, f);
    if (p.slot >= 0) m_placed.push_back(p);
  }
  m_frame = f;
  m_nStale = 0;
  // The labels of points that stayed keep their texts and sizes (the same bars); every label is
  // placed again at the next paint, and the pane painted whole.
  std::vector<Label> old;
  old.swap(m_labels);
  std::size_t o = 0;
  for (std::size_t k : LabelPoints()) {
    while (o < old.size() && old[o].k < k) ++o;
    if (k < keep && o < old.size() && old[o].k == k)
      m_labels.push_back(Label{k, old[o].text, old[o].size, CRect(), false, old[o].measured});
    else
      m_labels.push_back(Label{k, m_pXAxis->GetData(m_placed[k].slot), CSize(), CRect(), false, false});
  }
  m_bLabelsPlaced = false;
  m_bDirtyAll = true;
  m_dirty.clear();
}

void CGraphReverseCurve::UpdateBlocks() {
  const std::size_t n = m_placed.size();
  m_blocks.resize((n + kBlock - 1) / kBlock);
  // A block also holds the point before it: a change there reaches the block after.
  for (std::size_t b = std::min(m_nBlocksKept, n) / kBlock; b < m_blocks.size(); ++b) {
    const std::size_t first = b * kBlock, end = std::min(n, first + kBlock);
    const Point& lead = m_placed[first == 0 ? 0 : first - 1];
    Block block{lead.x, lead.y, lead.x, lead.y, 0};
    for (std::size_t k = first; k < end; ++k) {
      const Point& p = m_placed[k];
      block.left = std::min(block.left, p.x), block.right = std::max(block.right, p.x);
      block.top = std::min(block.top, p.y), block.bottom = std::max(block.bottom, p.y);
      if (k > 0 && p.key != m_placed[k - 1].key) ++block.turns;
    }
    m_blocks[b] = block;
  }
  m_nBlocksKept = n;
}

void CGraphReverseCurve::GetRepaintMarks(std::vector<CRect>& marks) {
  CGraphBase::GetRepaintMarks(marks);
  Placed();
  if (m_bDirtyAll) {
    CRect all = GetRect();
    all.UnionRect(&all, &m_rcGraphFrame);
    marks.push_back(all);
  } else {
    marks.insert(marks.end(), m_dirty.begin(), m_dirty.end());
  }
  m_dirty.clear();
  m_bDirtyAll = false;
}

void CGraphReverseCurve::DefaultDraw(CDC* dc) { Paint(dc, false); }
void CGraphReverseCurve::FocusedDraw(CDC* dc) { Paint(dc, true); }

void CGraphReverseCurve::Paint(CDC* dc, bool focused) {
  if (!dc) return;
  const std::vector<Point>& curve = Placed();
  if (curve.empty()) return;
  // A push repaints only what moved: strokes, markers and labels outside the repainted area
  // are left out (its pixels are what they would be), while every label is still placed.
  const int reach = Reach();
  CRect clip;
  const int region = dc->GetClipBox(&clip);
  const bool cull = region == SIMPLEREGION || region == COMPLEXREGION;
  CRect all = GetRect();
  all.UnionRect(&all, &m_rcGraphFrame);
  // The pane clips what graphs draw to its graph area (the frame) and a pixel more.
  CRect reached = all;
  reached.InflateRect(1, 1);
  // The rest of the chart repainted around a pane that kept its picture.
  if (cull && !dc->RectVisible(&reached)) return;
  // The parts of the repainted area in the pane: a push repaints a few places in it, or the rest
  // of the chart around it.
  std::vector<CRect> parts;
  if (cull) {
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&reached);
    if (dc->GetClipBox(&clip) == NULLREGION) clip.SetRectEmpty();
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    if (!clip.IsRectEmpty() && ::GetClipRgn(dc->GetSafeHdc(), region) == 1) {
      std::vector<char> data(::GetRegionData(region, 0, nullptr));
      auto* rects = reinterpret_cast<RGNDATA*>(data.data());
      // Only where the region's units are the drawing's (its bounds are the clip box).
      if (data.size() >= sizeof(RGNDATAHEADER) &&
          ::GetRegionData(region, static_cast<DWORD>(data.size()), rects) == data.size() &&
          CRect(rects->rdh.rcBound) == clip)
        for (DWORD n = 0; n < rects->rdh.nCount; ++n) {
          RECT part;
          std::memcpy(&part, data.data() + sizeof(RGNDATAHEADER) + n * sizeof(RECT), sizeof(RECT));
          parts.push_back(CRect(part));
        }
    }
    ::DeleteObject(region);
    dc->RestoreDC(saved);
    if (parts.empty() && !clip.IsRectEmpty()) parts.push_back(clip);
  }
  auto seen = [&](const CRect& box) {
    if (!cull) return true;
    if (!(box.left < clip.right && clip.left < box.right && box.top < clip.bottom && clip.top < box.bottom)) return false;
    for (const CRect& p : parts)
      if (box.left < p.right && p.left < box.right && box.top < p.bottom && p.top < box.bottom) return true;
    return false;
  };
  const CGraphLineProp& line = m_PropData.m_arrSubGraph[0];
  CPen single(line.m_nLineType, line.m_nLineWidth, line.m_clrColor1);
  CPen periods[6];
  for (int c = 0; c < 6; ++c)
    periods[c].CreatePen(line.m_nLineType, line.m_nLineWidth + (focused ? 1 : 0),
                         focused ? DarkenColor(kPeriodColours[c]) : kPeriodColours[c]);
  CKeepPenBrush keep(dc);
  if (m_nDrawType == 0) keep.Use(&single, nullptr);
  // The periods' pen is named as the walk turns into a period and put into the DC only when
  // something is drawn in it: a paint of a few places walks through periods that draw nothing.
  int penNamed = -1, penIn = -1;
  auto pen = [&] {
    if (penNamed == penIn) return;
    keep.Use(&periods[penNamed], nullptr);
    penIn = penNamed;
  };
  auto marker = [&](const Point& p) {
    if (!seen(Around(p.x, p.y, p.x, p.y, reach))) return;
    pen();
    dc->MoveTo(p.x - 4, p.y - 4);
    dc->LineTo(p.x + 5, p.y + 5);
    dc->MoveTo(p.x + 5, p.y - 4);
    dc->LineTo(p.x - 4, p.y + 5);
  };
  // Period labels crowd where the price turns; one that would cover another is left out. Their
  // texts and sizes are kept from the paint that measured them.
  if (m_labels.empty() || !m_bLabelsPlaced) {
    if (m_labels.empty())
      for (std::size_t k : LabelPoints()) m_labels.push_back(Label{k, m_pXAxis->GetData(curve[k].slot), CSize(), CRect(), false, false});
    CLabelBoxes boxes(m_frame.frame);
    for (Label& l : m_labels) {
      if (!l.measured) l.size = m_sizes.Get(dc, l.text);
      l.measured = true;
      l.box = LabelBox(curve[l.k], l.size);
      l.shown = boxes.Take(l.box);
    }
    m_bLabelsPlaced = true;
  }
  std::size_t next = 0;
  // The label of a point that shows in the repainted area, if any.
  auto label = [&](std::size_t k) -> const Label* {
    if (next >= m_labels.size() || m_labels[next].k != k) return nullptr;
    const Label& l = m_labels[next++];
    return l.shown && seen(l.box) ? &l : nullptr;
  };
  auto text = [&](const Label* l) {
    if (l) TextOutCenter(dc, l->text, l->box.left, l->box.top, l->box.right, l->box.bottom, l->size.cy);
  };
  int colour = curve[0].key % 6;
  // The strokes of one period go out as one polyline: a thin solid pen draws each segment of a
  // polyline as a stroke of its own would (its last pixel left for the next), in a call instead
  // of a call per bar, and a polyline may be cut at any point. A wider pen joins its segments
  // and a dashed one runs its dashes on, so those draw stroke by stroke, every one.
  const bool joined =
      line.m_nLineType == PS_SOLID && line.m_nLineWidth + (focused && m_nDrawType == 1 ? 1 : 0) <= 1;
  std::vector<POINT> run;
  // Copied onto the pixels as they are (no scale, nothing mixed with what lies under them), a
  // period's strokes go out in one call instead, those along a row or a column joined where they
  // meet: with every bar in view the curve runs over the same few rows thousands of times.
  const bool unscaled = dc->GetMapMode() == MM_TEXT || dc->GetWindowExt() == dc->GetViewportExt();
  const bool spans = joined && unscaled && dc->GetROP2() == R2_COPYPEN;
  vantrel::CStrokeSpans gathered;
  std::vector<POINT> pairs;
  std::vector<DWORD> counts;
  auto stroke = [&]() {
    if (run.size() >= 2) {
      pen();
      dc->Polyline(run.data(), static_cast<int>(run.size()));
    }
    run.clear();
    if (gathered.Empty()) return;
    pen();
    pairs.clear();
    gathered.Take(pairs);
    counts.assign(pairs.size() / 2, 2);
    dc->PolyPolyline(pairs.data(), counts.data(), static_cast<int>(counts.size()));
  };
  auto mark = [&](std::size_t k) {
    stroke();
    if (m_nDrawType == 1) penNamed = colour;
    const Label* shown = label(k);
    const Point& p = curve[k];
    if (spans && !shown) {
      // No label between them: the marker goes out with the period's strokes, in their pen.
      if (seen(Around(p.x, p.y, p.x, p.y, reach))) {
        gathered.Add(POINT{p.x - 4, p.y - 4}, POINT{p.x + 5, p.y + 5});
        gathered.Add(POINT{p.x + 5, p.y - 4}, POINT{p.x - 4, p.y + 5});
      }
    } else {
      marker(p);
    }
    dc->MoveTo(p.x, p.y);
    text(shown);
    run.push_back({curve[k].x, curve[k].y});
  };
  // Thin solid strokes are each drawn alone, so those out of the repainted area may be passed
  // over a block at a time; a block showing a label of its own is walked.
  const bool passing = cull && joined;
  if (passing) UpdateBlocks();
  auto unseenBlock = [&](std::size_t b, std::size_t end) {
    const Block& block = m_blocks[b];
    if (seen(Around(block.left, block.top, block.right, block.bottom, reach))) return false;
    for (std::size_t j = next; j < m_labels.size() && m_labels[j].k < end; ++j)
      if (m_labels[j].shown && seen(m_labels[j].box)) return false;
    return true;
  };
  mark(0);
  for (std::size_t k = 1; k < curve.size(); ++k) {
    if (passing && k % kBlock == 0) {
      const std::size_t end = std::min(curve.size(), k + kBlock);
      if (unseenBlock(k / kBlock, end)) {
        // As the walk would: the run of strokes ends, and the periods begun in the block turn
        // the colour and take their labels.
        const int turns = m_blocks[k / kBlock].turns;
        if (!spans || turns > 0) stroke();
        colour = (colour + turns) % 6;
        if (turns > 0 && m_nDrawType == 1) penNamed = colour;
        while (next < m_labels.size() && m_labels[next].k < end) ++next;
        k = end - 1;
        continue;
      }
    }
    const Point &a = curve[k - 1], &b = curve[k];
    // Many bars share a pixel when every bar is in view: a stroke that stays put draws nothing.
    if (b.x != a.x || b.y != a.y) {
      if (!joined) {
        pen();
        dc->LineTo(b.x, b.y);
      } else if (seen(Around(a.x, a.y, b.x, b.y, reach))) {
        if (spans) {
          gathered.Add(POINT{a.x, a.y}, POINT{b.x, b.y});
        } else {
          if (run.empty()) run.push_back({a.x, a.y});
          run.push_back({b.x, b.y});
        }
      } else if (!spans) {
        stroke();
      }
    }
    if (b.key == a.key) continue;
    colour = (colour + 1) % 6;
    mark(k);
  }
  stroke();
  text(label(curve.size() - 1));
  marker(curve.back());
  dc->MoveTo(curve.back().x, curve.back().y);
  // A paint of the whole pane shows every change so far.
  if (!cull || (clip.left <= all.left && clip.top <= all.top && clip.right >= all.right && clip.bottom >= all.bottom)) {
    m_dirty.clear();
    m_bDirtyAll = false;
  }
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
