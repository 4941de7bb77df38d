// CGraphVolumeAtPrice ("GraphVolumeAtPrice"): the price range of the bars in view cut into equal
// bands; each bar's volume is added to the band of its price, and each band is drawn as a bar
// from the left edge as long as its volume against the largest band, labelled with its share of
// the volume or the volume itself. The bands follow the view: they are rebuilt whenever the Y
// axis asks for the range.
#pragma once

#include <vector>

#include "graphs/GraphBase.h"

class CGraphVolumeAtPrice : public CGraphBase {
 public:
  CGraphVolumeAtPrice();

  void UpdateProp() override;
  int GetMinMax(double& minimum, double& maximum) override;
  void DefaultDraw(CDC* dc) override;

  int GetBandCount() const { return m_nBandCount; }
  const std::vector<double>& GetBands() const { return m_arrBand; }
  double GetTotalVolume() const { return m_dTotalVolume; }
  int GetLargestBand() const { return m_nLargest; }
  int GetSmallestBand() const { return m_nSmallest; }
  int GetLabelMode() const { return m_nLabelMode; }
  // The label of band k: its volume with thousands separators (label mode 1) or its share.
  CString BandLabel(int k) const;

 private:
  std::vector<double> m_arrBand;  // lowest band first
  int m_nBandCount = 13;
  double m_dTotalVolume = 0.0;
  int m_nPriceIdx = -1;
  int m_nVolumeIdx = -1;
  int m_nSmallest = -1;
  int m_nLargest = -1;
  int m_nLabelMode = 0;
};
