// CXAxisColumns: what the point-and-figure and three-line-break axes share: the list of columns
// their graph puts into the slots (oldest first; slot right span + j shows the j-th newest) and
// the label of a column, the dates or times of the bars it spans.
#pragma once

#include "XAxis.h"

class CXAxisColumns : public CXAxis {
 public:
  // One empty slot right of the newest column, not the twenty days a time axis keeps free for
  // bars to come: a new column is a turn of the price, and the trader reads the latest at the edge.
  CXAxisColumns() { m_nRightSpan = 1; }

  struct CColumn {
    int direction = 0;  // the graph's rising or falling kind
    int firstBar = 0;   // data-set indexes, newest first
    int lastBar = 0;
  };

  // The graph empties the list and appends its columns, oldest first, each time it recomputes.
  void RemoveAllColumns() { m_arrColumn.RemoveAll(); }
  void AppendColumn(int direction, int firstBar, int lastBar);
  // New bars at the front of the data set: every column's bars are that many further back.
  void ShiftBars(int bars) {
    for (CColumn& column : m_arrColumn) column.firstBar += bars, column.lastBar += bars;
  }
  int GetColumnCnt() const { return static_cast<int>(m_arrColumn.GetSize()); }
  const CColumn& GetColumn(int i) const { return m_arrColumn[i]; }
  // The column a slot shows, by the list alone (as the graph builds it); null outside the columns.
  const CColumn* ColumnAtSlot(int slot) const {
    const int j = slot - m_nRightSpan;
    return j < 0 || j >= GetColumnCnt() ? nullptr : &m_arrColumn[GetColumnCnt() - 1 - j];
  }

  using CXAxis::GetData;
  CString GetData(int slot) override;

 protected:
  // The list position of the column a slot shows; -1 outside the columns.
  int ColumnOfSlot(int slot) const;
  // The range label: a from-bar and a to-bar joined by " - ", as dates or times by the scale.
  CString RangeLabel(int fromBar, int toBar) const;
  // The first bar of a column's label; the three-line-break axis starts at the turn before it.
  virtual int LabelStartBar(int column) const { return m_arrColumn[column].firstBar; }
  // The yyyymmdd date of a bar; -1 without one.
  int BarDate(int bar) const;

  CArray<CColumn, const CColumn&> m_arrColumn;
};
