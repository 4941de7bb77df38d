// Tools that read only the anchors' bars. The cycle lines (710) repeat the bar distance between
// the anchors as vertical lines across every pane of the X axis, labelled "Cycle:n" on the axis.
// The range levels divide the span between the lowest low and the highest high of the bars
// between the anchors: into thirds (Trione levels, 723) or quarters (quadrant lines, 724).
#pragma once

#include <vector>

#include "tools/ToolGeometry.h"
#include "tools/TrendLineTwoPoint.h"

class CTrendLineCycle : public CTrendLineTwoPoint {
 public:
  CTrendLineCycle();
  ~CTrendLineCycle() override;
  // Puts back the screen under the last label before the chart repaints.
  void UpdateColor(CDC* dc) override;
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  BOOL IsInFrame(CSubFrame* frame) override;
  void DrawAll(CDC* dc, int mode) override;

 private:
  CSavedArea m_savedLabel;
};

class CTrendLineRangeLevels : public CTrendLineTwoPoint {
 public:
  int HitTest(int x, int y) override;
  void DrawAll(CDC* dc, int mode) override;

 protected:
  // The level values from the top, for the highest high and lowest low of the range.
  virtual std::vector<double> Levels(const vantrel::PriceRange& range) const = 0;

 private:
  struct Figure {
    int a = 0, b = 0;  // the anchors' bars
    int xLo = 0, xHi = 0;
    std::vector<int> rows;
  };
  bool Compute(Figure& out);
};

class CTrendLineTrione : public CTrendLineRangeLevels {
 public:
  CTrendLineTrione();
  CTrendLineBase* Clone() override;

 protected:
  std::vector<double> Levels(const vantrel::PriceRange& range) const override { return vantrel::TrioneLevels(range); }
};

class CTrendLineQuadrant : public CTrendLineRangeLevels {
 public:
  CTrendLineQuadrant();
  CTrendLineBase* Clone() override;

 protected:
  std::vector<double> Levels(const vantrel::PriceRange& range) const override { return vantrel::QuadrantLevels(range); }
};
