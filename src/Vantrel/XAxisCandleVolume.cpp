#include "XAxisCandleVolume.h"

#include <algorithm>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "data/BarSums.h"
#include "data/DataSet.h"
#include "platform/dc.h"
#include "platform/gdi.h"

using vantrel::Cut;

namespace {

int Whole(double v) { return Cut(v + 0.5); }

// A missing or negative volume takes no room, so that positions grow with the slot.
double Room(double volume) { return IsNoData(volume) || !(volume > 0) ? 0.0 : volume; }

}  // namespace

int CXAxisCandleVolume::BarCnt() const { return m_pDataSet ? static_cast<int>(m_pDataSet->m_arrVolume.GetSize()) : 0; }

double CXAxisCandleVolume::GetSlotWidth(int slot) const {
  const int k = slot - m_nRightSpan;
  if (k < 0 || k >= BarCnt()) return m_dAvgVolume;
  return Room(m_pDataSet->m_arrVolume[k]);
}

int CXAxisCandleVolume::Update() {
  // A full update may have replaced any bar without saying so.
  m_nRoomKept = 0;
  return CXAxis::Update();
}

double CXAxisCandleVolume::Offset(int slot) const {
  const int bars = BarCnt();
  const int R = m_nRightSpan;
  // Slots right of the newest bar and left of the oldest take the average volume each.
  if (slot <= R || bars == 0) return slot * m_dAvgVolume;
  const int newest = std::min(slot - R, bars);
  return (slot - newest) * m_dAvgVolume + RoomOfNewest(newest);
}

double CXAxisCandleVolume::RoomOfNewest(int count) const {
  const CSeries& volumes = m_pDataSet->m_arrVolume;
  const int bars = BarCnt();
  const unsigned changes = m_pDataSet->GetChanges();
  if (m_pRoomData != m_pDataSet) {
    m_pRoomData = m_pDataSet;
    m_nRoomKept = 0;
  } else if (changes != m_nRoomSeen) {
    // Bars a push inserted or replaced are the newest; the room of the older ones stands.
    const int changed = m_pDataSet->ChangedSince(m_nRoomSeen);
    m_nRoomKept = changed < 0 ? 0 : std::min(m_nRoomKept, bars - changed);
  } else if (m_nRoomBars != bars) {
    // Bars written without a change noted: counted afresh, as far as the count or the newest
    // volume tells.
    m_nRoomKept = 0;
  } else if (bars > 0 && volumes[0] != m_dRoomNewest) {
    m_nRoomKept = std::min(m_nRoomKept, bars - 1);
  }
  m_nRoomSeen = changes;
  m_nRoomKept = std::max(0, std::min(m_nRoomKept, static_cast<int>(m_room.size()) - 1));
  // Summed from the oldest bar, so that a new bar or a moved newest volume adds one term to the
  // sums of the bars before it, instead of every offset being summed again from the newest.
  vantrel::SumFromOldest(m_room, m_nRoomKept, volumes, bars, Room);
  m_nRoomKept = bars;
  m_nRoomBars = bars;
  m_dRoomNewest = bars > 0 ? volumes[0] : 0.0;
  return m_room[static_cast<std::size_t>(bars)] - m_room[static_cast<std::size_t>(bars - count)];
}

double CXAxisCandleVolume::VisibleUnits() const { return Offset(m_nShowEnd + 1) - Offset(m_nShowStart); }

double CXAxisCandleVolume::GetFact(double width) {
  const double units = VisibleUnits();
  return units > 0 ? width / units : 0.0;
}

int CXAxisCandleVolume::GetPos(int right, double fact, int slot) {
  if (m_dTotalVolume <= 0 || BarCnt() == 0) return 0;
  return right - Cut(fact * (Offset(slot) - Offset(m_nShowStart) + GetSlotWidth(slot) / 2));
}

int CXAxisCandleVolume::GetPos(const CRect& r, int slot) { return GetPos(r.right, GetFact(r.right - r.left), slot); }

int CXAxisCandleVolume::GetPos(const CRect& r, double dIdx) {
  return r.right - Cut(GetFact(r.right - r.left) * (dIdx - Offset(m_nShowStart)));
}

double CXAxisCandleVolume::GetDIdx(const CRect& r, int x) {
  const double fact = GetFact(r.right - r.left);
  return (fact > 0 ? (r.right - x) / fact : 0.0) + Offset(m_nShowStart);
}

int CXAxisCandleVolume::GetIdx(const CRect& r, int x) {
  const double fact = GetFact(r.right - r.left);
  if (fact <= 0) return m_nShowStart;
  // The first slot from the show start whose left edge lies left of x.
  const double units = (r.right - x) / fact + Offset(m_nShowStart);
  for (int i = m_nShowStart; i <= m_nShowEnd; ++i)
    if (Offset(i + 1) > units) return i;
  return m_nShowEnd;
}

int CXAxisCandleVolume::DIdxToIdx(double dIdx) {
  const int last = std::min(m_nShowEnd, m_nRightSpan + BarCnt() - 1);
  for (int i = m_nShowStart; i <= last; ++i)
    if (Offset(i + 1) >= dIdx) return i;
  return -1;
}

double CXAxisCandleVolume::IdxToDIdx(int slot) {
  if (slot < 0 || slot >= m_nTotalCnt) return 0;
  return Offset(slot) + GetSlotWidth(slot) / 2;
}

double CXAxisCandleVolume::GetDIdxOffset(double dIdx) { return dIdx - IdxToDIdx(DIdxToIdx(dIdx)); }

CString CXAxisCandleVolume::GetData(double dIdx) {
  const int slot = DIdxToIdx(dIdx);
  return slot < 0 ? CString() : CXAxis::GetData(slot);
}

double CXAxisCandleVolume::GetSpanChange(int n) { return n * m_dAvgVolume; }

void CXAxisCandleVolume::DrawDateAxis(CDC* dc, const CRect& a, const CRect& frame, int flag) {
  if (!dc || !m_pDataSet) return;
  const int bars = BarCnt();
  const CSeries& dates = m_pDataSet->m_arrDate;
  const int first = std::max(m_nShowStart, m_nRightSpan);
  const int last = std::min({m_nShowEnd, m_nRightSpan + bars - 1, m_nRightSpan + static_cast<int>(dates.GetSize()) - 1});
  if (bars == 0 || first > last) return;
  const double fact = GetFact(a.Width());
  const UINT oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  dc->MoveTo(a.left, a.top + 1);
  dc->LineTo(a.right, a.top + 1);

  const CXScalePropNode::CLevel* levels[3] = {&m_ScaleProp.GetLevel(CXScalePropNode::kYear),
                                              &m_ScaleProp.GetLevel(CXScalePropNode::kMonth),
                                              &m_ScaleProp.GetLevel(CXScalePropNode::kWeek)};
  const bool years = levels[0]->scale != 0;
  const double slotWidth = static_cast<double>(a.Width()) / (m_nShowEnd - m_nShowStart + 1);
  const bool months = years && slotWidth > 1.2;
  const bool weeks = years && slotWidth > 20.0 / 3;
  const int left = GetPos(a.right, fact, last), right = a.right;
  CLabelBoxes labels(a);
  std::vector<CEndLabel> ends;
  if (flag) {
    TakeEndLabel(dc, a, GetPos(a.right, fact, last), last, true, true, labels, ends);
    TakeEndLabel(dc, a, GetPos(a.right, fact, first), first, false, true, labels, ends);
  }
  // Labels start at their mark; week labels need the room left of the axis end and a week end
  // later in the same month.
  auto mark = [&](int level, int x, int tick, CString text, bool labelled) {
    const CSize size = dc->GetTextExtent(text);
    CRect box(x, a.top + 5, x + size.cx, a.top + 5 + size.cy + 2);
    AdjustScaleTextRect(box, left, right);
    if (!labelled || (level == 2 && box.right >= a.right)) text.Empty();
    DrawLevelMark(dc, *levels[level], x, a, frame, flag, tick, text, box, level != 2, labels);
  };
  int previous = Whole(dates[last - m_nRightSpan]);
  int weekEnd = GetNextFriday(previous);
  for (int i = last - 1; i >= first; --i) {
    const int k = i - m_nRightSpan;
    if (GetSlotWidth(i) * fact <= 0) continue;
    const int date = Whole(dates[k]);
    const int x = GetPos(a.right, fact, i);
    if (years && date / 10000 != previous / 10000) {
      mark(0, x, 7, CString::Formatted("%d", date / 10000), true);
    } else if (months && date / 100 % 100 != previous / 100 % 100) {
      mark(1, x, 5, CString::Formatted("%d", date / 100 % 100), true);
    } else if (weeks && date > weekEnd) {
      mark(2, x, 3, CString::Formatted("%d", date % 100), GetNextFriday(date) % 100 - date % 100 > 0);
    }
    if (date > weekEnd) weekEnd = GetNextFriday(date);
    previous = date;
  }
  dc->SetBkMode(oldMode);
  dc->SetTextAlign(oldAlign);
  DrawEndLabels(dc, a, ends);
}
