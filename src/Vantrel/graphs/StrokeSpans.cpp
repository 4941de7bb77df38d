#include "graphs/StrokeSpans.h"

#include <algorithm>

namespace vantrel {

namespace {

// A curve that runs back and forth along a row gives strokes that meet the one before: those
// join it at once.
void Put(std::vector<CStrokeSpans::Span>& spans, const CStrokeSpans::Span& s) {
  if (!spans.empty()) {
    CStrokeSpans::Span& last = spans.back();
    if (last.line == s.line && s.from <= last.to && last.from <= s.to) {
      last.from = std::min(last.from, s.from);
      last.to = std::max(last.to, s.to);
      return;
    }
  }
  spans.push_back(s);
}

}  // namespace

void CStrokeSpans::Add(POINT a, POINT b) {
  // A stroke along a row covers a's pixel up to b's, b's left out, whichever way it runs.
  if (a.y == b.y) {
    Put(m_rows, b.x > a.x ? Span{a.y, a.x, b.x} : Span{a.y, b.x + 1, a.x + 1});
  } else if (a.x == b.x) {
    Put(m_columns, b.y > a.y ? Span{a.x, a.y, b.y} : Span{a.x, b.y + 1, a.y + 1});
  } else {
    m_other.push_back(a);
    m_other.push_back(b);
  }
}

void CStrokeSpans::Join(std::vector<Span>& spans, bool rows, std::vector<POINT>& pairs) {
  std::sort(spans.begin(), spans.end(),
            [](const Span& p, const Span& q) { return p.line != q.line ? p.line < q.line : p.from < q.from; });
  for (std::size_t i = 0; i < spans.size();) {
    Span joined = spans[i];
    for (++i; i < spans.size() && spans[i].line == joined.line && spans[i].from <= joined.to; ++i)
      joined.to = std::max(joined.to, spans[i].to);
    // Drawn forwards: from its first pixel to the one after its last.
    if (rows) {
      pairs.push_back(POINT{joined.from, joined.line});
      pairs.push_back(POINT{joined.to, joined.line});
    } else {
      pairs.push_back(POINT{joined.line, joined.from});
      pairs.push_back(POINT{joined.line, joined.to});
    }
  }
  spans.clear();
}

void CStrokeSpans::Take(std::vector<POINT>& pairs) {
  Join(m_rows, true, pairs);
  Join(m_columns, false, pairs);
  pairs.insert(pairs.end(), m_other.begin(), m_other.end());
  m_other.clear();
}

}  // namespace vantrel
