// CGraphVolumeAtPrice ("GraphVolumeAtPrice"): the price range of the bars in view cut into equal
// bands; each bar's volume is added to the band of its price, and each band is drawn as a bar
// from the left edge as long as its volume against the largest band, labelled with its share of
// the volume or the volume itself. The bands follow the view: they are rebuilt whenever the Y
// axis asks for the range. A band's volume follows every bar in view, so a push of the newest bar
// can change bands anywhere in the pane's height: the graph keeps how it painted each band and
// asks for the rows of the bands that no longer look so.
#pragma once

#include <vector>

#include "graphs/GraphBase.h"

class CGraphVolumeAtPrice : public CGraphBase {
 public:
  CGraphVolumeAtPrice();

  void UpdateProp() override;
  int GetMinMax(double& minimum, double& maximum) override;
  void DefaultDraw(CDC* dc) override;
  void GetRepaintMarks(std::vector<CRect>& marks) override;

  int GetBandCount() const { return m_nBandCount; }
  const std::vector<double>& GetBands() const { return m_arrBand; }
  double GetTotalVolume() const { return m_dTotalVolume; }
  int GetLargestBand() const { return m_nLargest; }
  int GetSmallestBand() const { return m_nSmallest; }
  int GetLabelMode() const { return m_nLabelMode; }
  // The label of band k: its volume with thousands separators (label mode 1) or its share.
  CString BandLabel(int k) const;

 private:
  // How a band is painted: its bar, its colour and its label.
  struct BandLook {
    CRect bar;
    bool top = false;
    CString label;
    bool operator==(const BandLook& other) const {
      return bar == other.bar && top == other.top && label == other.label;
    }
  };
  // The bands' looks in the graph's rectangle r as the data stand, lowest band first.
  void Looks(const CRect& r, std::vector<BandLook>& looks) const;

  std::vector<BandLook> m_arrDrawn;  // as the last paint left them
  CRect m_rcDrawn;                   // the rectangle they were painted in
  int m_nLabelHeight = 0;            // of the last paint's labels
  std::vector<double> m_arrBand;  // lowest band first
  int m_nBandCount = 13;
  double m_dTotalVolume = 0.0;
  int m_nPriceIdx = -1;
  int m_nVolumeIdx = -1;
  int m_nSmallest = -1;
  int m_nLargest = -1;
  int m_nLabelMode = 0;
};
