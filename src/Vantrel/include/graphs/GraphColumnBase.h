// CGraphColumnBase: what the graphs on a column axis share (point and figure, three-line break):
// the axis's column list that they rebuild from their price series, the axis extent it gives,
// the columns in view, the rectangle of the column under the mouse and the "first~last" prices
// of its texts. A push rebuilds the columns, and a column it adds shows at once.
#pragma once

#include <functional>

#include "graphs/GraphBase.h"

class CXAxisColumns;

class CGraphColumnBase : public CGraphBase {
 public:
  void RTUpdate(int unused) override;
  int GetAxisInfo(int& first, int& last, int& count) override;
  CString GetRemarkString(int index) override;
  CRect GetToolTipChkRect() override;
  // The columns are built from the bars: a new bar may grow or add a column wherever the bars'
  // time axis moved, though the column axis keeps its count.
  bool FollowsXAxis(const CXAxis*) const override { return true; }

  // Rebuilds the axis's column list from the whole price series.
  virtual void BuildColumns() = 0;
  // Brings the column list up to date after a push that touched the `touched` newest bars,
  // `added` of them new, from where the last build left off; false when the kind's rules need
  // the whole list rebuilt.
  virtual bool ContinueColumns(int touched, int added) { return false; }

 protected:
  // The price series value of a bar; the no-data value outside the series.
  double Price(int bar) const;
  // The lowest and highest of value(first bar) and value(last bar) over the columns in view,
  // values without data left out; false when none.
  bool VisibleRange(const std::function<double(int bar)>& value, double& low, double& high) const;
  // The rectangle of the column a slot shows; false outside the columns.
  virtual bool ColumnRect(int slot, CRect& rect) = 0;
  // "first~last" prices of the column under the mouse; false outside the columns.
  bool MouseRange(CString& text) const;
  // The column axis when the graph's X axis is of that kind.
  void TakeColumnAxis(int objectType);

  CXAxisColumns* m_pColumns = nullptr;
  int m_nPriceIdx = -1;
  // The price series' length when the column list was last brought up to date; -1 before.
  int m_nBuiltBars = -1;
};
