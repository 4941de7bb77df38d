// Regression tools over the closes of the bars between the two anchors, refitted at every drawing:
// the linear regression line (717) and its channels, with parallel lines at the population
// standard deviation (718), twice the standard error (726) or the largest high or low distance
// (727, Raff). Only the anchors' bars count; the selected tool marks its range ends.
#pragma once

#include "tools/ToolGeometry.h"
#include "tools/TrendLineTwoPoint.h"

class CTrendLineLRL : public CTrendLineTwoPoint {
 public:
  CTrendLineLRL();
  ~CTrendLineLRL() override;
  int HitTest(int x, int y) override;
  CTrendLineBase* Clone() override;
  void DrawAll(CDC* dc, int mode) override;

 protected:
  virtual vantrel::Channel GetChannel() const { return vantrel::Channel::None; }

 private:
  // The fitted lines in pixels of the owner pane: the regression line, then upper and lower.
  struct Lines {
    int xLo = 0, xHi = 0;
    std::vector<vantrel::ToolSegment> lines;
  };
  bool Fit(Lines& out);
};

class CTrendLineStdDevChannel : public CTrendLineLRL {
 public:
  CTrendLineStdDevChannel();
  CTrendLineBase* Clone() override;

 protected:
  vantrel::Channel GetChannel() const override { return vantrel::Channel::StdDev; }
};

class CTrendLineStdErrChannel : public CTrendLineLRL {
 public:
  CTrendLineStdErrChannel();
  CTrendLineBase* Clone() override;

 protected:
  vantrel::Channel GetChannel() const override { return vantrel::Channel::StdErr; }
};

class CTrendLineRaffChannel : public CTrendLineLRL {
 public:
  CTrendLineRaffChannel();
  CTrendLineBase* Clone() override;

 protected:
  vantrel::Channel GetChannel() const override { return vantrel::Channel::Raff; }
};
