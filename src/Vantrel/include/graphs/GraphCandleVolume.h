// CGraphCandleVolume: every visible bar as wide as its volume, on the candle-volume X axis that
// lays its slots out the same way. Mode 1 ("GraphCandleVolume") draws a candle body from open to
// close with its wicks; mode 2 ("GraphEquiVolume") a box from high to low. The graph keeps the
// volume totals the axis needs in the axis.
#pragma once

#include <climits>
#include <vector>

#include "graphs/GraphBase.h"
#include "graphs/ColumnCover.h"

class CXAxisCandleVolume;

class CGraphCandleVolume : public CGraphBase {
 public:
  // One bar as the layout places it.
  struct Bar {
    int g;  // data index
    int left, right, mid;
  };

  CGraphCandleVolume();

  int Update() override;
  void RTUpdate(int unused) override;
  int HitTest(CPoint pt) override;
  int GetMinMax(double& minimum, double& maximum) override;
  CString GetRemarkString(int index) override;
  void DefaultDraw(CDC* dc) override;
  void FocusedDraw(CDC* dc) override;
  void UpdateProp() override;
  CString GetToolTipText() override;
  CRect GetToolTipChkRect() override;

  // Stores the sum and the average of all volumes in the X axis; only the bars a push changed
  // are summed again.
  void UpdateTotalVolume();
  // Stores the volume of the bars in view in the X axis.
  void UpdateVisibleVolume();
  // The visible bars from the newest, each as wide as its volume; bars of no volume take no room.
  // Stops after the first bar whose right edge lies left of `leftmost`.
  std::vector<Bar> Layout(int leftmost = INT_MIN);
  // Calls fn(bar) for each bar of the layout above, from the newest; false when there is none.
  // `fact`, when given, takes the pixels per unit of volume.
  template <class Fn>
  bool ForEachBar(int leftmost, Fn&& fn, double* fact = nullptr);
  void SetMode(int mode) {
    m_nMode = mode;
    m_nCoverKept = 0;
    m_bStepsKept = false;
  }
  int GetMode() const { return m_nMode; }
  CXAxisCandleVolume* GetVolumeAxis() const { return m_pVolumeAxis; }

 private:
  // A step of the paint's walk with many bars to a pixel column: a bar wider than a pixel, or the
  // run of narrow bars on one column (x in bar.left, its bars from bar.g to bar.mid).
  struct Step {
    Bar bar;
    bool column;
  };
  // Where the layout puts the bars in view (first..end-1, from the newest): bar g's right edge at
  // At(g), its left edge at At(g + 1), where the next older bar's right edge lies. Each edge comes
  // from the widths summed from the oldest, so a column of many bars is found from its two ends.
  struct Edges {
    const double* sums;
    int n, first, end;
    double x0, f, from;
    double At(int g) const { return x0 - f * (from - sums[n - g]); }
    Bar BarAt(int g) const;
  };
  bool LayoutEdges(Edges& edges);
  void Paint(CDC* dc, bool focused);
  // The steps of every bar in view with prices (below `priced`), from the newest, and the pixels
  // per unit of volume in `fact`. Kept while the layout stands: a push that moves only the newest
  // bar's prices repaints its strip and the current price's rows across the pane, and placing
  // every bar in view again for each would cost what a whole repaint costs.
  const std::vector<Step>& Steps(int priced, double& fact);
  // Gives the cover the price spans of the bars that changed since it last took them; a push
  // tells which changed. `hollowSides`: a bit for each colour (up, down, steady) whose boxes are
  // hollow.
  void UpdateCover(unsigned hollowSides = 0);
  void CoverChanged();
  // The data index under the mouse when all five series hold it; -1 otherwise.
  int MouseBar() const;
  const CSeries& Series(int idx) const { return m_arrResult[idx]; }

  int m_nMode = 1;
  int m_nOpenIdx = 0;
  int m_nHighIdx = 0;
  int m_nLowIdx = 0;
  int m_nCloseIdx = 0;
  int m_nVolumeIdx = 0;
  CXAxisCandleVolume* m_pVolumeAxis = nullptr;
  // Each bar's lowest and highest price, oldest first, for the paint; the first m_nCoverKept
  // bars' still hold.
  vantrel::CColumnCover m_cover;
  int m_nCoverKept = 0;
  vantrel::CColumnMemory m_columns;  // what each pixel column showed at the last paint
  struct Prices {
    double open, high, low, close, volume;
  };
  std::vector<Prices> m_arrPrices;  // the same bars' prices, side by side
  // The same bars' colour (up, down, steady) in the low bits, kBoxed when they have a box and
  // kTraded when their volume is above nothing (they have a width): the paint asks that of every
  // bar of a column, and this byte is at hand where the bar's prices are far away in memory.
  enum : unsigned char { kLookUp = 0, kLookDown = 1, kLookSteady = 2, kSideBits = 3, kBoxed = 4, kTraded = 8 };
  std::vector<unsigned char> m_arrLooks;
  unsigned m_nCoverHollow = 0;  // the hollow colours the cover was given for
  std::vector<Step> m_steps;
  bool m_bStepsKept = false;
  double m_stepsFact = 0;
  // What the kept steps were laid out from: the view, the bar counts, the volume totals and the
  // pane's edges, and the newest volumes (those a push changes).
  std::vector<double> m_stepsKey;
  std::vector<double> m_stepsNewest;
  // The volumes summed from the oldest bar: entry p holds the sum of the p oldest. The first
  // m_nSumsKept + 1 entries still hold; a push changes only the newest bars.
  std::vector<double> m_volumeSums;
  // The widths the layout gives the same bars (a volume above nothing, else none), summed alike.
  std::vector<double> m_widthSums;
  int m_nSumsKept = 0;
};
