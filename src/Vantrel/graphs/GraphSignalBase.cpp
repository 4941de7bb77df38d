#include "graphs/GraphSignalBase.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "ChartMath.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "graphs/GraphDrawKit.h"
#include "platform/dc.h"
#include "platform/gdi.h"

using vantrel::Cut;

void CGraphSignalBase::DrawArrow(CDC* dc, int x, int y, int s, bool up, CPen* shadow) {
  const int d = up ? 1 : -1;
  const int m = (2 * x - s) / 2, n = x + s - s / 2;
  const POINT arrow[] = {{x, y + d * s},     {x - s, y + d * 2 * s}, {m, y + d * 2 * s}, {m, y + d * 3 * s},
                         {n, y + d * 3 * s}, {n, y + d * 2 * s},     {x + s, y + d * 2 * s}};
  dc->Polygon(arrow, 7);
  CPen* old = dc->SelectObject(shadow);
  if (up) {
    const POINT edge[] = {{arrow[3].x + 1, arrow[3].y + 1},
                          {arrow[4].x + 1, arrow[4].y + 1},
                          {arrow[5].x + 1, arrow[5].y + 1},
                          {arrow[6].x + 1, arrow[6].y + 1}};
    dc->Polyline(edge, 4);
  } else {
    dc->MoveTo(x, y - s);
    dc->LineTo(x + s, y - 2 * s);
  }
  dc->SelectObject(old);
}

namespace {

// A memory DC on a top-down 32-bit DIB section, whose pixels are read and written in place
// (rows `width` pixels apart).
class CPixelDC {
 public:
  CPixelDC(CDC* like, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    if (!m_dc.CreateCompatibleDC(like)) return;
    void* bits = nullptr;
    m_bitmap = ::CreateDIBSection(m_dc.GetSafeHdc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!m_bitmap || !bits) return;
    m_old = m_dc.SelectObject(static_cast<HGDIOBJ>(m_bitmap));
    m_pixels = static_cast<std::uint32_t*>(bits);
  }
  ~CPixelDC() {
    if (m_old) m_dc.SelectObject(m_old);
    m_dc.DeleteDC();
    if (m_bitmap) ::DeleteObject(m_bitmap);
  }
  CPixelDC(const CPixelDC&) = delete;
  CPixelDC& operator=(const CPixelDC&) = delete;

  CDC* dc() { return &m_dc; }
  std::uint32_t* pixels() const { return m_pixels; }

 private:
  CDC m_dc;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
  std::uint32_t* m_pixels = nullptr;
};

// What of the target's state decides an arrow's pixels besides its pens and brush.
struct Mapping {
  int mode;
  CSize extent;  // of the window and the viewport alike
  int fillMode;
};

// The pixels one arrow of a size, direction and style leaves, as runs along its rows: each run
// from (x + dx, y + dy) to the right, its pixels `count` of `pixel` from `first`.
struct ArrowStamp {
  struct Run {
    int dx, dy, count;
    std::size_t first;
  };
  int s = 0;
  bool up = false;
  int style = 0;
  int left = 0, top = 0, right = 0, bottom = 0;  // the box of the pixels, from (x, y)
  std::vector<Run> runs;
  std::vector<std::uint32_t> pixel;
};

// Paints one arrow of each stamp with DrawArrow on a black and on a white ground, side by side:
// the pixels that come out the same on both are the arrow's, whatever was under it. Its shape
// has integer corners and is not smoothed, so these pixels, moved by whole pixels, are the ones
// it paints anywhere else.
bool MakeStamps(CDC* like, std::vector<ArrowStamp>& stamps, const std::vector<CGraphSignalBase::ArrowStyle>& styles,
                CPen* shadow, const Mapping& mapping) {
  // Each arrow in a cell of its own, with room around it.
  std::vector<int> cellLeft;
  int w = 0, h = 0;
  for (const ArrowStamp& stamp : stamps) {
    cellLeft.push_back(w);
    w += 2 * (stamp.s + 8) + 1;
    h = std::max(h, 2 * (3 * stamp.s + 8) + 1);
  }
  CPixelDC black(like, w, h), white(like, w, h);
  if (!black.pixels() || !white.pixels()) return false;
  for (CPixelDC* ground : {&black, &white}) {
    CDC* dc = ground->dc();
    dc->PatBlt(0, 0, w, h, ground == &black ? BLACKNESS : WHITENESS);
    dc->SetPolyFillMode(mapping.fillMode);
    if (mapping.mode != MM_TEXT) {
      dc->SetMapMode(mapping.mode);
      dc->SetWindowExt(mapping.extent);
      dc->SetViewportExt(mapping.extent);
    }
    vantrel::CKeepPenBrush keep(dc);
    for (std::size_t i = 0; i < stamps.size(); ++i) {
      const ArrowStamp& stamp = stamps[i];
      keep.Use(styles[stamp.style].pen, styles[stamp.style].brush);
      CGraphSignalBase::DrawArrow(dc, cellLeft[i] + stamp.s + 8, h / 2, stamp.s, stamp.up, shadow);
    }
  }
  ::GdiFlush();
  for (std::size_t i = 0; i < stamps.size(); ++i) {
    ArrowStamp& stamp = stamps[i];
    const int mx = stamp.s + 8, my = 3 * stamp.s + 8, cx = cellLeft[i] + mx, cy = h / 2;
    stamp.left = stamp.top = INT_MAX;
    stamp.right = stamp.bottom = INT_MIN;
    for (int y = cy - my; y <= cy + my; ++y)
      for (int x = cx - mx; x <= cx + mx; ++x) {
        const std::uint32_t p = black.pixels()[y * w + x];
        if (p != white.pixels()[y * w + x]) continue;
        const int dx = x - cx, dy = y - cy;
        ArrowStamp::Run* run = stamp.runs.empty() ? nullptr : &stamp.runs.back();
        if (run && run->dy == dy && run->dx + run->count == dx) ++run->count;
        else stamp.runs.push_back({dx, dy, 1, stamp.pixel.size()});
        stamp.pixel.push_back(p);
        stamp.left = std::min(stamp.left, dx);
        stamp.right = std::max(stamp.right, dx + 1);
        stamp.top = std::min(stamp.top, dy);
        stamp.bottom = std::max(stamp.bottom, dy + 1);
      }
    // An arrow that reached the edge of its cell may have been cut: not a stamp to trust.
    if (!stamp.runs.empty() && (stamp.left <= -mx || stamp.right >= mx + 1 || stamp.top <= -my || stamp.bottom >= my + 1))
      return false;
  }
  return true;
}

// Copies a run of n pixels: a stamp's rows are a few pixels long, copied as two blocks of four
// or eight that may overlap rather than pixel by pixel.
inline void CopyRun(std::uint32_t* target, const std::uint32_t* source, int n) {
  if (n >= 8 && n <= 16) {
    std::memcpy(target, source, 32);
    std::memcpy(target + n - 8, source + n - 8, 32);
  } else if (n >= 4 && n < 8) {
    std::memcpy(target, source, 16);
    std::memcpy(target + n - 4, source + n - 4, 16);
  } else if (n > 16) {
    std::memcpy(target, source, static_cast<std::size_t>(n) * 4);
  } else {
    for (int i = 0; i < n; ++i) target[i] = source[i];
  }
}

}  // namespace

bool CGraphSignalBase::StampArrows(CDC* dc, const std::vector<Arrow>& arrows, const std::vector<bool>& covered,
                                   const std::vector<ArrowStyle>& styles, CPen* shadow) {
  // Only where a pixel is a pixel: a plain 32-bit raster target, copy pen, logical units that
  // are its pixels moved (a mapping of one to one keeps its mode: pens are chosen by it).
  if (!dc || dc->IsPrinting() || dc->GetDeviceCaps(TECHNOLOGY) != DT_RASDISPLAY || dc->GetDeviceCaps(BITSPIXEL) != 32 ||
      dc->GetROP2() != R2_COPYPEN)
    return false;
  const int mapMode = dc->GetMapMode();
  if (mapMode != MM_TEXT && dc->GetWindowExt() != dc->GetViewportExt()) return false;
  const Mapping mapping{mapMode, dc->GetWindowExt(), dc->GetPolyFillMode()};
  std::vector<ArrowStamp> stamps;
  std::vector<int> which(arrows.size(), -1);
  for (std::size_t k = 0; k < arrows.size(); ++k) {
    if (covered[k]) continue;
    const Arrow& a = arrows[k];
    // An odd size halves to a different corner on either side of 0.
    if (a.s <= 0 || a.s > 64 || a.s % 2 != 0) return false;
    if (a.style < 0 || static_cast<std::size_t>(a.style) >= styles.size()) return false;
    auto found = std::find_if(stamps.begin(), stamps.end(),
                              [&](const ArrowStamp& t) { return t.s == a.s && t.up == a.up && t.style == a.style; });
    if (found == stamps.end()) {
      stamps.emplace_back();
      stamps.back().s = a.s;
      stamps.back().up = a.up;
      stamps.back().style = a.style;
      found = stamps.end() - 1;
    }
    which[k] = static_cast<int>(found - stamps.begin());
  }
  if (stamps.empty()) return true;
  if (!MakeStamps(dc, stamps, styles, shadow, mapping)) return false;
  // The target is taken in strips of kStrip columns, each as high as the arrows reaching into
  // it within the clip box (the arrows follow the prices, so a strip's rows are a part of the
  // pane's): each strip's pixels are read, the arrows reaching into it laid on them oldest first,
  // and the result put back through the clip, so each pixel ends as the last arrow over it left
  // it, as painting each would.
  constexpr int kStrip = 64;
  CRect clip;
  if (dc->GetClipBox(&clip) == NULLREGION || clip.IsRectEmpty()) return true;
  const int strips = (clip.Width() + kStrip - 1) / kStrip;
  std::vector<std::vector<std::size_t>> reaching(static_cast<std::size_t>(strips));
  std::vector<CRect> area(static_cast<std::size_t>(strips), CRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN));
  for (std::size_t k = 0; k < arrows.size(); ++k) {
    if (which[k] < 0) continue;
    const ArrowStamp& t = stamps[which[k]];
    const CRect box(arrows[k].x + t.left, arrows[k].y + t.top, arrows[k].x + t.right, arrows[k].y + t.bottom);
    if (box.right <= clip.left || box.left >= clip.right || box.bottom <= clip.top || box.top >= clip.bottom) continue;
    const int from = std::max<int>(0, (box.left - clip.left) / kStrip);
    const int to = std::min<int>(strips - 1, (box.right - 1 - clip.left) / kStrip);
    for (int strip = from; strip <= to; ++strip) {
      reaching[strip].push_back(k);
      CRect& a = area[strip];
      a.left = std::min(a.left, box.left);
      a.top = std::min(a.top, box.top);
      a.right = std::max(a.right, box.right);
      a.bottom = std::max(a.bottom, box.bottom);
    }
  }
  int height = 0;
  for (int strip = 0; strip < strips; ++strip) {
    const CRect band(clip.left + strip * kStrip, clip.top, std::min<int>(clip.right, clip.left + (strip + 1) * kStrip),
                     clip.bottom);
    if (reaching[strip].empty() || !area[strip].IntersectRect(area[strip], band)) area[strip].SetRectEmpty();
    height = std::max(height, static_cast<int>(area[strip].Height()));
  }
  if (height == 0) return true;
  CPixelDC layer(dc, kStrip, height);
  if (!layer.pixels()) return false;
  std::uint32_t* const pixels = layer.pixels();
  bool first = true;
  for (int strip = 0; strip < strips; ++strip) {
    const CRect& a = area[strip];
    if (a.IsRectEmpty()) continue;
    const int w = a.Width(), h = a.Height();
    // Nothing is painted yet when the first read fails: then the arrows are painted one by one.
    if (!layer.dc()->BitBlt(0, 0, w, h, dc, a.left, a.top, SRCCOPY) && first) return false;
    first = false;
    ::GdiFlush();
    for (std::size_t k : reaching[strip]) {
      const ArrowStamp& t = stamps[which[k]];
      const int x = arrows[k].x - a.left, y = arrows[k].y - a.top;
      const bool inside = x + t.left >= 0 && x + t.right <= w && y + t.top >= 0 && y + t.bottom <= h;
      for (const ArrowStamp::Run& run : t.runs) {
        const int py = y + run.dy;
        int from = x + run.dx, to = from + run.count;
        const std::uint32_t* source = t.pixel.data() + run.first;
        if (!inside) {
          if (py < 0 || py >= h) continue;
          source += std::max(0, -from);
          from = std::max(from, 0);
          to = std::min(to, w);
          if (from >= to) continue;
        }
        std::uint32_t* target = pixels + static_cast<std::ptrdiff_t>(py) * kStrip + from;
        CopyRun(target, source, to - from);
      }
    }
    dc->BitBlt(a.left, a.top, w, h, layer.dc(), 0, 0, SRCCOPY);
  }
  return true;
}

void CGraphSignalBase::DrawArrows(CDC* dc, const std::vector<Arrow>& arrows, const std::vector<ArrowStyle>& styles,
                                  CPen* shadow, std::size_t stampFrom) {
  // Which arrows a later one of their column repeats, found from the back of each run of arrows
  // of one column with a small table of the arrows kept (its slots hold an arrow's index + 1).
  std::vector<bool> covered(arrows.size(), false);
  std::vector<std::size_t> kept;
  std::size_t shown = 0;
  for (std::size_t end = arrows.size(); end > 0;) {
    std::size_t begin = end - 1;
    while (begin > 0 && arrows[begin - 1].x == arrows[end - 1].x) --begin;
    std::size_t size = 16;
    while (size < 2 * (end - begin)) size *= 2;
    kept.assign(size, 0);
    for (std::size_t k = end; k-- > begin;) {
      const Arrow& a = arrows[k];
      std::size_t h = (static_cast<std::size_t>(static_cast<unsigned>(a.y)) * 0x9E3779B1u +
                       static_cast<std::size_t>(static_cast<unsigned>(a.s)) * 131u + static_cast<std::size_t>(a.up) +
                       static_cast<std::size_t>(static_cast<unsigned>(a.style)) * 7919u) & (size - 1);
      while (kept[h] != 0 && !(arrows[kept[h] - 1] == a)) h = (h + 1) & (size - 1);
      if (kept[h] != 0) covered[k] = true;
      else kept[h] = k + 1, ++shown;
    }
    end = begin;
  }
  if (shown >= stampFrom && StampArrows(dc, arrows, covered, styles, shadow)) return;
  vantrel::CKeepPenBrush keep(dc);
  for (std::size_t k = 0; k < arrows.size(); ++k) {
    if (covered[k] || arrows[k].style < 0 || static_cast<std::size_t>(arrows[k].style) >= styles.size()) continue;
    const Arrow& a = arrows[k];
    keep.Use(styles[a.style].pen, styles[a.style].brush);
    DrawArrow(dc, a.x, a.y, a.s, a.up, shadow);
  }
}

void CGraphSignalBase::KeepLastAtEachPlace(std::vector<Arrow>& arrows, std::vector<std::uint64_t>& taken) {
  if (arrows.size() < 2) return;
  // A bit per column, row and size in use: sizes are few (the marked bar's is larger).
  int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN, small = INT_MAX, large = INT_MIN;
  for (const Arrow& a : arrows) {
    left = std::min(left, a.x);
    right = std::max(right, a.x);
    top = std::min(top, a.y);
    bottom = std::max(bottom, a.y);
    small = std::min(small, a.s);
    large = std::max(large, a.s);
  }
  const long long width = static_cast<long long>(right) - left + 1, height = static_cast<long long>(bottom) - top + 1;
  const long long sizes = static_cast<long long>(large) - small + 1;
  constexpr long long kMostBits = 1LL << 26;  // 8 MiB
  if (width > kMostBits || height > kMostBits || sizes > 64 || width * height > kMostBits / (2 * sizes)) return;
  const long long bits = width * height * sizes * 2;
  taken.assign(static_cast<std::size_t>((bits + 63) / 64), 0);
  // From the back: the first met of each place is the last painted there and is kept.
  std::size_t kept = arrows.size();
  for (std::size_t k = arrows.size(); k-- > 0;) {
    const Arrow& a = arrows[k];
    const long long bit =
        (((static_cast<long long>(a.x) - left) * height + (a.y - top)) * sizes + (a.s - small)) * 2 + (a.up ? 1 : 0);
    std::uint64_t& word = taken[static_cast<std::size_t>(bit >> 6)];
    const std::uint64_t mask = std::uint64_t{1} << (bit & 63);
    if (word & mask) continue;
    word |= mask;
    arrows[--kept] = a;
  }
  arrows.erase(arrows.begin(), arrows.begin() + static_cast<std::ptrdiff_t>(kept));
}

int CGraphSignalBase::PriceRow(const CSeries& prices, int d) const {
  const double v = d < prices.GetSize() ? prices[d] : 0.0;
  return m_pYAxis->GetPos(const_cast<CGraphSignalBase*>(this)->GetRect(), v);
}

CGraphSignalBase::CPriceRows::CPriceRows(const CGraphSignalBase& graph) : m_axis(graph.m_pYAxis) {
  const CRect r = const_cast<CGraphSignalBase&>(graph).GetRect();
  m_bottom = r.bottom;
  m_fact = m_axis->GetFact(r.Height());
}

int CGraphSignalBase::CPriceRows::operator()(const CSeries& prices, int d) const {
  return m_axis->GetPos(m_bottom, m_fact, d < prices.GetSize() ? prices.GetData()[d] : 0.0);
}

bool CGraphSignalBase::DataExtremes(CMinMaxCache& cache, unsigned& seen, const CSeries& series, int from, int to,
                                    double& minimum, double& maximum, int& minIdx, int& maxIdx) {
  const unsigned changes = m_pDataSet->GetChanges();
  if (cache.m_pSeries.get() != &series) {
    cache.m_pSeries = &series;
    cache.Reset();
  } else if (changes != seen) {
    cache.Touch(m_pDataSet->ChangedSince(seen));
  }
  seen = changes;
  return cache.GetMinMax(from, to, minimum, maximum, minIdx, maxIdx, TRUE) != FALSE;
}

int CGraphSignalBase::GetMinMax(double& minimum, double& maximum) {
  if (!m_pXAxis || !m_pDataSet || m_pXAxis->GetShowStart() < 0 || m_pXAxis->GetShowEnd() < 0) return 0;
  const int R = m_pXAxis->GetRightSpan();
  if (!DataExtremes(m_highs, m_nHighsSeen, m_pDataSet->m_arrHigh, std::max(0, m_pXAxis->GetShowStart() - R),
                    m_pXAxis->GetShowEnd() - R, m_dMinVal, m_dMaxVal, m_nMinIdx, m_nMaxIdx))
    return 0;
  minimum = m_dMinVal;
  maximum = m_dMaxVal;
  return 1;
}

BOOL CGraphSignalBase::HitTestLine(int x, int y, int line) {
  if (line < 0 || line >= LineCount() || !m_pXAxis || !m_pYAxis || !m_pDataSet) return FALSE;
  const CRect r = GetRect();
  const CSeries& series = m_arrResult[line];
  const int R = m_pXAxis->GetRightSpan();
  for (int slot = m_pXAxis->GetIdx(r, x + 4); slot <= m_pXAxis->GetIdx(r, x - 4); ++slot) {
    const int d = slot - R;
    if (d < 0) continue;
    if (d >= series.GetSize()) break;
    if (IsNoData(series[d]) || Cut(series[d] + 0.5) == 0) continue;
    const int s = slot == m_nHitBar ? 6 : 4;
    const int cx = m_pXAxis->GetPos(r, slot), low = PriceRow(m_pDataSet->m_arrLow, d);
    if (x < cx - s || x >= cx + s + 1 || y < low + s || y >= low + 3 * s + 1) continue;
    m_nHitBar = slot;
    m_nSelLine = m_nSelRemark = line;
    return TRUE;
  }
  return FALSE;
}

int CGraphSignalBase::HitTest(CPoint pt) {
  if (!m_pDataSet || (m_pDataSet->m_arrDate.IsEmpty() && m_pDataSet->m_arrTime.IsEmpty()) ||
      !m_rcGraphFrame.PtInRect(pt))
    return 0;
  if (CGraphBase::HitTest(pt)) {
    m_nSelLine = m_arrRemarkItem.GetSize() == LineCount() ? m_nSelRemark : LineCount();
    return 1;
  }
  if (m_nSelLine >= 0 && m_nSelLine < LineCount() && HitTestLine(pt.x, pt.y, m_nSelLine)) return 1;
  for (int line = 0; line < LineCount(); ++line)
    if (line != m_nSelLine && HitTestLine(pt.x, pt.y, line)) return 1;
  return 0;
}
