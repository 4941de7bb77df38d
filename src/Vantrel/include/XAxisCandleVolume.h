// CXAxisCandleVolume (element XAXISCANDLEVOLUME): the X axis of the candle-volume and equi-volume
// graphs: every slot is as wide as its bar's volume (slots without a bar as wide as the average
// volume), so positions along it are volume units from the right edge of slot 0. The graph sets
// the total, visible and average volume each time it recomputes.
#pragma once

#include <vector>

#include "XAxis.h"

class CXAxisCandleVolume : public CXAxis {
 public:
  CXAxisCandleVolume() {
    m_nObjType = SHOBJ_XAXIS_CANDLEVOLUME;
    SetName("XAXISCANDLEVOLUME");
  }

  void SetVolumes(double total, double visible, double average) {
    m_dTotalVolume = total;
    m_dVisibleVolume = visible;
    m_dAvgVolume = average;
  }
  double GetTotalVolume() const { return m_dTotalVolume; }
  double GetVisibleVolume() const { return m_dVisibleVolume; }
  double GetAvgVolume() const { return m_dAvgVolume; }
  // The width of a slot in volume units.
  double GetSlotWidth(int slot) const;

  using CXAxis::GetData;
  CString GetData(double dIdx) override;
  double GetDIdxOffset(double dIdx) override;
  int DIdxToIdx(double dIdx) override;
  double IdxToDIdx(int slot) override;
  void DrawDateAxis(CDC* dc, const CRect& axisRect, const CRect& frame, int flag) override;
  double GetFact(double width) override;
  using CXAxis::GetDIdx;
  double GetDIdx(const CRect& r, int x) override;
  using CXAxis::GetIdx;
  int GetIdx(const CRect& r, int x) override;
  using CXAxis::GetPos;
  bool PlainSlots() const override { return false; }
  int GetPos(int right, double fact, int slot) override;
  int GetPos(const CRect& r, double dIdx) override;
  int GetPos(const CRect& r, int slot) override;
  double GetSpanChange(int n) override;
  int Update() override;

 private:
  int BarCnt() const;
  // Volume units from the right edge of slot 0 to the right edge of the slot.
  double Offset(int slot) const;
  // The room the newest `count` bars take, from the room of the bars summed from the oldest.
  double RoomOfNewest(int count) const;
  // The visible width in volume units: the visible volume and the empty slots at the average.
  double VisibleUnits() const;

  double m_dTotalVolume = 0;
  double m_dVisibleVolume = 0;
  double m_dAvgVolume = 0;
  // m_room[p]: the room the p oldest bars take; the first m_nRoomKept + 1 stand for the data set
  // as it was at m_nRoomSeen changes, with m_nRoomBars bars, the newest of m_dRoomNewest.
  mutable std::vector<double> m_room;
  mutable int m_nRoomKept = 0;
  mutable int m_nRoomBars = 0;
  mutable double m_dRoomNewest = 0;
  mutable unsigned m_nRoomSeen = 0;
  mutable const CDataSet* m_pRoomData = nullptr;
};
