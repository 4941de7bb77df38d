// CResultSeries: one result series of a graph. It holds values of its own, or it shows another
// series as it is without copying it (candles and volume sticks show their data set's prices: a
// copy of 100,000 bars is 800 KB written on every load). Reading goes to whichever series holds
// the values, and reads as a CSeries; writing goes through Own, which first makes a shown series'
// values the graph's own. A shown series belongs to the graph's data set, which outlives the
// graph's use of it: the graph shows it again, or takes values of its own, at its next run.
#pragma once

#include "data/Series.h"
#include "platform/types.h"

class CResultSeries {
 public:
  CResultSeries() = default;
  CResultSeries(const CResultSeries&) = delete;
  CResultSeries& operator=(const CResultSeries&) = delete;

  const CSeries& Values() const { return m_pShown ? *m_pShown : m_own; }
  operator const CSeries&() const { return Values(); }

  INT_PTR GetSize() const { return Values().GetSize(); }
  INT_PTR GetCount() const { return Values().GetSize(); }
  BOOL IsEmpty() const { return Values().IsEmpty(); }
  INT_PTR GetUpperBound() const { return Values().GetUpperBound(); }
  const double* GetData() const { return Values().GetData(); }
  const double& operator[](INT_PTR index) const { return Values()[index]; }
  const double& GetAt(INT_PTR index) const { return Values().GetAt(index); }
  const double* begin() const { return Values().begin(); }
  const double* end() const { return Values().end(); }

  // Shows `source` from now on; its length when it showed `source` already (as of the last
  // Show), -1 when it did not. Its own values go to the store of spare arrays.
  INT_PTR Show(const CSeries& source);
  bool Shows() const { return m_pShown != nullptr; }

  // The values to write into: a shown series is copied into the graph's own first.
  CSeries& Own();
  // Empty, its own storage handed to the store of spare arrays.
  void Release();

 private:
  CSeries m_own;
  const CSeries* m_pShown = nullptr;
  INT_PTR m_nShownSize = 0;
};
