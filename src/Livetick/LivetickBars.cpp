/*
 * Turns pushed ticks into chart bars, newest first, with the current bar at row 0 of the chart
 * fields. TakePushFields picks the pushed fields by name, then Apply takes either the time path,
 * where the push's time decides whether a bar opens, or the tick path, where a countdown does.
 * Both paths end in NewBar or UpdateBar. Clock times are numbers in HHMMSS digits, so the free
 * functions go through seconds for arithmetic and back.
 */
#include "LivetickBars.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Feedwell.h"
#include "Field.h"
#include "RecordInfo.h"

namespace livetick {

bool IsSpecialMark(long time) { return time == 3100000 || time == 999999 || time == 2100000; }

// 93015 gives 9*3600 + 30*60 + 15 = 34215. Below 10000 the digits are read as MMSS, so a term of
// 100 is 60 seconds.
long TimeSeconds(long time) {
  if (time < 0) time = -time;
  if (time >= 1000000) time /= 100;  // HHMMSScc: the hundredths do not count
  if (time >= 10000) return (time / 10000) * 3600 + (time / 100 % 100) * 60 + time % 100;
  return (time / 100) * 60 + time % 100;
}

// 34215 gives 34215 + 40*570 + 4000*9 = 93015. The last product wraps at midnight, so 86400 gives
// 0.
long SecondsToTime(long s) { return s + 40 * (s / 60) + 4000 * (s / 3600) - 240000 * (s / 86400); }

// With startSeconds 32400 and term 100, 93015 gives c = 1874, so 31 periods and the bar 93100,
// while 93000 gives c = 1859 and stays 93000. The 59 makes a started minute count as a whole one;
// n shifts the result by that many bars.
long BarTime(long time, int n, long startSeconds, long term) {
  if (IsSpecialMark(time)) return time;
  const long d = TimeSeconds(term);
  if (d <= 0) return time;
  const long c = TimeSeconds(time) - startSeconds + 59;
  return SecondsToTime(startSeconds + d * (n + c / d));
}

}  // namespace livetick

namespace {

bool HasValues(IField* field) { return field && field->GetCount() > 0; }

const char* First(IField* field) { return HasValues(field) ? field->GetAtStr(0) : ""; }

void SetReal(IField* field, double value) {
  if (!field) return;
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  field->SetAtReal(0, text);
}

void InsertTop(IField* field, const char* value) {
  if (field) field->InsertAt(0, value);
}

}  // namespace

void CLivetickBarBuilder::TakePushFields(CRecordInfo* const* records, int count) {
  for (int r = 0; r < count; ++r) {
    if (!records[r]) continue;
    for (int f = 0; f < records[r]->GetFieldCount(); ++f) {
      IField* field = records[r]->GetField(f);
      const char* name = field ? field->GetBindingName() : nullptr;
      if (!name) continue;
      if (!strcasecmp(name, "Price")) price = field;
      else if (!strcasecmp(name, "Time")) time = field;
      else if (!strcasecmp(name, "LastTick")) lastTick = field;
      else if (!strcasecmp(name, "Money")) money = field;
    }
  }
}

// A push slightly behind the latest bar still belongs to it, but one far behind opens a new bar,
// as when the clock starts over. With term 100, bars 93100 and 93000 differ by 100, within the
// limit of 200; 153000 and 90100 do not.
bool CLivetickBarBuilder::NewBarNeeded(long t) const {
  if (!chartTime || term <= 0) return false;
  if (chartTime->GetCount() == 0) return true;
  const long first = chartTime->GetAtLong(0);
  if (livetick::IsSpecialMark(first) || livetick::IsSpecialMark(t)) return true;
  const long b = BarTime(first, 0);
  const long a = BarTime(t, 0);
  return b < a || b - a > 2 * term;
}

int CLivetickBarBuilder::Apply() {
  switch (action) {
    case Time:
      return ApplyTime();
    case Tick:
      ApplyTick();
      return 1;
    default:
      return 1;
  }
}

int CLivetickBarBuilder::ApplyTime() {
  if (!chartTime) return 0;
  // A push without a time has no bar to go to.
  if (!HasValues(time)) return 0;
  const long t = time->GetAtLong(0);
  if (chartTime->GetCount() > 0 && chartTime->GetAtLong(0) == 999999) return 1;
  if ((chartTime->GetCount() == 0 && term > 0) || NewBarNeeded(t)) {
    // Must run before NewBar, because FillGaps measures from the latest bar, still at row 0 here.
    if (fillEmpty && !livetick::IsSpecialMark(t) && chartTime->GetCount() > 0) FillGaps(t);
    NewBar();
    // NewBar stored the raw push time; the row must hold the bar's time instead.
    const long bar = BarTime(chartTime->GetAtLong(0), 0);
    chartTime->SetAt(0, std::to_string(bar).c_str());
    remains = bar;
    if (IFeedwell* source = chartTime->GetFeedwell()) source->SetIsNeedFullUpdate(1);
  } else {
    UpdateBar();
  }
  return 1;
}

void CLivetickBarBuilder::ApplyTick() {
  // With term 3 the first tick opens a bar and leaves 2, the next two update it down to 0, and the
  // fourth opens another.
  if (remains == 0) {
    NewBar();
    remains = term;
  } else {
    UpdateBar();
  }
  if (--remains < 0) remains = 0;
}

void CLivetickBarBuilder::NewBar() {
  if (!chartTime) return;
  InsertTop(chartTime, First(time));
  const char* p = First(price);
  InsertTop(chartOpen, p);
  InsertTop(chartHigh, p);
  InsertTop(chartLow, p);
  InsertTop(chartClose, p);
  // A missing value still inserts an empty row, which keeps the columns aligned.
  if (chartVolume) InsertTop(chartVolume, lastTick ? First(lastTick) : "");
  if (chartMoney) InsertTop(chartMoney, money ? First(money) : "");
}

void CLivetickBarBuilder::UpdateBar() {
  if (!HasValues(price)) return;
  const double p = price->GetAtDouble(0);
  if (HasValues(chartClose) && chartClose->GetAtDouble(0) != p) SetReal(chartClose, p);
  if (HasValues(chartHigh) && p > chartHigh->GetAtDouble(0)) SetReal(chartHigh, p);
  if (HasValues(chartLow) && p < chartLow->GetAtDouble(0)) SetReal(chartLow, p);
  if (HasValues(lastTick) && HasValues(chartVolume))
    SetReal(chartVolume, chartVolume->GetAtDouble(0) + lastTick->GetAtDouble(0));
  if (HasValues(money) && HasValues(chartMoney))
    SetReal(chartMoney, chartMoney->GetAtDouble(0) + money->GetAtDouble(0));
}

void CLivetickBarBuilder::FillGaps(long t) {
  if (!HasValues(price)) return;
  const long latest = chartTime->GetAtLong(0);
  const long target = BarTime(t, 0);
  // Bars strictly between the latest one and the push's own bar; bounded by a day of bars.
  int count = 0;
  // With one-minute bars, a latest bar of 93100 and a target of 93400 count 93200 and 93300, so 2.
  for (long bar = BarTime(latest, 1); bar < target && count < 86400; bar = BarTime(bar, 1)) ++count;
  char p[64];
  std::snprintf(p, sizeof p, "%.6f", price->GetAtDouble(0));
  // Oldest first, so that the newest filler ends at row 0, just below the bar NewBar adds next.
  for (int i = 1; i <= count; ++i) {
    InsertTop(chartClose, p);
    InsertTop(chartHigh, p);
    InsertTop(chartLow, p);
    InsertTop(chartOpen, p);
    InsertTop(chartVolume, "0");
    InsertTop(chartMoney, "0");
    InsertTop(chartTime, std::to_string(BarTime(latest, i)).c_str());
  }
}
