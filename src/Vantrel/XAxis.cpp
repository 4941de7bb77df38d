/*
 * Maps chart slots to pixels and back and keeps the range in view, m_nShowStart to m_nShowEnd.
 * Slot 0 is at the right edge and slots grow leftward: first m_nRightSpan blank ones, then the
 * bars, newest first, then m_nLeftSpan blanks, so bar k sits at slot m_nRightSpan + k and
 * m_nTotalCnt counts all three. Update takes the scale type from the sheet's request, RTUpdate
 * makes room for pending new bars, and UpdateAxis and UpdateAxisEx merge ranges given to them.
 * Positions, labels and date lookups then read the spans and range these have left.
 */
#include "XAxis.h"

#include <algorithm>
#include <utility>

#include "ChartMath.h"
#include "ShChart.h"
#include "Sheet.h"
#include "data/DataSet.h"
#include "data/FormInterface.h"

using vantrel::Cut;
using vantrel::ToInt;

namespace {

// A date or time value as a whole number.
int Whole(double v) { return Cut(v + 0.5); }

// Blank slots beside the bars and bars in view, as saved charts give them: counts, bounded so
// that slot arithmetic stays within int.
constexpr int kMaxSpan = 1 << 20;
constexpr int kMaxShowCount = 1 << 24;
int SpanOf(const CString& text) { return std::clamp(ToInt(text), 0, kMaxSpan); }

}  // namespace

CXAxis::CXAxis() {
  m_nObjType = SHOBJ_XAXIS;
  SetName("XAXIS");
  InitProperty();
}

CXAxis::~CXAxis() = default;

void CXAxis::InitProperty() {
  AppendProperty(PROP_INT, "SCALETYPE", &CXAxis::GetPropScaleType, &CXAxis::SetPropScaleType);
  AppendProperty(PROP_INT, "FIXEDSCALECNT", &CXAxis::GetPropFixedScaleCnt, &CXAxis::SetPropFixedScaleCnt);
  AppendProperty(PROP_INT, "LEFTSPAN", &CXAxis::GetPropLeftSpan, &CXAxis::SetPropLeftSpan);
  AppendProperty(PROP_INT, "RIGHTSPAN", &CXAxis::GetPropRightSpan, &CXAxis::SetPropRightSpan);
  AppendProperty(PROP_INT, "ALIGN", &CXAxis::GetPropAlign, &CXAxis::SetPropAlign);
  AppendProperty(PROP_INT, "SHOWCOUNT", "", &CXAxis::SetShowCount);
  AppendProperty(&m_ScaleProp, 0);
}

void CXAxis::Init() {
  m_nShowStart = 0;
  m_nShowEnd = 0;
  m_nTotalCnt = 0;
}

// A walk's stale value counts the newest bars that changed under it, and -1 stands for all of
// them. Successive changes keep the largest count, so 2 and then 5 gives 5, while -1 stays -1
// here.
void CXAxis::NoteDataChanges() {
  if (m_pDataSet != m_pSeenData) {
    for (CTimeWalk& walk : m_timeWalks) walk.stale = -1;
    m_pSeenData = m_pDataSet;
    m_nSeenChanges = m_pDataSet ? m_pDataSet->GetChanges() : 0;
    return;
  }
  if (!m_pDataSet || m_pDataSet->GetChanges() == m_nSeenChanges) return;
  const int changed = m_pDataSet->ChangedSince(m_nSeenChanges);
  for (CTimeWalk& walk : m_timeWalks) walk.stale = changed < 0 || walk.stale < 0 ? -1 : std::max(walk.stale, changed);
  m_nSeenChanges = m_pDataSet->GetChanges();
}

int CXAxis::Update() {
  // A full update may have replaced any bar without saying so.
  NoteDataChanges();
  for (CTimeWalk& walk : m_timeWalks) walk.stale = -1;
  CFormInterface* request = m_pSheet ? m_pSheet->FindRequest(m_pDataSet) : nullptr;
  if (request) {
    m_nTermType = request->GetTermType();
    if (m_nTermType >= 0 && m_nTermType <= 2) m_nScaleType = XSCALE_DATE;
    else if (m_nTermType == 3 || m_nTermType == 4) m_nScaleType = XSCALE_TIME;
    else if (m_nTermType == 5) m_nScaleType = XSCALE_TICK;
    m_nTickUnit = request->GetTick();
  }
  if (m_nScaleType == XSCALE_DATE || m_nTermType == 2) {
    m_arrWeekEnd.RemoveAll();
    if (m_pDataSet) {
      const CSeries& dates = m_pDataSet->m_arrDate;
      m_arrWeekEnd.SetSize(dates.GetSize());
      for (INT_PTR k = 0; k < dates.GetSize(); ++k) m_arrWeekEnd[k] = GetNextFriday(Whole(dates[k]));
    }
  }
  if (m_nFixedScaleCnt > 0) {
    // The bars still to come are blank slots at the right. With a fixed count of 100, 60 bars and
    // a right span of 10, the total is 70 and add is 40, the right span that fills the scale.
    const int add = m_nFixedScaleCnt + m_nRightSpan - m_nTotalCnt;
    if (add > 0 && m_pSheet) {
      m_nLeftSpan = 0;
      m_pSheet->SetXAxisSpan(this, 0, add);
    }
    m_nShowStart = 0;
    m_nShowEnd = m_nFixedScaleCnt - 1;
  }
  return 1;
}

void CXAxis::RTUpdate(int) {
  NoteDataChanges();
  const int p = m_nPendingNewBars;
  if (p == 0) return;
  if (m_nFixedScaleCnt <= 0) {
    m_nTotalCnt += p;
    const bool locked = m_pSheet && m_pSheet->GetChart() && m_pSheet->GetChart()->IsXLocked();
    // A view scrolled back or locked moves along with its bars: 20 to 79 becomes 21 to 80 after
    // one new bar. An unlocked view at slot 0 stays there, so that new bars come into sight.
    if (m_nShowStart != 0 || locked) {
      m_nShowStart += p;
      m_nShowEnd += p;
    } else if (m_nTotalCnt == m_nShowEnd + 2) {
      // The whole chart was in view before one new bar (total 60, end 59), so the range grows to
      // keep the oldest slot visible.
      m_nShowEnd += p;
    }
    if (m_nShowStart == m_nShowEnd) m_nShowEnd = m_nShowStart + p - 1;
  } else {
    m_nTotalCnt += p;
    if (m_pSheet) m_pSheet->SetXAxisSpan(this, 0, m_nRightSpan - p);
  }
  m_nPendingNewBars = 0;
}

void CXAxis::UpdateAxisEx(int start, int end, int total, int mode) {
  // Mode 0 takes the range as given, mode 1 widens the view to include it, and mode 2 narrows the
  // view to it. Mode 2 on an axis without slots has nothing to narrow and acts as mode 0.
  if (mode == 0 || (mode == 2 && m_nTotalCnt <= 0)) {
    m_nShowStart = start;
    m_nShowEnd = end;
    m_nTotalCnt = total;
    if (m_nPendingShowCount > 0 && total > 0) {
      // The view width the form was saved with, now that there are bars to count.
      const int v = std::min(m_nPendingShowCount - 1, total + m_nLeftSpan - 1);
      m_nShowStart = 0;
      m_nShowEnd = v > 2 ? v : 3;
      m_nPendingShowCount = 0;
    }
  } else if (mode == 1) {
    m_nShowStart = std::min(m_nShowStart, start);
    m_nShowEnd = std::max(m_nShowEnd, end);
    m_nTotalCnt = std::max(m_nTotalCnt, total);
  } else if (mode == 2) {
    const int s0 = m_nShowStart, e0 = m_nShowEnd;
    m_nShowStart = std::max(m_nShowStart, start);
    m_nShowEnd = std::min(m_nShowEnd, end);
    if (m_nShowEnd < m_nRightSpan) {
      m_nShowStart = start;
      m_nShowEnd = end;
    }
    // The view and the range do not overlap: keep the old width and end at the new end. A view of
    // 50 to 79 narrowed to 0 to 40 becomes 11 to 40.
    if (m_nShowEnd < m_nShowStart) m_nShowStart = std::max(0, m_nShowEnd + s0 - e0);
    m_nTotalCnt = total;
  }
}

void CXAxis::UpdateAxis(int start, int end, int total) {
  if (m_nTotalCnt == 0) {
    m_nShowStart = start;
    m_nShowEnd = end;
  } else {
    m_nShowStart = std::min(m_nShowStart, start);
    m_nShowEnd = std::max(m_nShowEnd, end);
  }
  m_nTotalCnt = std::max(m_nTotalCnt, total);
}

int CXAxis::GetHeight() { return std::max(GetRect().Height(), m_nMinHeight); }

void CXAxis::SetHeight(int h) {
  // Heights up to the minimum are ignored. Above it, the edge named by the alignment stays and the
  // opposite one moves.
  if (h <= m_nMinHeight) return;
  CRect r = GetRect();
  if (m_nAlign == XALIGN_TOP) r.bottom = r.top + h;
  else if (m_nAlign == XALIGN_BOTTOM) r.top = r.bottom - h;
  SetRect(r);
}

void CXAxis::CopyProperty(CXAxis* other) {
  if (!other || other == this) return;
  m_nShowStart = other->m_nShowStart;
  m_nShowEnd = other->m_nShowEnd;
  m_nTotalCnt = other->m_nTotalCnt;
  m_nRightSpan = other->m_nRightSpan;
  m_nLeftSpan = other->m_nLeftSpan;
  m_nFixedScaleCnt = other->m_nFixedScaleCnt;
  m_nScaleType = other->m_nScaleType;
  m_nTickUnit = other->m_nTickUnit;
  CopyScaleProp(other);
}

void CXAxis::CopyScaleProp(CXAxis* other) {
  if (!other || other == this) return;
  for (const char* name : CXScalePropNode::kNames) m_ScaleProp.SetPropA(name, other->m_ScaleProp.GetPropA(name));
}

CString CXAxis::GetPropScaleType() { return CString::Formatted("%d", m_nScaleType); }
void CXAxis::SetPropScaleType(const CString& text) { m_nScaleType = ToInt(text); }
CString CXAxis::GetPropAlign() { return CString::Formatted("%d", m_nAlign); }
void CXAxis::SetPropAlign(const CString& text) { m_nAlign = ToInt(text); }
CString CXAxis::GetPropLeftSpan() { return CString::Formatted("%d", m_nLeftSpan); }
void CXAxis::SetPropLeftSpan(const CString& text) { m_nLeftSpan = SpanOf(text); }
CString CXAxis::GetPropRightSpan() { return CString::Formatted("%d", m_nRightSpan); }
void CXAxis::SetPropRightSpan(const CString& text) { m_nRightSpan = SpanOf(text); }
CString CXAxis::GetPropFixedScaleCnt() { return CString::Formatted("%d", m_nFixedScaleCnt); }
void CXAxis::SetPropFixedScaleCnt(const CString& text) { m_nFixedScaleCnt = ToInt(text); }

void CXAxis::SetShowCount(const CString& text) {
  if (text.IsEmpty()) return;
  const int count = std::clamp(ToInt(text), 0, kMaxShowCount);
  // Before any bars are known the count is kept for UpdateAxisEx, whose first range would
  // otherwise overwrite the one set here.
  m_nPendingShowCount = m_nTotalCnt <= 0 ? count : 0;
  const int v = std::min(count - 1, m_nTotalCnt + m_nLeftSpan - 1);
  m_nShowStart = 0;
  m_nShowEnd = v > 2 ? v : 3;
  if (m_pSheet) m_pSheet->UpdateAxis(nullptr);
}

// ---- slots and pixels ----

double CXAxis::GetFact(double width) { return width / (m_nShowEnd - m_nShowStart + 1); }

int CXAxis::GetPos(int right, double fact, double dIdx) { return vantrel::SlotPos(right, fact, dIdx, m_nShowStart); }

int CXAxis::GetPos(int right, double fact, int slot) { return GetPos(right, fact, static_cast<double>(slot)); }

// Gives the middle of the slot. In a rectangle from 0 to 100 with slots 0 to 9 in view the factor
// is 10, so slot 0 lands at 95.
int CXAxis::GetPos(const CRect& r, double dIdx) {
  return r.right - Cut(GetFact(r.right - r.left) * (dIdx - m_nShowStart + 0.5));
}

// Qualified so that an axis with its own double form, such as CXAxisCandleVolume with its volume
// units, still gets slot positions here.
int CXAxis::GetPos(const CRect& r, int slot) { return CXAxis::GetPos(r, static_cast<double>(slot)); }

// The inverse of GetPos: whole values are slot middles, so x 95 in a rectangle 100 wide with slots
// 0 to 9 gives 0. GetIdx leaves out the 0.5 because it wants the slot that covers x.
double CXAxis::GetDIdx(const CRect& r, int x) { return (r.right - x) / GetFact(r.right - r.left) - 0.5 + m_nShowStart; }

int CXAxis::GetIdx(const CRect& r, int x) { return Cut((r.right - x) / GetFact(r.right - r.left)) + m_nShowStart; }

int CXAxis::DIdxToIdx(double dIdx) { return Cut(dIdx + 0.5); }

double CXAxis::IdxToDIdx(int slot) { return slot; }

// Right of the newest bar the offset is measured from that bar: with a right span of 5, index 2
// gives -3.
double CXAxis::GetDIdxOffset(double dIdx) { return dIdx - std::max(DIdxToIdx(dIdx), m_nRightSpan); }

double CXAxis::GetSpanChange(int n) { return n; }

int CXAxis::GetDate(int slot) {
  const int k = slot - m_nRightSpan;
  if (!m_pDataSet || k < 0 || k >= m_pDataSet->m_arrDate.GetSize()) return -1;
  return Whole(m_pDataSet->m_arrDate[k]);
}

int CXAxis::GetDate(double dIdx) { return GetDate(DIdxToIdx(dIdx)); }

CString CXAxis::GetData(double dIdx) { return GetData(Cut(dIdx + 0.5)); }

CString CXAxis::GetData(int slot) {
  const int k = slot - m_nRightSpan;
  // Slots right of the newest bar show its text and their distance from it: with a right span of
  // 5, slot 2 adds +3. The inner call has k = 0, so it does not recurse again.
  if (k < 0) return CString::Formatted("%s +%d", GetData(m_nRightSpan).GetString(), m_nRightSpan - slot);
  if (k >= m_nTotalCnt - m_nLeftSpan - m_nRightSpan || !m_pDataSet) return CString();
  const CSeries& dates = m_pDataSet->m_arrDate;
  const CSeries& times = m_pDataSet->m_arrTime;
  int a, b, c;
  switch (m_nScaleType) {
    case XSCALE_DATE:
      if (k >= dates.GetSize()) return CString();
      DateSubdivision(Whole(dates[k]), a, b, c);
      return CString::Formatted("%d.%02d.%02d", a, b, c);
    case XSCALE_TIME:
    case XSCALE_TICK: {
      CString prefix;
      if (k < dates.GetSize()) {
        DateSubdivision(Whole(dates[k]), a, b, c);
        if (b >= 1 && b <= 12 && c >= 1 && c <= 31) prefix.Format("%02d.%02d", b, c);
      }
      if (k >= times.GetSize()) return CString();
      const int time = Whole(times[k]);
      if (ChkSpecialTime(time)) return "Close";
      TimeSubdivision(time, a, b, c);
      return CString::Formatted("%s %02d:%02d:%02d", prefix.GetString(), a, b, c);
    }
    case XSCALE_VALUE:
      if (!dates.IsEmpty()) return k < dates.GetSize() ? CString::Formatted("%.2f", dates[k]) : CString();
      return k < times.GetSize() ? CString::Formatted("%.2f", times[k]) : CString();
    default: return CString();
  }
}

int CXAxis::GetDIdx(int date, int time, double& result) {
  if (!m_pDataSet) return 0;
  const CSeries& dates = m_pDataSet->m_arrDate;
  const CSeries& times = m_pDataSet->m_arrTime;
  const bool withTime = m_nScaleType == XSCALE_TIME || m_nScaleType == XSCALE_TICK;
  if (!withTime && m_nScaleType != XSCALE_DATE) return 0;
  if (withTime && time == 0) time = 111500;
  const CSeries& bars = withTime ? times : dates;
  // The moment of a bar as (date, time); a date scale compares dates only.
  auto moment = [&](INT_PTR k) {
    const int d = withTime && k >= dates.GetSize() ? 0 : Whole(dates[k]);
    return std::pair<int, int>(d, withTime ? Whole(times[k]) : 0);
  };
  const std::pair<int, int> wanted(date, withTime ? time : 0);
  // Bars run newest first: the first one not after the wanted moment carries it, or, when it
  // is older, the bar before it is the newer of the two around it.
  for (INT_PTR k = 0; k < bars.GetSize(); ++k) {
    const std::pair<int, int> at = moment(k);
    if (at > wanted) continue;
    // A moment newer than the newest bar has no slot, nor has one older than the oldest; both
    // return 0 and leave result unchanged.
    if (at < wanted && k == 0) return 0;
    // With a right span of 5 and bars 20240112 and 20240110 on a date scale, 20240111 stops at k =
    // 1 and gives 5, the newer bar, while 20240110 gives 6.
    result = m_nRightSpan + static_cast<double>(k) - (at == wanted ? 0 : 1);
    return 1;
  }
  return 0;
}

int CXAxis::CalcDIdxOffset(int, int, int date1, int time1, int, int, int date2, int time2, double& result) {
  if (m_nScaleType == XSCALE_VALUE) {
    result = 0;
    return 1;
  }
  if (!m_pDataSet) return 0;
  const CSeries& dates = m_pDataSet->m_arrDate;
  const CSeries& times = m_pDataSet->m_arrTime;
  const bool withTime = m_nScaleType == XSCALE_TIME || m_nScaleType == XSCALE_TICK;
  INT_PTR bar1 = -1, bar2 = -1;
  // Takes the newest bar that matches each moment exactly; unlike GetDIdx it accepts no neighbour.
  // The result is positive when the first bar is older than the second.
  for (INT_PTR k = 0; k < dates.GetSize() && (bar1 < 0 || bar2 < 0); ++k) {
    const int t = withTime && k < times.GetSize() ? Whole(times[k]) : 0;
    if (bar1 < 0 && Whole(dates[k]) == date1 && (!withTime || t == time1)) bar1 = k;
    if (bar2 < 0 && Whole(dates[k]) == date2 && (!withTime || t == time2)) bar2 = k;
  }
  if (bar1 < 0 || bar2 < 0) return 0;
  result = static_cast<double>(bar1 - bar2);
  return 1;
}

// ---- moving and zooming ----

void CXAxis::ShowScale(int n) {
  // The end stays and the start stops three slots before it: 0 to 9 becomes 4 to 9 with n = 4, and
  // 6 to 9 with n = 8.
  if (n > 0) m_nShowStart = n + 3 < m_nShowEnd - m_nShowStart + 1 ? m_nShowStart + n : m_nShowEnd - 3;
  else if (n < 0) m_nShowStart = std::max(0, m_nShowStart + n);
}

void CXAxis::ShowMove(int n) {
  if (n > 0) {
    if (m_nShowEnd < m_nTotalCnt - n) {
      m_nShowStart += n;
      m_nShowEnd += n;
    } else {
      // Stops at the oldest slot with the width kept: 80 to 95 of 100 slots moved by 10 becomes 84
      // to 99.
      m_nShowStart += m_nTotalCnt - m_nShowEnd - 1;
      m_nShowEnd = m_nTotalCnt - 1;
    }
  } else if (n < 0) {
    if (-n < m_nShowStart) {
      m_nShowStart += n;
      m_nShowEnd += n;
    } else {
      // The end moves by the old start, so it must be set before the start is cleared.
      m_nShowEnd -= m_nShowStart;
      m_nShowStart = 0;
    }
  }
}

// ---- static helpers ----

void CXAxis::DateSubdivision(int v, int& first, int& second, int& third) {
  first = v / 10000;
  second = v / 100 - (v / 10000) * 100;
  third = v % 100;
}

// Turns hhmmss into seconds: 111500 gives 0 + 1115 * 60 - 11 * 2400 = 40500, and ValToTime turns
// that back into 111500.
int CXAxis::TimeToVal(int v) { return v % 100 + (v / 100) * 60 - (v / 10000) * 2400; }

int CXAxis::ValToTime(int s) { return s + ((s % 3600) / 60) * 40 + (s / 3600) * 6400; }

CSize CXAxis::GetTextExtent(const CString& text, CSize charSize) {
  return CSize(text.GetLength() * charSize.cx, charSize.cy);
}

// Gives the Sunday that ends the date's Monday-to-Sunday week: 20240110, a Wednesday, gives
// 20240114. A date with a month or day out of range comes back unchanged.
int CXAxis::GetNextFriday(int yyyymmdd) {
  int year, month, day;
  DateSubdivision(yyyymmdd, year, month, day);
  if (month < 1 || month > 12 || day < 1 || day > 31) return yyyymmdd;
  // Day number of the proleptic Gregorian calendar (days from 1970-01-01) and back.
  auto toDays = [](int y, int m, int d) {
    // Years are counted from March, which puts the leap day at the end of the year.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
  };
  const int days = toDays(year, month, day);
  // 1970-01-01 was a Thursday: weekday 0 Monday ... 6 Sunday.
  const int weekday = ((days % 7) + 7 + 3) % 7;
  int z = days + (6 - weekday) + 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = z - era * 146097;
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  const int d = doy - (153 * mp + 2) / 5 + 1;
  const int m = mp + (mp < 10 ? 3 : -9);
  const int y = yoe + era * 400 + (m <= 2);
  return y * 10000 + m * 100 + d;
}
