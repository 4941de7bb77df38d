// The X axis's scales: date marks by year, month and week, intraday hour, minute and day marks,
// day marks of tick charts, value labels, the boxed labels at both ends, and the label posts that
// graphs and the crosshair put on the axis.
#include <algorithm>
#include <cmath>
#include <vector>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "ColorContrast.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "data/DataSet.h"
#include "data/TimeDrops.h"
#include "platform/dc.h"
#include "platform/gdi.h"

using vantrel::Cut;

namespace {

int Whole(double v) { return Cut(v + 0.5); }

// The pens of one level of the scale properties: grid lines and ticks.
struct LevelPens {
  CPen grid;
  CPen tick;
  COLORREF text;
  // Opaque labels are filled with the colour of their level's own lines, so the text stands on a
  // patch matching the tick above it.
  COLORREF back;
  explicit LevelPens(const CXScalePropNode::CLevel& level)
      : grid(level.lineType, level.lineWidth, level.lineColor),
        tick(PS_SOLID, 1, level.lineColor),
        text(level.textColor),
        back(level.lineColor) {}
};

// Keeps the device context's pen, text alignment, background and text colours for a pass.
class CDCState {
 public:
  explicit CDCState(CDC* dc)
      : m_dc(dc),
        m_pen(dc->GetCurrentPen()),
        m_align(dc->GetTextAlign()),
        m_mode(dc->GetBkMode()),
        m_back(dc->GetBkColor()),
        m_text(dc->GetTextColor()) {}
  // Restoring happens at the end of the scope, so a drawing method can switch pens and colours
  // freely between its marks.
  ~CDCState() {
    m_dc->SelectObject(m_pen);
    m_dc->SetTextAlign(m_align);
    m_dc->SetBkMode(m_mode);
    m_dc->SetBkColor(m_back);
    m_dc->SetTextColor(m_text);
  }
  // A copy would put the old settings back a second time, at a moment of its own, so copying is
  // ruled out.
  CDCState(const CDCState&) = delete;
  CDCState& operator=(const CDCState&) = delete;

 private:
  CDC* m_dc;
  CPen* m_pen;
  UINT m_align;
  int m_mode;
  COLORREF m_back, m_text;
};

void VLine(CDC* dc, CPen& pen, int x, int top, int bottom) {
  dc->SelectObject(&pen);
  dc->MoveTo(x, top);
  dc->LineTo(x, bottom);
}

// A scale label waiting for its turn: labels of a higher level are taken before lower ones.
struct ScaleLabel {
  // 0 goes first. The date axis uses 0, 1, 2 for year, month and week, the time axis for day, hour
  // and minute.
  int level;
  CString text;
  CRect box;
  int mode;
  COLORREF textColour, back;
};

void Label(CDC* dc, const CString& text, const CRect& box, int mode, COLORREF textColour, COLORREF back) {
  dc->SetBkMode(mode);
  dc->SetBkColor(back);
  dc->SetTextColor(textColour);
  TextOutCenter(dc, text, box.left, box.top, box.right, box.bottom, box.Height());
}

// Takes the labels level by level (0 first) and draws those that fit.
void DrawScaleLabels(CDC* dc, std::vector<ScaleLabel>& pending, CLabelBoxes& labels) {
  // The sort has to be stable: labels are queued from left to right, and within one level the left
  // one must keep its first claim on the room.
  std::stable_sort(pending.begin(), pending.end(),
                   [](const ScaleLabel& x, const ScaleLabel& y) { return x.level < y.level; });
  for (const ScaleLabel& label : pending)
    if (labels.Take(label.box)) Label(dc, label.text, label.box, label.mode, label.textColour, label.back);
}

}  // namespace

// The left limit is applied last, so it wins when the box is wider than the range. Between 0 and
// 50, a box at 40 to 70 moves to 20 to 50, while one 60 wide ends at 0 to 60.
void CXAxis::AdjustScaleTextRect(CRect& r, int left, int right) {
  if (r.right > right) r.OffsetRect(right - r.right, 0);
  if (r.left < left) r.OffsetRect(left - r.left, 0);
}

CRect CXAxis::LabelBox(CDC* dc, const CString& text, int x, int top, int left, int right) {
  const CSize size = m_labelSizes.Get(dc, text);
  // Adding the full width to the halved start keeps odd widths whole: a text 7 pixels wide runs
  // from x - 3 to x + 4.
  CRect box(x - size.cx / 2, top, x - size.cx / 2 + size.cx, top + size.cy);
  AdjustScaleTextRect(box, left, right);
  return box;
}

// Gives the visible slots that can hold bars. Slots count from the right, so e is the right end
// and s, the larger number, the left end. With 100 slots, a left span of 3, a right span of 5 and
// slots 0 to 99 shown, e is 5 and s is 96. On false the two may be unset, so callers must return
// at once.
bool CXAxis::DrawableSlots(int& e, int& s) const {
  if (m_nTotalCnt - m_nLeftSpan - m_nRightSpan <= 1) return false;
  e = std::max(m_nShowStart, m_nRightSpan);
  s = std::min(m_nShowEnd, m_nTotalCnt - m_nLeftSpan - 1);
  return e <= s;
}

// Picks the scale by type. The flag does not mean the same everywhere: on the date axis zero
// leaves only the grid lines, on the time and tick axes it governs just the end labels, and the
// value axis ignores it.
void CXAxis::Draw(CDC* dc, const CRect& axisRect, const CRect& frame, int flag) {
  if (!dc || !m_pDataSet) return;
  switch (m_nScaleType) {
    case XSCALE_DATE:
      if (!m_pDataSet->m_arrDate.IsEmpty()) DrawDateAxis(dc, axisRect, frame, flag);
      break;
    case XSCALE_TIME:
      if (!m_pDataSet->m_arrTime.IsEmpty()) DrawTimeAxis(dc, axisRect, frame, flag);
      break;
    case XSCALE_TICK: DrawTickAxis(dc, axisRect, frame, flag); break;
    default: DrawValAxis(dc, axisRect, frame, flag); break;
  }
}

void CXAxis::DrawDateAxis(CDC* dc, const CRect& a, const CRect& frame, int flag) {
  int e, s;
  if (!DrawableSlots(e, s)) return;
  CDCState state(dc);
  const double fact = static_cast<double>(a.Width() - 1) / (m_nShowEnd - m_nShowStart + 1);
  // Pixels per slot, used only for the density tests below; positions are computed from fact,
  // which leaves out one pixel so that they stay within the strip.
  const double bar = static_cast<double>(a.Width()) / (m_nShowEnd - m_nShowStart + 1);
  const CXScalePropNode::CLevel& year = m_ScaleProp.GetLevel(CXScalePropNode::kYear);
  const CXScalePropNode::CLevel& month = m_ScaleProp.GetLevel(CXScalePropNode::kMonth);
  const CXScalePropNode::CLevel& week = m_ScaleProp.GetLevel(CXScalePropNode::kWeek);
  // Months and weeks depend on how wide a bar is. At 600 pixels for 100 slots a bar is 6 wide:
  // term types -1 and 2 then mark months but not weeks, and term type 1 marks neither. Years are
  // tested whatever the term type.
  bool months, weeks;
  switch (m_nTermType) {
    case -1:
    case 2:
      months = month.scale && bar > 2;
      weeks = week.scale && bar > 12;
      break;
    case 0: months = weeks = false; break;
    case 1:
      months = month.scale && bar > 12;
      weeks = false;
      break;
    default:
      months = month.scale != 0;
      weeks = week.scale != 0;
  }
  LevelPens yearPens(year), monthPens(month), weekPens(week);
  const int left = GetPos(a.right, fact, s), right = GetPos(a.right, fact, e);
  const CSeries& dates = m_pDataSet->m_arrDate;
  // Series index 0 belongs to the first slot after the right span, and higher indexes lie further
  // left. Slots without a bar give 0, which the walk skips.
  auto dateOf = [&](int slot) {
    const int k = slot - m_nRightSpan;
    return k >= 0 && k < dates.GetSize() ? Whole(dates[k]) : 0;
  };
  CLabelBoxes labels(a);
  std::vector<CEndLabel> ends;
  // End labels claim their room before any scale label is queued, so a scale label that would
  // collide with them is the one left out. They are drawn last.
  if (flag) TakeEndLabels(dc, a, fact, s, e, false, labels, ends);
  dc->SetTextAlign(TA_CENTER | TA_TOP);
  std::vector<ScaleLabel> pending;
  int weekEnd = s - 1 >= m_nRightSpan ? GetWeekEnd(s - 1 - m_nRightSpan) : 0;
  int previous = dateOf(s);
  // Walks from left to right, that is, from high slots to low ones, and leaves out both end slots.
  // A skipped slot does not touch previous, so a gap in the dates does not look like a change.
  for (int i = s - 1; i > e; --i) {
    const int date = dateOf(i);
    if (date == 0) continue;
    const int k = i - m_nRightSpan;
    // Placed only where a mark goes: most bars of a long history make none.
    int x = 0;
    // A slot gets one mark at most, the highest that applies. From 20240131 to 20240201 the year
    // is the same and the month goes from 1 to 2, so it is a month mark; from 20231229 to 20240102
    // the year mark hides the month change.
    const bool newYear = date / 10000 != previous / 10000;
    const bool newMonth = !newYear && months && date / 100 % 100 != previous / 100 % 100;
    // The mark goes on the last bar of a week: the test looks at the next bar to the right, k - 1,
    // and asks whether its date is past the current week end. That needs k > 0.
    const bool newWeek = !newYear && !newMonth && weeks && k > 0 && Whole(dates[k - 1]) > weekEnd;
    if (newYear || newMonth || newWeek) x = GetPos(a.right, fact, i);
    if (newYear) {
      if (year.grid) VLine(dc, yearPens.grid, x, frame.top, frame.bottom);
      if (flag) {
        VLine(dc, yearPens.tick, x, a.top, a.top + 8);
        const CString text = CString::Formatted("%d", date / 10000);
        pending.push_back({0, text, LabelBox(dc, text, x, a.top + 8, left, right), OPAQUE, yearPens.text, yearPens.back});
      }
    } else if (newMonth) {
      if (month.grid) VLine(dc, monthPens.grid, x, frame.top, frame.bottom);
      if (flag) {
        VLine(dc, monthPens.tick, x, a.top, a.top + 5);
        const CString text = CString::Formatted("%02d", date / 100 % 100);
        pending.push_back(
            {1, text, LabelBox(dc, text, x, a.top + 5, left, right), OPAQUE, monthPens.text, monthPens.back});
      }
    } else if (newWeek) {
      if (week.grid) VLine(dc, weekPens.grid, x, frame.top, frame.bottom);
      if (flag) {
        VLine(dc, weekPens.tick, x, a.top, a.top + 4);
        const int day = date % 100;
        const CString text = CString::Formatted("%02d", day);
        const CRect box = LabelBox(dc, text, x, a.top + 4, left, right);
        // Days from 27 on keep their tick and grid line but get no label. The same goes for a
        // label that reaches the right limit, which includes each one LabelBox had to push back
        // from it.
        if (day <= 26 && box.right < right) pending.push_back({2, text, box, TRANSPARENT, weekPens.text, weekPens.back});
      }
      weekEnd = GetWeekEnd(k - 1);
    }
    previous = date;
  }
  DrawScaleLabels(dc, pending, labels);
  DrawEndLabels(dc, a, ends);
}

void CXAxis::DrawTimeAxis(CDC* dc, const CRect& a, const CRect& frame, int flag) {
  int e, s;
  if (!DrawableSlots(e, s)) return;
  CDCState state(dc);
  const double fact = static_cast<double>(a.Width() - 1) / (m_nShowEnd - m_nShowStart + 1);
  const CSeries& dates = m_pDataSet->m_arrDate;
  const CSeries& times = m_pDataSet->m_arrTime;
  // A day mark takes its date from the same index as the time, so it is made only when both series
  // have equal length.
  const bool days = dates.GetSize() == times.GetSize();
  auto timeOf = [&](int slot, bool& missing) {
    const int k = slot - m_nRightSpan;
    missing = k < 0 || k >= times.GetSize() || IsNoData(times[k]);
    return missing ? 0 : Whole(times[k]);
  };
  const double n = m_nShowEnd - m_nShowStart + 1, t = m_nTickUnit, w = a.Width();
  const double c = m_labelSizes.Get(dc, "0").cx;
  // An estimate of the room day labels need decides between testing every day and thinning them by
  // fives. For 300 slots, a tick unit of 1 and a "0" 6 pixels wide, the count is 5 * 2 / 9 = 1 in
  // whole numbers, needing 78 pixels.
  const int daySkip = (Cut(n * t / 60) * 2 / 9) * (8 * c + 30) < w ? 1 : 5;
  const int hourSkip = w > n * t / 60 * (2 * c + 40) ? 1 : 0;
  const double room = n * t * (2 * c + 100);
  // For 300 slots, a tick unit of 1 and a "0" 6 pixels wide, room is 33600. Below 672 pixels no
  // minutes are marked, from there up to 1120 every 30, up to 3360 every 15, and beyond that every
  // 5.
  const int minuteSkip = 0.02 * room > w ? 0 : w < room / 30 ? 30 : w < 0.1 * room ? 15 : 5;

  // The walk of this strip's last paint, when its slots and scale are the same: its marks of the
  // bars whose values stayed are kept, and the walk goes on from the newest of them.
  NoteDataChanges();
  CTimeWalk* walk = nullptr;
  for (CTimeWalk& kept : m_timeWalks)
    if (kept.a == a) walk = &kept;
  if (!walk) {
    // A strip not seen before takes over the kept walks in turn. Setting stale to -1 makes the
    // comparison below fail, so no mark of the strip that held this entry is reused.
    walk = &m_timeWalks[m_nNextTimeWalk];
    m_nNextTimeWalk = (m_nNextTimeWalk + 1) % static_cast<int>(std::size(m_timeWalks));
    walk->stale = -1;
  }
  // Everything that decides a mark's position or presence is compared here. A new input to the
  // walk must be added both here and where the walk is stored below, or old marks would stay on
  // screen.
  const bool same = walk->stale >= 0 && walk->a == a && walk->data == m_pDataSet && walk->s == s && walk->e == e &&
                    walk->rightSpan == m_nRightSpan && walk->showStart == m_nShowStart &&
                    walk->showEnd == m_nShowEnd && walk->hourSkip == hourSkip && walk->minuteSkip == minuteSkip &&
                    walk->days == days && walk->times == times.GetSize() && walk->dates == dates.GetSize();
  // Slots below `fresh` hold bars that changed; a mark at a slot depends on its bar and the one
  // before it (the next slot up).
  const int fresh = same ? m_nRightSpan + walk->stale : INT_MAX;
  std::vector<CTimeMark>& dayMarks = walk->dayMarks;
  std::vector<CTimeMark>& hourMarks = walk->hourMarks;
  std::vector<CTimeMark>& minuteMarks = walk->minuteMarks;
  int from = s;  // the slot whose time the walk starts from
  if (fresh <= e || (same && walk->brokeAt >= fresh)) {
    from = INT_MIN;  // nothing in view changed, or only bars past a slot without a time
  } else if (fresh <= s) {
    from = fresh;
    // Marks are stored with falling slot numbers, so the outdated ones are all at the back and
    // popping can stop at the first one to keep.
    for (std::vector<CTimeMark>* marks : {&dayMarks, &hourMarks, &minuteMarks})
      while (!marks->empty() && marks->back().slot < from) marks->pop_back();
  } else {
    dayMarks.clear();
    hourMarks.clear();
    minuteMarks.clear();
  }
  if (from != INT_MIN) {
    // Cleared before each walk, since a bar that lacked a time before may have one now.
    walk->brokeAt = INT_MIN;
    // Every bar from `from` down is looked at for a new day, hour or minute, but only the marks
    // that will be drawn are placed: with many bars to a pixel that is a few days, not every hour.
    bool missing = false;
    int previous = timeOf(from, missing);
    if (!hourSkip && !minuteSkip) {
      // Only new days are marked (many bars to a pixel): a bar's time is made whole only when it
      // is not above the last one's, since a time that is not lower cannot be lower made whole.
      const double* tv = times.GetData();
      const INT_PTR size = times.GetSize();
      double last = missing ? 0.0 : tv[from - m_nRightSpan];
      for (int i = from - 1; i >= e; --i) {
        const int k = i - m_nRightSpan;
        if (k < 0 || k >= size || IsNoData(tv[k])) {
          walk->brokeAt = i;
          break;
        }
        const double t = tv[k];
        // Fractions alone do not make a new day: 90000.4 followed by 90000.3 is lower, but both
        // come out as 90000, so no mark is stored.
        if (!(t >= last) && days && Whole(t) < Whole(last))
          dayMarks.push_back({GetPos(a.right, fact, i), Whole(dates[i - m_nRightSpan]), i});
        last = t;
        // Bars whose times do not fall below the one before them mark nothing: passed over to
        // the next that falls or lacks data, whose time before it is then the last one looked at.
        const int lo = std::max(e - m_nRightSpan, 0);
        // The search stays within the bars in view. If k is 100, the right span 5 and the next
        // drop at index 60, last becomes the time at 61 and i becomes 66; the loop's own decrement
        // then lands on slot 65, which is index 60.
        if (k - 1 >= lo) {
          const int j = vantrel::NextTimeDrop(tv, k - 1, lo);
          if (j < k - 1) {
            last = tv[j + 1];
            i = j + m_nRightSpan + 1;
          }
        }
      }
    }
    // When only days are marked, the loop above has done the work and this one starts below e, so
    // it does not run.
    for (int i = (hourSkip || minuteSkip) ? from - 1 : e - 1; i >= e; --i) {
      const int time = timeOf(i, missing);
      if (missing) {
        walk->brokeAt = i;
        break;
      }
      // Times are whole numbers of the form HHMMSS: 93015 gives hour 9 and minute 30.
      const int hour = time / 10000, minute = time / 100 % 100;
      const int prevHour = previous / 10000, prevMinute = previous / 100 % 100;
      // A time lower than the one before means a new day. This is tested first, so the change of
      // hour that usually comes with it adds no hour mark.
      if (time < previous && days) {
        dayMarks.push_back({GetPos(a.right, fact, i), Whole(dates[i - m_nRightSpan]), i});
      } else if (hour != prevHour) {
        // Minutes from the previous bar to the full hour, used to place the mark between the two
        // bars. From 9:50 to 10:10 with 20 pixels between them, m is 10 of 20 minutes, so the mark
        // lies 10 pixels past the previous bar. A jump over several hours marks only the last.
        // Bars on the same pixel get none, which also avoids a division by zero.
        const int m = (hour - prevHour) * 60 - prevMinute;
        const int x = hourSkip ? GetPos(a.right, fact, i) : 0, xPrevious = hourSkip ? GetPos(a.right, fact, i + 1) : 0;
        if (hourSkip && m + minute != 0 && x != xPrevious) {
          const int at = xPrevious + Cut(m / ((m + minute) / static_cast<double>(x - xPrevious)));
          if (at > a.left && at < a.right) hourMarks.push_back({at, hour, i});
        }
      } else if (minuteSkip && minute > prevMinute) {
        const int x = GetPos(a.right, fact, i), xPrevious = GetPos(a.right, fact, i + 1);
        // Starts at the first multiple of five after the previous minute, so a mark is not
        // repeated. From 9:03 to 9:12 with 18 pixels between, 5 and 10 are placed 4 and 14 pixels
        // along. All fives are stored; minuteSkip thins them out when drawing.
        for (int mk = (prevMinute / 5 + 1) * 5; mk <= minute; mk += 5) {
          const int at = xPrevious + Cut((x - xPrevious) * static_cast<double>(mk - prevMinute) / (minute - prevMinute));
          if (at > a.left && at < a.right) minuteMarks.push_back({at, mk, i});
        }
      }
      previous = time;
    }
  }
  walk->a = a;
  walk->data = m_pDataSet;
  walk->s = s;
  walk->e = e;
  walk->rightSpan = m_nRightSpan;
  walk->showStart = m_nShowStart;
  walk->showEnd = m_nShowEnd;
  walk->hourSkip = hourSkip;
  walk->minuteSkip = minuteSkip;
  walk->days = days;
  walk->times = times.GetSize();
  walk->dates = dates.GetSize();
  // The marks now agree with the data, so a repaint with nothing changed gets fresh equal to the
  // right span and skips the walk.
  walk->stale = 0;
  // The last slot with a time. When the walk broke off, the right end label and the label limit
  // move back to it instead of standing over empty slots.
  const int rightmost = walk->brokeAt == INT_MIN ? e : walk->brokeAt + 1;
  LevelPens pens(m_ScaleProp.GetLevel(CXScalePropNode::kTime));
  const int grid = m_ScaleProp.GetLevel(CXScalePropNode::kTime).grid;
  const int left = GetPos(a.right, fact, s), right = GetPos(a.right, fact, rightmost);
  CLabelBoxes labels(a);
  std::vector<CEndLabel> ends;
  if (flag) TakeEndLabels(dc, a, fact, s, rightmost, false, labels, ends);
  dc->SetTextAlign(TA_CENTER | TA_TOP);
  // Grid line and tick are drawn for each mark that passes the filters, even if its label later
  // finds no room.
  auto mark = [&](int x) {
    if (grid) VLine(dc, pens.grid, x, frame.top, frame.bottom);
    VLine(dc, pens.tick, x, a.top, a.top + 10);
  };
  // Days before hours before minutes when labels compete for room.
  std::vector<ScaleLabel> pending;
  const int firstDay = s - m_nRightSpan < dates.GetSize() ? Whole(dates[s - m_nRightSpan]) % 100 : 0;
  for (const CTimeMark& mk : walk->dayMarks) {
    const int day = mk.value % 100;
    // With daySkip 1 every day passes. With 5, a first day of 11 has remainder 1, so only days
    // divisible by five are kept.
    if (day % daySkip != 0 && day % daySkip >= firstDay % daySkip) continue;
    mark(mk.x);
    const CString text = CString::Formatted("%02d.%02d", mk.value / 100 % 100, day);
    pending.push_back({0, text, LabelBox(dc, text, mk.x, a.top + 6, left, right), OPAQUE, pens.text, pens.back});
  }
  if (hourSkip) {
    for (const CTimeMark& mk : walk->hourMarks) {
      if (mk.value >= 24) continue;
      mark(mk.x);
      const CString text = CString::Formatted("%02d", mk.value);
      pending.push_back({1, text, LabelBox(dc, text, mk.x, a.top + 5, left, right), OPAQUE, pens.text, pens.back});
    }
  }
  if (minuteSkip) {
    for (const CTimeMark& mk : walk->minuteMarks) {
      // Thins the stored fives: with minuteSkip 15, minute 30 stays and 40 goes.
      if (mk.value >= 60 || mk.value % minuteSkip) continue;
      mark(mk.x);
      const CString text = CString::Formatted("%02d", mk.value);
      pending.push_back({2, text, LabelBox(dc, text, mk.x, a.top + 4, left, right), TRANSPARENT, pens.text, pens.back});
    }
  }
  DrawScaleLabels(dc, pending, labels);
  DrawEndLabels(dc, a, ends);
}

void CXAxis::DrawTickAxis(CDC* dc, const CRect& a, const CRect& frame, int flag) {
  int e, s;
  if (!DrawableSlots(e, s)) return;
  CDCState state(dc);
  const double fact = static_cast<double>(a.Width() - 1) / (m_nShowEnd - m_nShowStart + 1);
  const CSeries& dates = m_pDataSet->m_arrDate;
  const CSeries& times = m_pDataSet->m_arrTime;
  const bool days = dates.GetSize() == times.GetSize();
  std::vector<std::pair<int, int>> dayMarks;
  int rightmost = e;
  int previous = -1;
  // Walks the bars afresh on each paint, with no kept marks, and looks for new days only. It has
  // to finish before any label is placed, because it finds the last slot with a time, which limits
  // them.
  for (int i = s; i >= e; --i) {
    const int k = i - m_nRightSpan;
    if (k < 0 || k >= times.GetSize() || IsNoData(times[k])) {
      rightmost = i + 1;
      break;
    }
    const int time = Whole(times[k]);
    if (i < s && time < previous && days) dayMarks.emplace_back(GetPos(a.right, fact, i), Whole(dates[k]));
    previous = time;
  }
  const double n = m_nShowEnd - m_nShowStart + 1;
  const int daySkip = (Cut(n * m_nTickUnit / 60) * 2 / 9) * (8 * m_labelSizes.Get(dc, "0").cx + 30) < a.Width() ? 1 : 5;
  const CXScalePropNode::CLevel& level = m_ScaleProp.GetLevel(CXScalePropNode::kTime);
  LevelPens pens(level);
  const int left = GetPos(a.right, fact, s), right = GetPos(a.right, fact, rightmost);
  const int firstDay = s - m_nRightSpan < dates.GetSize() ? Whole(dates[s - m_nRightSpan]) % 100 : 0;
  CLabelBoxes labels(a);
  std::vector<CEndLabel> ends;
  if (flag) TakeEndLabels(dc, a, fact, s, rightmost, false, labels, ends);
  dc->SetTextAlign(TA_CENTER | TA_TOP);
  for (const auto& [x, date] : dayMarks) {
    const int day = date % 100;
    if (day % daySkip != 0 && day % daySkip >= firstDay % daySkip) continue;
    if (level.grid) VLine(dc, pens.grid, x, frame.top, frame.bottom);
    VLine(dc, pens.tick, x, a.top, a.top + 10);
    const CString text = CString::Formatted("%02d.%02d", date / 100 % 100, day);
    const CRect box = LabelBox(dc, text, x, a.top + 6, left, right);
    // There is only one level here, so labels can be taken and drawn directly from left to right,
    // without a queue.
    if (labels.Take(box)) Label(dc, text, box, OPAQUE, pens.text, pens.back);
  }
  DrawEndLabels(dc, a, ends);
}

void CXAxis::DrawValAxis(CDC* dc, const CRect& a, const CRect& frame, int) {
  int e, s;
  if (!DrawableSlots(e, s)) return;
  const CSeries& values = m_pDataSet->m_arrDate.IsEmpty() ? m_pDataSet->m_arrTime : m_pDataSet->m_arrDate;
  const int ks = s - m_nRightSpan, ke = e - m_nRightSpan;
  // Both ends need a value, since the scale is built from the range between them. Equal values are
  // turned away next, as the range is a divisor below.
  if (ks >= values.GetSize() || ke >= values.GetSize() || ke < 0) return;
  const double vL = values[ks], vR = values[ke];
  if (vL == vR) return;
  CDCState state(dc);
  const double lo = std::min(vL, vR), hi = std::max(vL, vR);
  const double w = a.Width();
  const int widest = std::max(dc->GetTextExtent(GetData(s)).cx, dc->GetTextExtent(GetData(e)).cx);
  const int count = std::max(2, widest > 0 ? a.Width() / widest : 2);
  // The scale is worked out in whole hundredths. The small addition makes up for binary fractions:
  // 0.29 * 100 falls just short of 29 and would be cut to 28.
  const long long L = static_cast<long long>(lo * 100 + 0.00001), H = static_cast<long long>(hi * 100 + 0.00001);
  const long long rough = (H - L) / count;
  const int digits = CString::Formatted("%.0lf", static_cast<double>(rough)).GetLength();
  long long p = 1;
  for (int i = 1; i < digits; ++i) p *= 10;
  // Rounds the rough spacing up to 2, 5 or 10 times a power of ten. From 10.00 to 50.00 with room
  // for 10 labels, rough is 400 and p is 100, so the step is 500 and marks fall at 10.00, 15.00
  // and so on up to 50.00. A rough of 0 still gives step 2, so the division below is sound.
  const long long step = rough <= 2 * p ? 2 * p : rough <= 5 * p ? 5 * p : 10 * p;
  const CXScalePropNode::CLevel& level = m_ScaleProp.GetLevel(CXScalePropNode::kTime);
  LevelPens pens(level);
  bool grid = false;
  // The value axis has no levels of its own, so a grid switched on for any level turns it on here.
  for (int l = 0; l < CXScalePropNode::kLevelCount; ++l) grid |= m_ScaleProp.GetLevel(l).grid != 0;
  const double fact = static_cast<double>(a.Width() - 1) / (m_nShowEnd - m_nShowStart + 1);
  CLabelBoxes labels(a);
  std::vector<CEndLabel> ends;
  TakeEndLabels(dc, a, fact, s, e, true, labels, ends);
  dc->SetTextAlign(TA_CENTER | TA_TOP);
  dc->SetTextColor(pens.text);
  dc->SetBkMode(TRANSPARENT);
  long long v = (L / step) * step;
  for (int i = 0; i < count + 2; ++i, v += step) {
    if (v > H) break;
    if (v < L) continue;
    const double value = v * 0.01;
    // Marks are spaced by value, not by slot. If values fall from left to right, the distance is
    // measured from the right edge: on an axis from 50 to 10, the value 20 lies a quarter of the
    // width in from the right.
    const int x = vL < vR ? a.left + Cut((value - lo) * w / (hi - lo)) : a.right - Cut((value - lo) * w / (hi - lo));
    if (x < a.left || x > a.right) continue;
    VLine(dc, pens.tick, x, a.top, a.top + 10);
    if (grid) VLine(dc, pens.grid, x, frame.top, frame.bottom);
    const CString text = CString::Formatted("%.2f", value);
    const CSize size = dc->GetTextExtent(text);
    CRect box(x - size.cx / 2, a.top + 5, x - size.cx / 2 + size.cx, a.top + 5 + size.cy);
    AdjustScaleTextRect(box, a.left, a.right);
    if (labels.Take(box)) TextOutCenter(dc, text, box.left, box.top, box.right, box.bottom, size.cy);
  }
  DrawEndLabels(dc, a, ends);
}

// A value axis tries for both end labels whatever the switches say, and the right switch then
// decides only whether that label is boxed. On other axes a switch turned off drops the label. The
// left end is taken first and so wins if both compete for room.
void CXAxis::TakeEndLabels(CDC* dc, const CRect& a, double fact, int s, int e, bool valueAxis, CLabelBoxes& labels,
                           std::vector<CEndLabel>& out) {
  if (valueAxis || m_ScaleProp.GetBoxLeft()) TakeEndLabel(dc, a, GetPos(a.right, fact, s), s, true, true, labels, out);
  if (valueAxis)
    TakeEndLabel(dc, a, GetPos(a.right, fact, e), e, false, m_ScaleProp.GetBoxRight() != 0, labels, out);
  else if (m_ScaleProp.GetBoxRight())
    TakeEndLabel(dc, a, GetPos(a.right, fact, e), e, false, true, labels, out);
}

void CXAxis::DrawLevelMark(CDC* dc, const CXScalePropNode::CLevel& level, int x, const CRect& a, const CRect& frame,
                           int flag, int tick, const CString& text, const CRect& box, bool bold, CLabelBoxes& labels) {
  CPen* oldPen = dc->GetCurrentPen();
  if (level.grid) {
    CPen grid(level.lineType, level.lineWidth, level.lineColor);
    VLine(dc, grid, x, frame.top, frame.bottom);
  }
  if (flag) {
    CPen tickPen(PS_SOLID, 1, level.lineColor);
    VLine(dc, tickPen, x, a.top, a.top + tick);
  }
  dc->SelectObject(oldPen);
  // The bold copy lies a pixel to the right.
  if (!flag || text.IsEmpty() || !labels.Take(CRect(box.left, box.top, box.right + (bold ? 1 : 0), box.bottom)))
    return;
  const COLORREF oldText = dc->SetTextColor(level.textColor);
  // The text starts at box.left only while the device context aligns text to the left; unlike the
  // centred labels, this method does not set the alignment itself.
  dc->TextOut(box.left, box.top, text);
  if (bold) dc->TextOut(box.left + 1, box.top, text);
  dc->SetTextColor(oldText);
}

// Slots inside the right span hold no bar, so no label is taken for them.
void CXAxis::TakeLeftEndPost(CDC* dc, const CRect& a, double fact, int slot, CLabelBoxes& labels,
                             std::vector<CEndLabel>& out) {
  if (slot >= m_nRightSpan) TakeEndLabel(dc, a, GetPos(a.right, fact, slot), slot, true, true, labels, out);
}

void CXAxis::TakeRightEndPost(CDC* dc, const CRect& a, double fact, int slot, CLabelBoxes& labels,
                              std::vector<CEndLabel>& out) {
  if (slot >= m_nRightSpan)
    TakeEndLabel(dc, a, GetPos(a.right, fact, slot), slot, false, m_ScaleProp.GetBoxRight() != 0, labels, out);
}

void CXAxis::TakeEndLabel(CDC* dc, const CRect& a, int x, int slot, bool left, bool boxed, CLabelBoxes& labels,
                          std::vector<CEndLabel>& out) {
  CEndLabel label;
  label.text = GetData(slot);
  if (label.text.IsEmpty()) return;
  // The tick stays at the bar's own position even when the box is shifted below to fit the strip.
  label.x = x;
  label.left = left;
  label.boxed = boxed;
  const CSize size = m_labelSizes.Get(dc, label.text);
  // A left label grows rightwards from x and a right label ends on it, with the pixel at x
  // included. For x = 100 and a text 40 wide they cover 100 to 145 and 56 to 101.
  CRect box = left ? CRect(x, a.top + 5, x + size.cx + 5, a.top + 5 + size.cy + 2)
                   : CRect(x + 1 - (size.cx + 5), a.top + 5, x + 1, a.top + 5 + size.cy + 2);
  // A boxed label's shadow lies two pixels right of and below the box; a plain label's text sits
  // three pixels lower than a boxed one's. A low axis lifts the label, not above the tick's top.
  const int shadow = boxed ? 2 : 0;
  if (box.right + shadow > a.right) box.OffsetRect(a.right - box.right - shadow, 0);
  if (box.left < a.left) box.OffsetRect(a.left - box.left, 0);
  // On an axis from 0 to 20, a text 16 high gives a box from 5 to 23. Fitting the bottom would
  // need a lift of 5, but the top may rise only to 1, so it is lifted by 4.
  if (box.bottom + 2 > a.bottom) box.OffsetRect(0, std::max(a.top + 1 - box.top, a.bottom - 2 - box.bottom));
  label.box = box;
  // The room claimed includes the shadow, so a neighbouring label cannot run into it.
  if (labels.Take(CRect(box.left, box.top, box.right + shadow, box.bottom + 2))) out.push_back(label);
}

void CXAxis::DrawEndLabels(CDC* dc, const CRect& a, const std::vector<CEndLabel>& labels) {
  const UINT oldAlign = dc->SetTextAlign(TA_CENTER | TA_TOP);
  const COLORREF oldText = dc->GetTextColor();
  const int oldMode = dc->GetBkMode();
  // The end dates take the axis's own text colour, which the theme pairs with the box's colour;
  // a box or background of the chart's own that it would not read on gets black or white.
  const COLORREF text = m_ScaleProp.GetLevel(CXScalePropNode::kTime).textColor;
  for (const CEndLabel& label : labels) {
    const CRect& box = label.box;
    // Takes off the two pixels added to the box, which leaves the height of the text.
    const int h = box.Height() - 2;
    dc->MoveTo(label.x, a.top);
    dc->LineTo(label.x, a.top + 13);
    if (label.boxed) {
      CSubFrame* first = m_pSheet && m_pSheet->GetFrameCnt() > 0 ? m_pSheet->GetFrame(0) : nullptr;
      const COLORREF border = first ? first->GetBorderColor() : RGB(0, 0, 0);
      const COLORREF back = m_pSheet ? m_pSheet->GetBgColor() : RGB(255, 255, 255);
      // The order matters: the box is painted over its shadow, leaving just the strip at the right
      // and below, and the colour fill goes inside the outline.
      CRect shadow = box;
      shadow.OffsetRect(2, 2);
      dc->FillSolidRect(&shadow, BlendColor(70, border, back));
      dc->Rectangle(&box);
      const COLORREF fill = label.left ? m_ScaleProp.GetLeftBoxColor() : m_ScaleProp.GetRightBoxColor();
      dc->FillSolidRect(CRect(box.left + 3, box.top + 3, box.right - 3, box.bottom - 2), fill);
      dc->SetBkMode(TRANSPARENT);
      dc->SetTextColor(rastwick::ReadableOn(text, fill));
      TextOutCenter(dc, label.text, box.left, box.top, box.right, box.bottom, h);
    } else {
      dc->SetBkMode(OPAQUE);
      dc->SetTextColor(rastwick::ReadableOn(text, dc->GetBkColor()));
      TextOutCenter(dc, label.text, box.left, box.top + 3, box.right, box.bottom + 3, h);
    }
  }
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldText);
  dc->SetTextAlign(oldAlign);
}

// Places the box of a post for position x, against the top of the strip or, for XALIGN_TOP,
// against its bottom. With text it is moved 10 pixels left so that x falls inside it. In a strip
// from 0 to 500, x = 490 and a text 40 wide give 480 to 528, pulled back to 454 to 502. The left
// edge is checked last and wins.
CRect CXAxis::GetPostRect(const CRect& a, CSize textSize, int x, int align) {
  CRect box(x, 0, x + textSize.cx + 8, 0);
  if (align != XALIGN_TOP) {
    box.top = a.top + 1;
    box.bottom = a.top + textSize.cy + 6;
  } else {
    box.top = a.bottom - textSize.cy - 5;
    box.bottom = a.bottom - 4;
  }
  if (textSize.cx > 0) box.OffsetRect(-10, 0);
  if (box.right > a.right + 2) box.OffsetRect(a.right + 2 - box.right, 0);
  if (box.left < a.left) box.OffsetRect(a.left - box.left, 0);
  return box;
}

void CXAxis::DrawScalePost(CDC* dc, int x, const CString& text, const CRect& a, int align, COLORREF fill) {
  if (!dc) return;
  // Without text the post keeps the height of a digit and becomes a narrow bar 8 pixels wide.
  const CSize size = text.IsEmpty() ? CSize(0, dc->GetTextExtent("0").cy) : dc->GetTextExtent(text);
  const CRect box = GetPostRect(a, size, x, align);
  const bool notch = !text.IsEmpty();
  const int top = notch ? box.top + 4 : box.top;
  // With text, the upper edge runs 4 pixels below the box's top and rises to a tip at x, so the
  // post points at its exact position even after being shifted. Without text the upper points
  // share one height and the outline is a plain rectangle.
  const POINT points[] = {{box.left, top},      {notch ? x - 4 : box.left, top}, {x, box.top},
                          {notch ? x + 4 : box.right, top}, {box.right, top},      {box.right, box.bottom},
                          {box.left, box.bottom}};
  dc->Polygon(points, 7);
  dc->FillSolidRect(CRect(box.left + 3, top + 4, box.right - 2, box.bottom - 2), fill);
  const UINT oldAlign = dc->SetTextAlign(TA_CENTER | TA_TOP);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  // The current text colour is read before the new one is set, so oldText still receives the
  // caller's colour for restoring.
  const COLORREF oldText = dc->SetTextColor(rastwick::ReadableOn(dc->GetTextColor(), fill));
  TextOutCenter(dc, text, box.left, box.top + 2, box.right, box.bottom + 2, size.cy);
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
  dc->SetTextAlign(oldAlign);
}
