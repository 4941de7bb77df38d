// Strokes of one thin solid pen gathered before they are drawn, for a graph whose strokes run
// over the same pixels again and again (a curve through 200,000 points in one pane).
#pragma once

#include <vector>

#include "platform/geometry.h"

namespace vantrel {

// A one-pixel solid pen copied onto the pixels draws each stroke of a polyline on its own: from
// its first point up to its last, which is left out. Drawn in one pen, strokes may therefore go
// in any order, and strokes along one row or one column that overlap or touch may go as one
// stroke over the pixels they cover together: the same pixels, drawn once.
class CStrokeSpans {
 public:
  // A stroke from a to b (a different point).
  void Add(POINT a, POINT b);
  bool Empty() const { return m_rows.empty() && m_columns.empty() && m_other.empty(); }
  // The strokes to draw, as pairs of points: the rows' and columns' spans joined where they meet,
  // then the other strokes as added. Empties the gathering.
  void Take(std::vector<POINT>& pairs);

  struct Span {
    int line, from, to;  // pixels from .. to - 1 of a row (a column)
  };

 private:
  static void Join(std::vector<Span>& spans, bool rows, std::vector<POINT>& pairs);
  std::vector<Span> m_rows, m_columns;
  std::vector<POINT> m_other;
};

}  // namespace vantrel
