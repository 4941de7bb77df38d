// Horizontal price lines: CGraphBaseLine ("GraphBaseLine") draws one line per line of its
// definition at the last value of its series, with a value post on the Y axis; CGraphCurPrice
// ("GraphCurPrice") draws the current price (DATA1) with a post showing it and its change in
// per cent (DATA2) against the previous bar of the chart's period, which the post names,
// coloured by the sign of the change.
#pragma once

#include "graphs/GraphBase.h"

class CGraphBaseLine : public CGraphBase {
 public:
  CGraphBaseLine();

  void Draw(CDC* dc) override;
  int GetMinMax(double& minimum, double& maximum) override;
  void DrawAxisPost(CDC* dc) override;
  int DrawRemark(CDC* dc, int& x, int& y, int& extent, int mode) override;
  CString GetToolTipText() override { return CString(); }
  void GetRepaintMarks(std::vector<CRect>& marks) override;
  int GetAxisPostWidth(CDC* dc) override;
  void GetAxisPostRects(CDC* dc, std::vector<CRect>& posts) override;
};

class CGraphCurPrice : public CGraphBase {
 public:
  CGraphCurPrice();

  void Draw(CDC* dc) override;
  int GetMinMax(double& minimum, double& maximum) override;
  void DrawAxisPost(CDC* dc) override;
  int DrawRemark(CDC* dc, int& x, int& y, int& extent, int mode) override;
  CString GetToolTipText() override { return CString(); }
  void GetRepaintMarks(std::vector<CRect>& marks) override;
  // Its line crosses the whole pane at the price's row wherever the bars lie: a pane of the
  // reverse curve, placed by its value axis, keeps its picture when a new bar moves the time
  // axis the line names.
  bool FollowsXAxis(const CXAxis*) const override { return false; }
  int GetAxisPostWidth(CDC* dc) override;
  void GetAxisPostRects(CDC* dc, std::vector<CRect>& posts) override;
  // Colour resource 19 for a rise, 20 for a fall, 1 otherwise.
  COLORREF ChangeColour() const;

 private:
  // The lines of the post: the price, its change and the bar the change is measured against;
  // empty when no post is shown.
  CString PostText() const;
  // The last line of the post, the bar the change is measured against; empty while the chart's
  // period is not known.
  CString BasisLine() const;
};
