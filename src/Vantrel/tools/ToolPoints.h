// The point lists of the tools drawn through more than two points (triangle, pitchfork, pen).
// A point is a bar position and a value like an anchor. A point read from a position text whose
// bar is not loaded yet keeps that text, and only that point waits: it is tried again at every
// update, written back unchanged, and left out of drawing and hit tests until its bar arrives.
#pragma once

#include <span>
#include <vector>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "tools/TrendLineBase.h"

class CSubFrame;
class CXAxis;
class CYAxis;

namespace vantrel {

struct PointList {
  std::span<double> idx;
  std::span<double> val;
  // The position text of a point still waiting for its bar; empty once it stands on one.
  std::span<CString> pending;

  int Count() const { return static_cast<int>(idx.size()); }
  bool IsPending(int i) const { return !pending[i].IsEmpty(); }
  bool AnyPending() const;
  int FirstPending() const;
  int FirstResolved() const;
};

// Whether a position text that reads as "date,time,offset,value" holds numbers a chart can place:
// a yyyymmdd date and hhmmss time, an offset within the bars a chart loads and a value it draws.
// A text that does not read that way at all is not judged here (it waits, as it always has).
bool IsPlaceablePos(const CString& text);

// The POSINFO text of point i: its pending text as it was read, or the position of its bar.
CString PointPosText(CTrendLineBase& tool, const PointList& points, int i);
// Reads a position text into point i; a text without its bar stays pending. True when resolved.
bool ReadPoint(CTrendLineBase& tool, PointList points, int i, const CString& text);
// Tries every pending text again; true when at least one found its bar.
bool ResolvePending(CTrendLineBase& tool, PointList points);
// Points on screen follow the bars a real-time update inserted or a span change; pending texts
// name their dates and need nothing.
void ShiftPoints(PointList points, double d);
// Moves every point by a bar and value change: a pending text takes the change into its offset
// and value, so the point lands where the tool was moved once its bar arrives.
void MovePoints(PointList points, double di, double dv);
void MovePending(PointList points, double di, double dv);
// Moves each point by pixels in a pane (a clone's offset); pending texts take the change of the
// first point on screen.
void MoveByPixels(CSubFrame* frame, CXAxis* x, CYAxis* y, PointList points, CPoint d);
// The pixel of point i in a pane.
CPoint PointPixel(CSubFrame* frame, CXAxis* x, CYAxis* y, const PointList& points, int i);
// The points that stand on bars, for the arrow-key rules.
std::vector<CTrendLineBase::AnchorRef> ResolvedAnchors(PointList points);
// Arrow keys over the points: the resolved ones by the tool's rules, the pending ones by the
// change of the first resolved point.
BOOL MovePointsByKey(CTrendLineBase& tool, PointList points, UINT key);

}  // namespace vantrel
