// CGraphSignalBase: what the event-signal and candle-pattern graphs share: arrows that mark bars
// under their low (or over their high), hit tests on those arrows line by line, and a Y range
// that follows the highs in view. Each line of the definition is an indicator computed like any
// other; the kinds decide which bars of which lines get arrows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "XAxis.h"
#include "graphs/GraphBase.h"

class CBrush;
class CPen;

class CGraphSignalBase : public CGraphBase {
 public:
  int HitTest(CPoint pt) override;
  int GetMinMax(double& minimum, double& maximum) override;
  void Calc(int from) override { CalcLines(from); }
  // Whether the point lies on an arrow of line `line`; a hit selects the line and the bar.
  virtual BOOL HitTestLine(int x, int y, int line);

  // An arrow at centre x with its tip at row y (pointing up, below the bar) or at row y
  // pointing down (above the bar), s pixels large, filled with the selected pen and brush and
  // edged by the shadow pen.
  static void DrawArrow(CDC* dc, int x, int y, int s, bool up, CPen* shadow);

  // How arrows are filled: up arrows are edged and filled, down arrows too, by a pen and brush.
  struct ArrowStyle {
    CPen* pen;
    CBrush* brush;
  };
  struct Arrow {
    int x, y, s;
    bool up;
    int style = 0;  // an index into the styles the arrows are drawn with
    bool operator==(const Arrow&) const = default;
  };
  // The arrows in their order, each in its style; an arrow that a later one of the same column
  // repeats exactly is left out, as the later one covers it. With many bars to a pixel most
  // arrows of a column lie on one another.
  // From `stampFrom` arrows left on, each size, direction and style is painted once off screen
  // and its pixels laid on the target's at every arrow (the same pixels, without a shape painted
  // per arrow), where the target is a plain 32-bit raster; fewer are painted one by one.
  static constexpr std::size_t kStampFrom = 64;
  static void DrawArrows(CDC* dc, const std::vector<Arrow>& arrows, const std::vector<ArrowStyle>& styles, CPen* shadow,
                         std::size_t stampFrom = kStampFrom);
  // Leaves out of `arrows` every arrow that a later one of the same place, size and direction
  // covers, keeping the others in their order: for arrows whose styles differ only in colour
  // (pens of one width), where the later one paints every pixel of the earlier. Several lines'
  // arrows at one bar, and a column's bars at one row, are such. `taken` is room for a bit per
  // place, kept between calls. Arrows spread too wide for that room are all kept.
  static void KeepLastAtEachPlace(std::vector<Arrow>& arrows, std::vector<std::uint64_t>& taken);

  int GetHitBar() const { return m_nHitBar; }
  int GetSelLine() const { return m_nSelLine; }

 private:
  // The arrows not `covered` laid on the target as pixel stamps; false, with nothing painted,
  // where the target is not one this can be done on exactly.
  static bool StampArrows(CDC* dc, const std::vector<Arrow>& arrows, const std::vector<bool>& covered,
                          const std::vector<ArrowStyle>& styles, CPen* shadow);

 protected:
  int LineCount() const { return static_cast<int>(std::min<INT_PTR>(m_PropData.m_arrSubGraph.GetSize(), kResults)); }
  // The X-axis slots whose bars may carry arrows: calls visit(slot, d, value, x) with the data
  // index and x of each slot in view whose arrow can reach the device context's clip box, up to
  // the end of the series (a push repaints the newest bars' strip only), whose value is data and
  // `worth` a look (a cheap test that passes every value that gets an arrow). On the plain slot
  // axis the slots come a pixel column at a time, x placed once a column.
  // (Defined in graphs/GraphSignalBars.h, for the kinds' drawing.)
  template <typename Worth, typename Visit>
  void ForEachBar(CDC* dc, const CSeries& series, Worth worth, Visit visit) const;
  // The row of a data-set price of bar d (low or high), for the arrows' anchors.
  int PriceRow(const CSeries& prices, int d) const;
  // The same rows, the scale's factor taken once: rows(prices, d).
  class CPriceRows {
   public:
    explicit CPriceRows(const CGraphSignalBase& graph);
    int operator()(const CSeries& prices, int d) const;

   private:
    const CYAxis* m_axis;
    int m_bottom = 0;
    double m_fact = 0;
  };

  // The extremes of the data set's `series` over its bars from..to, from block extremes kept in
  // `cache` while only the newest bars change (with every bar in view a push would scan them all).
  bool DataExtremes(CMinMaxCache& cache, unsigned& seen, const CSeries& series, int from, int to, double& minimum,
                    double& maximum, int& minIdx, int& maxIdx);
  CMinMaxCache m_highs;
  unsigned m_nHighsSeen = 0;  // the data set's changes the highs' blocks have seen

  int m_nHitBar = -1;
  int m_nSelLine = -1;
};
