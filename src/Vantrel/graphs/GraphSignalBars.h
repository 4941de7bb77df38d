// The bar walk the event-signal and candle-pattern graphs draw their arrows from.
#pragma once

#include <algorithm>
#include <vector>

#include "data/DataSet.h"
#include "graphs/GraphDrawKit.h"
#include "graphs/GraphSignalBase.h"

template <typename Worth, typename Visit>
void CGraphSignalBase::ForEachBar(CDC* dc, const CSeries& series, Worth worth, Visit visit) const {
  int first = 0, last = -1;
  // An arrow reaches 7 pixels to either side of its bar (the selected one's shadow included).
  if (!m_pXAxis || !VisibleSlots(dc, first, last, 8)) return;
  const int R = m_pXAxis->GetRightSpan();
  const double* values = series.GetData();
  const int begin = std::max(first, R);
  const int end = static_cast<int>(std::min<long long>(last, static_cast<long long>(R) + series.GetSize() - 1));
  if (begin > end) return;
  const CRect r = const_cast<CGraphSignalBase*>(this)->GetRect();
  if (m_pXAxis->PlainSlots()) {
    // Most values get no arrow, and which do is as good as random: a column's slots worth a look
    // are listed first without a branch per value, then visited.
    std::vector<int> found;
    vantrel::ForEachColumn(*m_pXAxis, r.right, m_pXAxis->GetFact(r.Width()), begin, end, [&](int x, int from, int to) {
      found.resize(static_cast<std::size_t>(to - from + 1));
      int* const listed = found.data();
      int n = 0;
      for (int slot = from; slot <= to; ++slot) {
        listed[n] = slot;
        n += worth(values[slot - R]) ? 1 : 0;
      }
      for (int i = 0; i < n; ++i) {
        const int slot = listed[i];
        const double value = values[slot - R];
        if (!IsNoData(value)) visit(slot, slot - R, value, x);
      }
    });
    return;
  }
  // Another axis places each slot itself.
  for (int slot = begin; slot <= end; ++slot) {
    const double value = values[slot - R];
    if (worth(value) && !IsNoData(value)) visit(slot, slot - R, value, m_pXAxis->GetPos(r, slot));
  }
}
