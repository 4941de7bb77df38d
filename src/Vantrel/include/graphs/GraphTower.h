// CGraphTower ("GraphTower"): every bar as a block from the previous closing level to its own
// close, in the rising or the falling colour; a bar that turns the trend is split at the turning
// level into a part of each colour. A small state machine over the closes gives each bar its
// kind, A to F.
#pragma once

#include <vector>

#include "graphs/GraphBase.h"
#include "graphs/ColumnCover.h"

class CGraphTower : public CGraphBase {
 public:
  struct Record {
    int kind;  // 0 the oldest bar; 1 to 6 the kinds A to F
    double open, close, turn;
  };

  CGraphTower();

  int Update() override;
  // A push changes only the newest records: they are made again from the record before them.
  void RTUpdate(int unused) override;
  int HitTest(CPoint pt) override;
  int GetMinMax(double& minimum, double& maximum) override;
  CString GetRemarkString(int index) override;
  void DefaultDraw(CDC* dc) override;
  void FocusedDraw(CDC* dc) override;
  CString GetToolTipText() override;
  CRect GetToolTipChkRect() override;

  // Makes the records of the bars from `newest` (a data index) to bar 0 again, keeping the older
  // ones; -1 or a series that no longer matches the records rebuilds all of them.
  void BuildRecords(int newest = -1);
  // The record of bar i (0 the newest); null when there is none.
  const Record* GetRecord(int i) const;
  int GetRecordCount() const { return static_cast<int>(m_arrRecord.size()); }

 private:
  void Paint(CDC* dc, bool focused);
  // Gives the cover the spans of the records made since it last took them.
  void UpdateCover();
  // The record of the bar under the mouse, or null.
  const Record* MouseRecord() const;

  std::vector<Record> m_arrRecord;  // oldest bar first
  // Each record's lowest and highest level, oldest first, for the paint; the first
  // m_nCoverKept records' still hold.
  vantrel::CColumnCover m_cover;
  vantrel::CColumnMemory m_columns;  // what each pixel column showed at the last paint
  int m_nCoverKept = 0;
};
