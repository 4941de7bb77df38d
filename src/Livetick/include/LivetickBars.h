// Bar arithmetic of the real-time chart control, and the bar builder that writes pushes into the
// bound chart fields (newest bar first). Times are decimal numbers read by their count of
// digits: up to 4 digits MMSS, 5 or 6 digits HHMMSS, 7 or 8 digits HHMMSS and hundredths. A term
// is a duration written the same way (100 is one minute) or, for tick bars, a count of pushes.
#pragma once

class IField;
class CRecordInfo;

namespace livetick {

// The marks 3100000, 999999 and 2100000 are passed through unchanged.
bool IsSpecialMark(long time);
// Seconds since midnight of a time (hundredths dropped).
long TimeSeconds(long time);
// Seconds written back as HHMMSS (days wrap).
long SecondsToTime(long seconds);
// The closing time of the bar, n bars after the one that holds the time; the market opens at
// startSeconds. A term of 0 or less has no bars: the time comes back unchanged.
long BarTime(long time, int n, long startSeconds, long term);

}  // namespace livetick

// Writes one push at a time into the chart fields. Unbound fields are null and skipped.
class CLivetickBarBuilder {
 public:
  enum Action { Time = 0, Tick = 1 };

  // The bound chart fields.
  IField* chartTime = nullptr;
  IField* chartOpen = nullptr;
  IField* chartHigh = nullptr;
  IField* chartLow = nullptr;
  IField* chartClose = nullptr;
  IField* chartVolume = nullptr;
  IField* chartMoney = nullptr;

  long term = 0;
  long startTime = 93000;
  long startSeconds = 34200;
  int action = Time;
  long remains = 0;
  int fillEmpty = 0;

  void SetStartTime(long time) {
    startTime = time;
    startSeconds = livetick::TimeSeconds(time);
  }
  // Picks "Price", "Time", "LastTick" and "Money" (any case) from the pushed records; a field
  // missing from this push keeps the one found before.
  void TakePushFields(CRecordInfo* const* records, int count);
  // Applies the push taken last. 0 when it was not applied (Time action without ChartTime).
  int Apply();

  long BarTime(long time, int n) const { return livetick::BarTime(time, n, startSeconds, term); }
  bool NewBarNeeded(long time) const;

  IField* price = nullptr;
  IField* time = nullptr;
  IField* lastTick = nullptr;
  IField* money = nullptr;

 private:
  int ApplyTime();
  void ApplyTick();
  void NewBar();
  void UpdateBar();
  void FillGaps(long time);
};
