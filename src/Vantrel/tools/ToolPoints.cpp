/*
 * Keeps a tool's points usable whether or not their bars are loaded. A resolved point is held as
 * numbers in idx and val, a waiting one as text in pending, and the empty or filled text decides
 * which of the two a function handles. PointList travels by value but holds spans, so writes land
 * in the caller's arrays. Moves change resolved points directly and then pass the resulting bar
 * and value change to MovePending.
 */
#include "tools/ToolPoints.h"

#include <cstdio>

#include "SubFrame.h"
#include "data/DataSet.h"

namespace vantrel {

namespace {

// "date,time,offset,value" with the change added to offset and value; unchanged when it does not
// read as a position text.
CString ShiftedText(const CString& text, double di, double dv) {
  int date = 0, time = 0;
  double offset = 0.0, value = 0.0;
  if (std::sscanf(text.c_str(), "%8d,%6d,%lf,%lf", &date, &time, &offset, &value) < 4) return text;
  // For example "20240105,93000,0.5,100" with di 2 and dv -1 becomes "20240105,
  // 93000,2.5000000000,99.0000000000". The padding space does no harm, since %d skips leading
  // blanks when the text is read again.
  return CString::Formatted("%8d,%6d,%.10lf,%.10lf", date, time, offset + di, value + dv);
}

}  // namespace

bool IsPlaceablePos(const CString& text) {
  int date = 0, time = 0;
  double offset = 0.0, value = 0.0;
  if (std::sscanf(text.c_str(), "%8d,%6d,%lf,%lf", &date, &time, &offset, &value) < 4) return true;
  const double bars = static_cast<double>(kMaxPriceBars);
  // A NaN offset fails both range comparisons and is refused too.
  return date >= 0 && time >= 0 && offset >= -bars && offset <= bars && !IsNoData(value) && IsChartValue(value);
}

bool PointList::AnyPending() const { return FirstPending() >= 0; }

int PointList::FirstPending() const {
  for (int i = 0; i < Count(); ++i)
    if (IsPending(i)) return i;
  return -1;
}

int PointList::FirstResolved() const {
  for (int i = 0; i < Count(); ++i)
    if (!IsPending(i)) return i;
  return -1;
}

CString PointPosText(CTrendLineBase& tool, const PointList& points, int i) {
  return points.IsPending(i) ? points.pending[i] : tool.FormatPos(points.idx[i], points.val[i]);
}

bool ReadPoint(CTrendLineBase& tool, PointList points, int i, const CString& text) {
  if (tool.ParsePos(points.idx[i], points.val[i], text)) {
    points.pending[i].Empty();
    return true;
  }
  // The text is kept for ResolvePending, and filling it is what marks the point as waiting.
  points.pending[i] = text;
  return false;
}

bool ResolvePending(CTrendLineBase& tool, PointList points) {
  bool any = false;
  for (int i = 0; i < points.Count(); ++i)
    if (points.IsPending(i) && tool.ParsePos(points.idx[i], points.val[i], points.pending[i])) {
      points.pending[i].Empty();
      any = true;
    }
  return any;
}

void ShiftPoints(PointList points, double d) {
  for (int i = 0; i < points.Count(); ++i)
    if (!points.IsPending(i)) points.idx[i] += d;
}

void MovePending(PointList points, double di, double dv) {
  for (int i = 0; i < points.Count(); ++i)
    if (points.IsPending(i)) points.pending[i] = ShiftedText(points.pending[i], di, dv);
}

void MovePoints(PointList points, double di, double dv) {
  for (int i = 0; i < points.Count(); ++i) {
    if (points.IsPending(i)) continue;
    points.idx[i] += di;
    points.val[i] += dv;
  }
  MovePending(points, di, dv);
}

CPoint PointPixel(CSubFrame* frame, CXAxis* x, CYAxis* y, const PointList& points, int i) {
  return CPoint(frame->GetXPos(x, points.idx[i]), frame->GetYPos(y, points.val[i]));
}

void MoveByPixels(CSubFrame* frame, CXAxis* x, CYAxis* y, PointList points, CPoint d) {
  if (!frame || !x || !y) return;
  const int lead = points.FirstResolved();
  // Without a resolved point there is nothing to turn pixels into a bar and value change, so
  // waiting texts stay as they are.
  if (lead < 0) return;
  // Taken before the loop overwrites the lead point; the difference afterwards is what the waiting
  // texts receive.
  const double leadIdx = points.idx[lead], leadVal = points.val[lead];
  for (int i = 0; i < points.Count(); ++i) {
    if (points.IsPending(i)) continue;
    const CPoint p = PointPixel(frame, x, y, points, i) + d;
    points.idx[i] = frame->GetDIdx(x, p.x);
    points.val[i] = frame->GetVal(y, p.y);
  }
  // If the lead went from bar 10 to bar 12, a waiting offset of 0.5 becomes 2.5.
  MovePending(points, points.idx[lead] - leadIdx, points.val[lead] - leadVal);
}

std::vector<CTrendLineBase::AnchorRef> ResolvedAnchors(PointList points) {
  std::vector<CTrendLineBase::AnchorRef> anchors;
  // The references point into the caller's arrays, so they hold only as long as those arrays do.
  for (int i = 0; i < points.Count(); ++i)
    if (!points.IsPending(i)) anchors.push_back({&points.idx[i], &points.val[i]});
  return anchors;
}

BOOL MovePointsByKey(CTrendLineBase& tool, PointList points, UINT key) {
  const std::vector<CTrendLineBase::AnchorRef> anchors = ResolvedAnchors(points);
  if (anchors.empty()) return 0;
  // Copied by value, because MoveAnchorsByKey gets pointers to these same numbers and may change
  // them.
  const double idx = *anchors[0].idx, val = *anchors[0].val;
  const BOOL result = tool.MoveAnchorsByKey(key, anchors);
  MovePending(points, *anchors[0].idx - idx, *anchors[0].val - val);
  return result;
}

}  // namespace vantrel
