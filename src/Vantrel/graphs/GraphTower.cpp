/*
 * Chains the opens and closes into one record per bar and paints the records as blocks in two
 * colours. Next derives each record from the one before it, so BuildRecords stores them oldest
 * first and redoes everything newer than the oldest change, while the result series count from the
 * newest bar. Update and RTUpdate rebuild the chain; painting, hit testing and the texts only read
 * it. Where bars share a pixel column, Paint uses a cover of the records' levels, refreshed by
 * UpdateCover, to pass over hidden bars.
 */
#include "graphs/GraphTower.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "XAxis.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "graphs/GraphDrawKit.h"

using vantrel::BarWidth;
using vantrel::BodyEdges;
using vantrel::CKeepPenBrush;
using vantrel::Cut;
using vantrel::MakeBrush;
using vantrel::Normalised;

namespace {

// The order matters: kLetters and the table in GetToolTipText are indexed by these values, and
// UpdateCover takes kRise to kFallHold as the kinds that paint. A new kind needs an entry in both
// tables and a case in Next and in Paint's blocks.
enum : int { kOldest = 0, kRise = 1, kRiseHold = 2, kTurnDown = 3, kTurnUp = 4, kFall = 5, kFallHold = 6 };
const char kLetters[] = "-ABCDEF";

// The record after `prev` for a bar whose open is q and close p.
CGraphTower::Record Next(const CGraphTower::Record& prev, double q, double p, double previousClose) {
  // A record usually opens at the previous record's close; q only decides the direction right
  // after kOldest. After a kRise from 100 to 104, a close of 106 gives kRise, 102 gives kRiseHold
  // and 97 gives kTurnDown. Copying prev also carries its turn along, which turning bars in a row
  // rely on.
  CGraphTower::Record r = prev;
  const double O = prev.open, C = prev.close, T = prev.turn;
  switch (prev.kind) {
    case kOldest:
      // The direction comes from the bar's own open and close, but the block starts at the oldest
      // bar's close: after a close of 10, a bar from 7 to 8 is a kRise with open 10 and close 8.
      r.kind = q <= p ? kRise : kFall;
      r.open = previousClose;
      r.close = p;
      r.turn = 0;
      return r;
    case kRise:
      r.kind = p > C ? kRise : p >= O ? kRiseHold : kTurnDown;
      // The colour changes where the rise began: 100 to 104 followed by a close of 97 gives open
      // 104, turn 100, close 97.
      if (r.kind == kTurnDown) r.turn = O;
      break;
    case kRiseHold:
      if (p >= C) {
        r.kind = kRise;
        break;
      }
      // Returning here skips the common ending, so the hold's own open stays: a hold from 104 to
      // 102 followed by a close of 99 gives open 104, turn 102, close 99.
      r.kind = kTurnDown;
      r.turn = C;
      r.close = p;
      return r;
    // The turn level stands while bars keep turning: after turn 100 and close 97, a close of 101
    // is a kTurnUp with turn still 100, 98 is a kFallHold and 96 a kFall.
    case kTurnDown: r.kind = p > T ? kTurnUp : p < C ? kFall : kFallHold; break;
    case kTurnUp: r.kind = p < T ? kTurnDown : p <= C ? kRiseHold : kRise; break;
    case kFall:
      r.kind = p > O ? kTurnUp : p < C ? kFall : kFallHold;
      if (r.kind == kTurnUp) r.turn = O;
      break;
    case kFallHold:
      if (p < C) {
        r.kind = kFall;
        break;
      }
      // An equal close turns up here, just as it resumes the rise in kRiseHold: ties go upward in
      // both holds. The hold's open is kept here too.
      r.kind = kTurnUp;
      r.turn = C;
      r.close = p;
      return r;
    default: return r;
  }
  r.open = C;
  r.close = p;
  return r;
}

}  // namespace

CGraphTower::CGraphTower() { m_nObjType = GRAPH_TOWER; }

// Redoes bars `newest` down to 0, or the whole chain when it is negative. With 101 bars and
// `newest` 1, the 99 records of bars 100 to 2 stay and bars 1 and 0 are worked out again.
void CGraphTower::BuildRecords(int newest) {
  const CSeries& opens = m_arrResult[0];
  const CSeries& closes = m_arrResult[3];
  const int n = static_cast<int>(opens.GetSize());
  if (n == 0 || closes.GetSize() != n) {
    m_arrRecord.clear();
    m_nCoverKept = 0;
    return;
  }
  // Records of bars older than `newest` stand; a push that inserted bars moved them by that many.
  const int keep = newest < 0 ? 0 : n - 1 - newest;
  // Asking to keep more records than there are would leave a gap in the chain, so it starts
  // afresh.
  if (keep <= 0 || keep > GetRecordCount()) m_arrRecord.clear();
  else m_arrRecord.resize(static_cast<std::size_t>(keep));
  // This has to precede the appending: cover entries past the cut describe records that are about
  // to be replaced.
  m_nCoverKept = std::min(m_nCoverKept, GetRecordCount());
  // The oldest bar has no previous close and only seeds the chain. With it in place the loop
  // starts at n - 2 at most, which keeps closes[i + 1] in range.
  if (m_arrRecord.empty()) m_arrRecord.push_back(Record{kOldest, 0, 0, 0});
  for (int i = n - 1 - GetRecordCount(); i >= 0; --i)
    m_arrRecord.push_back(Next(m_arrRecord.back(), opens[i], closes[i], closes[i + 1]));
}

// m_nCoverKept counts the records, from the oldest, whose spans still hold, so after a push only
// the tail is set again.
void CGraphTower::UpdateCover() {
  const int count = GetRecordCount();
  if (m_nCoverKept >= count && m_cover.Count() == count) return;
  const int from = std::min(m_nCoverKept, m_cover.Count());
  m_cover.Resize(count);
  for (int p = from; p < count; ++p) {
    // A turning bar's blocks meet at the turning level, which may lie beyond its open and close.
    // A block paints the row of its far end only when both ends land on it: a bar's lowest
    // level's row only when its next level lands there too (its other end, or the middle one
    // of a turning bar's three).
    const Record& record = m_arrRecord[static_cast<std::size_t>(p)];
    const double o = record.open, c = record.close;
    const double lo = std::min(o, c), hi = std::max(o, c);
    vantrel::CColumnCover::Span span{lo, hi, hi, lo};
    if (record.kind == kTurnDown || record.kind == kTurnUp) {
      // With open 8, close 7 and turn 10 the span runs from 7 to 10 and the middle level is 8, the
      // turn being clamped to the open and close.
      const double t = record.turn, middle = std::max(lo, std::min(hi, t));
      span = {std::min(lo, t), std::max(hi, t), middle, middle};
      // std::min and std::max return their first argument when the second is NaN, so a missing
      // turn would otherwise vanish from the span.
      if (std::isnan(t)) span.lo = t;
    }
    if (std::isnan(o) || std::isnan(c)) span.lo = NAN;
    m_cover.Set(p, record.kind >= kRise && record.kind <= kFallHold ? span : vantrel::CColumnCover::kNothing);
  }
  m_cover.Build(from);
  m_nCoverKept = count;
}

int CGraphTower::Update() {
  CGraphBase::Update();
  BuildRecords();
  return 1;
}

void CGraphTower::RTUpdate(int unused) {
  CGraphBase::RTUpdate(unused);
  const int changed = GetResultChanged();
  // The count of changed bars becomes the index of the oldest of them: 2 gives 1. Zero or a
  // negative count gives -1, a full rebuild.
  BuildRecords(changed < 0 ? -1 : changed - 1);
}

// i counts from the newest bar, as the series do, so it is mirrored into the oldest-first array.
// Outside the range the result is null.
const CGraphTower::Record* CGraphTower::GetRecord(int i) const {
  const int count = GetRecordCount();
  if (i < 0 || i >= count) return nullptr;
  return &m_arrRecord[static_cast<std::size_t>(count - 1 - i)];
}

// The slots below the right span hold no bars, hence the subtraction. The seed record counts as
// none, since it has no levels to show.
const CGraphTower::Record* CGraphTower::MouseRecord() const {
  if (!m_pXAxis) return nullptr;
  const Record* record = GetRecord(m_nMouseOverIdx - m_pXAxis->GetRightSpan());
  return record && record->kind != kOldest ? record : nullptr;
}

int CGraphTower::GetMinMax(double& minimum, double& maximum) {
  if (!m_pXAxis || m_pXAxis->GetShowStart() < 0 || m_pXAxis->GetShowEnd() < 0) return 0;
  return CGraphBase::GetMinMax(minimum, maximum);
}

void CGraphTower::DefaultDraw(CDC* dc) { Paint(dc, false); }
void CGraphTower::FocusedDraw(CDC* dc) { Paint(dc, true); }

void CGraphTower::Paint(CDC* dc, bool focused) {
  // Records that do not match the current series in number are not painted.
  if (!dc || !m_pXAxis || !m_pYAxis || GetRecordCount() != m_arrResult[0].GetSize()) return;
  const CArray<CFillColor, const CFillColor&>& fill = m_PropData.m_arrFillColor;
  CPen pens[2];
  CBrush brushes[2];
  if (fill.GetSize() < 2) {
    pens[0].CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
    pens[1].CreatePen(PS_SOLID, 2, RGB(0, 0, 255));
    brushes[0].CreateSolidBrush(RGB(255, 0, 0));
    brushes[1].CreateSolidBrush(RGB(0, 0, 255));
  } else {
    for (int i = 0; i < 2; ++i) {
      const COLORREF colour = focused ? DarkenColor(fill[i].m_clrColor) : static_cast<COLORREF>(fill[i].m_clrColor);
      pens[i].CreatePen(PS_SOLID, focused ? 2 : 1, colour);
      MakeBrush(brushes[i], fill[i].m_nFill != 0, colour);
    }
  }
  int first, last;
  if (!VisibleSlots(dc, first, last)) return;
  const CRect r = GetRect();
  const double f = m_pXAxis->GetFact(r.Width());
  const double yFact = m_pYAxis->GetFact(r.Height());
  const BarWidth bar(f);
  const int R = m_pXAxis->GetRightSpan();
  CKeepPenBrush keep(dc);
  // Blocks one pixel wide drawn with thin pens are painted a column at a time.
  CRect clip;
  // Fewer than two fill colours means pens two pixels wide, and focus does too; neither can be
  // merged into single pixel columns.
  const bool merge = fill.GetSize() >= 2 && !focused && dc->GetClipBox(&clip) != NULLREGION && !clip.IsRectEmpty();
  vantrel::CColumnRows column(keep, dc, clip);
  int columnX = INT_MIN;
  const vantrel::CValueRows<CYAxis> row(*m_pYAxis, r.bottom, yFact);
  // Both the painting and the search for hidden bars take their rows from here, so they agree to
  // the pixel. A flat block still gets one row.
  auto rows = [&](int left, int right, double from, double to) {
    CRect b = Normalised(left, row(from), right, row(to));
    if (b.top == b.bottom) b.bottom += 1;
    if (b.left == b.right) b.right += 1;
    return b;
  };
  auto block = [&](int side, int left, int right, double from, double to) {
    const CRect b = rows(left, right, from, to);
    if (merge && b.right - b.left == 1) {
      column.Add(b.left, b.top, b.bottom, &pens[side], &brushes[side]);
      return;
    }
    // Rows collected so far go out first, so that this rectangle lands over them.
    column.Flush();
    keep.Use(&pens[side], &brushes[side]);
    dc->Rectangle(&b);
  };
  // A bar's blocks, as (side, from, to); a turning bar's second block is painted over its first.
  auto blocks = [](const Record& record, auto&& fn) {
    switch (record.kind) {
      case kRise:
      case kRiseHold: fn(0, record.open, record.close); break;
      case kTurnDown:
        fn(0, record.open, record.turn);
        fn(1, record.turn, record.close);
        break;
      case kTurnUp:
        fn(0, record.close, record.turn);
        fn(1, record.turn, record.open);
        break;
      case kFall:
      case kFallHold: fn(1, record.open, record.close); break;
      default: break;
    }
  };
  auto paintBar = [&](int slot, int left, int right) {
    if (const Record* record = GetRecord(slot - R))
      blocks(*record, [&](int side, double from, double to) { block(side, left, right, from, to); });
  };
  first = std::max(first, R);
  last = std::min(last, R + GetRecordCount() - 1);
  if (!merge || bar.W != 1) {
    // Higher slots are older bars: going downwards paints newer bars over older ones.
    for (int slot = last; slot >= first; --slot) {
      int left, right;
      BodyEdges(bar, m_pXAxis->GetPos(r.right, f, slot), r, left, right);
      if (left != columnX) column.Flush();
      columnX = left;
      paintBar(slot, left, right);
    }
    column.Flush();
    return;
  }
  // Many bars to a pixel column: a column shows the newest bar over each of its rows, so its bars
  // are met from the newest, and runs of older bars whose blocks land on rows newer ones took
  // are passed over; the bars that may show are painted oldest first, as one by one.
  UpdateCover();
  struct Column {
    int x, from, to;
  };
  std::vector<Column> columns;
  vantrel::ForEachColumn(*m_pXAxis, r.right, f, first, last,
                         [&](int x, int from, int to) { columns.push_back(Column{x, from, to}); });
  auto valueRows = [&](const vantrel::CColumnCover::Span& s, int& top, int& below) { return row.Span(s, top, below); };
  // The cover counts records from the oldest.
  const int newest = GetRecordCount() - 1 + R;
  std::vector<int> shown;
  // A column's rows follow the value axis and the clip; with them as they were, most columns are
  // found from the last paint's.
  m_columns.Begin(m_cover, vantrel::ValueRowsKey(*m_pYAxis, r, yFact, clip));
  const vantrel::CColumnMemory::Runs nothingTaken;
  for (auto c = columns.rbegin(); c != columns.rend(); ++c) {
    int left, right;
    BodyEdges(bar, c->x, r, left, right);
    if (left != columnX) column.Flush();
    columnX = left;
    if (std::abs(right - left) > 1) {
      for (int slot = c->to; slot >= c->from; --slot) paintBar(slot, left, right);
      continue;
    }
    shown.clear();
    m_columns.Walk(
        m_cover, newest - c->from, newest - c->to, clip.top, clip.bottom, nothingTaken, valueRows,
        [&](int k, auto&& take) {
          blocks(m_arrRecord[static_cast<std::size_t>(k)], [&](int, double from, double to) {
            const CRect b = rows(left, right, from, to);
            take(b.top, b.bottom);
          });
        },
        [&](int k) { shown.push_back(newest - k); },
        [&](int first, int count) {
          // Prefetching is only a hint to the processor and has no effect on which bars are found.
          for (int k = first; k < first + count; ++k) __builtin_prefetch(&m_arrRecord[static_cast<std::size_t>(k)]);
        });
    // The bars were collected newest first, so the reverse order paints the newest last, on top.
    for (auto slot = shown.rbegin(); slot != shown.rend(); ++slot) paintBar(*slot, left, right);
  }
  column.Flush();
  m_columns.End(m_cover);
}

int CGraphTower::HitTest(CPoint pt) {
  if (CGraphBase::HitTest(pt)) return 1;
  if (!m_pXAxis || !m_pYAxis || !m_pDataSet || (m_pDataSet->m_arrDate.IsEmpty() && m_pDataSet->m_arrTime.IsEmpty()))
    return 0;
  if (!m_rcGraphFrame.PtInRect(pt)) return 0;
  const CRect r = GetRect();
  const int slot = m_pXAxis->GetIdx(r, pt.x);
  const int R = m_pXAxis->GetRightSpan();
  if (slot < R || slot > R + GetDataSize() - 1) return 0;
  const Record* record = GetRecord(slot - R);
  if (!record || IsNoData(record->open) || IsNoData(record->close)) return 0;
  const BarWidth bar(m_pXAxis->GetFact(r.Width()));
  const int left = m_pXAxis->GetPos(r, slot) - bar.W / 2;
  int top = m_pYAxis->GetPos(r, record->open), bottom = m_pYAxis->GetPos(r, record->close);
  if (top == bottom) top -= 1;
  CRect box = Normalised(left, top, left + bar.W, bottom);
  // A flat bar would be hard to hit: at row 50 it becomes 49 to 50 above, then 48 to 52 here, four
  // rows in all.
  if (box.Height() < 2) box.InflateRect(0, 1, 0, 2);
  return box.PtInRect(pt) ? 1 : 0;
}

CRect CGraphTower::GetToolTipChkRect() {
  const Record* record = m_pXAxis && m_pYAxis ? GetRecord(m_nMouseOverIdx - m_pXAxis->GetRightSpan()) : nullptr;
  if (!record) return CRect(0, 0, 0, 0);
  const CRect r = GetRect();
  const int x = m_pXAxis->GetPos(r, m_nMouseOverIdx);
  // At least two pixels to each side, however narrow the bars are: a bar pitch of 3 gives 3 / 2 =
  // 1, raised to 2.
  const int half = std::max(2, Cut(m_pXAxis->GetFact(r.Width())) / 2);
  CRect box = Normalised(x - half, m_pYAxis->GetPos(r, record->open), x + half, m_pYAxis->GetPos(r, record->close));
  box.InflateRect(1, 3, 1, 3);
  return box;
}

CString CGraphTower::GetRemarkString(int index) {
  const CString text = CGraphBase::GetRemarkString(index);
  const Record* record = MouseRecord();
  if (!record || !m_pYAxis) return text;
  // The first letter names the kind, not a level: a turn down reads "(C", then O, T and C with
  // their values on lines of their own.
  CString out = text + "(" + kLetters[record->kind] + "\nO:" + m_pYAxis->GetFormattedStr(record->open);
  if (record->kind == kTurnDown || record->kind == kTurnUp) out += "\nT:" + m_pYAxis->GetFormattedStr(record->turn);
  return out + "\nC:" + m_pYAxis->GetFormattedStr(record->close) + ")";
}

CString CGraphTower::GetToolTipText() {
  const CString text = CGraphBase::GetToolTipText();
  const Record* record = MouseRecord();
  if (!record || !m_pYAxis) return text;
  auto level = [&](char letter) {
    const double v = letter == 'O' ? record->open : letter == 'C' ? record->close : record->turn;
    return CString("\n") + letter + ":" + m_pYAxis->GetFormattedStr(v);
  };
  // The levels from the highest to the lowest.
  static const char* const kOrder[] = {"", "CO", "OC", "OTC", "CTO", "OC", "CO"};
  CString out = text + kLetters[record->kind];
  // The table's empty first entry stands for kOldest, which MouseRecord never returns, and keeps
  // the others in line with the kinds.
  for (const char* c = kOrder[record->kind]; *c; ++c) out += level(*c);
  return out;
}
