// CGraphReverseCurve ("GraphReverseCurve"): a price-volume curve. Each visible bar is a point at
// its volume average across (on the value X axis, whose range the graph sets) and its price
// average up; the points are joined from the oldest to the newest and marked with the date
// wherever the month (intraday: the hour) changes, optionally in six colours changing with it.
// The two averages are the definition's lines "PriceMA" and "VolMA".
#pragma once

#include <string>
#include <vector>

#include "TextSizes.h"
#include "graphs/GraphBase.h"
#include "platform/gdiapi.h"

class CXAxisReverseCurve;

class CGraphReverseCurve : public CGraphBase {
 public:
  // A bar of the curve: its slot and point, and the month or hour it belongs to.
  struct Point {
    int slot;
    int x, y;
    int key;
  };
  static const COLORREF kPeriodColours[6];

  CGraphReverseCurve();

  int HitTest(CPoint pt) override;
  int GetMinMax(double& minimum, double& maximum) override;
  void DefaultDraw(CDC* dc) override;
  void FocusedDraw(CDC* dc) override;
  void Calc(int from) override;
  void UpdateProp() override;
  CString GetToolTipText() override;
  CRect GetToolTipChkRect() override;
  int ReadDataHook(orvex::XmlNode node) override;
  // Besides the legend: where the curve's placing changed since it was last asked (a push moves
  // the newest point, its segment, its marker and the labels it shows or hides), or the whole
  // pane when more moved.
  void GetRepaintMarks(std::vector<CRect>& marks) override;

  // The points of the bars in view, oldest first; `shift` moves them left by that many pixels.
  std::vector<Point> Curve(int shift);
  int GetDrawType() const { return m_nDrawType; }
  CXAxisReverseCurve* GetValueAxis() const { return m_pValueAxis; }

 private:
  void Paint(CDC* dc, bool focused);
  bool CanDraw() const;
  // The index into the curve of the bar whose segment passes nearest the point within 2 pixels
  // (the newer end of the segment); -1 when none does.
  int Nearest(const std::vector<Point>& curve, CPoint pt) const;

  // What placing the points depends on besides the values: the pane, the scales, the bars in view.
  struct Frame {
    CRect rect, frame;
    double fx, fy, valueMin, valueMax, priceMin, priceMax;
    bool inverted, log, daily;
    int start, end, span, prices, volumes, stamps;
    bool operator==(const Frame& o) const;
  };
  // A period label in the order labels are placed (oldest first): the point it marks, its text
  // and size (known once a paint measured it), its box and whether it is shown.
  struct Label {
    std::size_t k;
    CString text;
    CSize size;
    CRect box;
    bool shown;
    bool measured;
  };
  bool TakeFrame(Frame& frame);
  int Reach() const;
  Point Place(int slot, const Frame& frame) const;
  // The points of the bars in view as they are now: the kept ones, with the newest that changed
  // since placed again (noting what moved), or all placed afresh.
  const std::vector<Point>& Placed();
  // The points placed again after only the volume range moved (and `added` new bars came): the
  // kept points across, the points of changed results afresh.
  void PlaceAcross(const Frame& f, int added);
  // The points that carry labels, in the order the labels are placed.
  std::vector<std::size_t> LabelPoints() const;
  // Places again the labels of the points from `first` on (and the ones after them), noting
  // where they were and are.
  void Relabel(std::size_t first);
  CRect LabelBox(const Point& p, CSize size) const;
  void Dirty(const CRect& box);
  // Brings the blocks up to date with the points.
  void UpdateBlocks();

  CXAxisReverseCurve* m_pValueAxis = nullptr;
  std::vector<Point> m_placed;
  // The points in blocks of kBlock, each with the box of its points and of the point before it
  // (where its first stroke starts) and how many periods begin in it: a repaint of a few places
  // passes over the blocks whose strokes and markers cannot reach them, as a push repaints.
  static constexpr std::size_t kBlock = 64;
  struct Block {
    int left, top, right, bottom;
    int turns;
  };
  std::vector<Block> m_blocks;
  std::size_t m_nBlocksKept = 0;  // the points from the oldest whose blocks still hold
  Frame m_frame{};
  bool m_bPlaced = false;
  int m_nStale = -1;  // newest results changed since the points were placed; -1 any
  std::vector<Label> m_labels;
  bool m_bLabelsPlaced = false;  // m_labels hold their sizes and places
  // Label sizes, kept so that a paint placing every label again (the volume range moved) measures
  // only new texts; a bound far above the periods a pane shows.
  vantrel::CTextSizes m_sizes{65536};
  std::vector<CRect> m_dirty;
  bool m_bDirtyAll = true;
  int m_nPriceLine = -1;
  int m_nVolumeLine = -1;
  int m_nDrawType = 0;
};
