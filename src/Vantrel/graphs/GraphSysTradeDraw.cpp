// The system-trading graph on screen: its arrows, their selection by signal group, and the
// tooltip of the selected group.
#include <algorithm>

#include "ChartFunc.h"
#include "SubFrame.h"
#include "XAxis.h"
#include "YAxis.h"
#include "data/DataSet.h"
#include "graphs/GraphDrawKit.h"
#include "graphs/GraphSysTrade.h"
#include "platform/dc.h"
#include "platform/gdi.h"

namespace {

// The codes of one kind of arrow: its legend entry, its selection group and its direction.
struct Kind {
  int mask;
  int kind;
  int entry;
  int group;
  bool up;
};
// The groups 0 to 3 are also the condition lines in m_arrResult. Stops have legend entries 4 and 5
// but share the group of their side's exit, so they are selected together with it.
constexpr Kind kKindsOfCodes[] = {
    {CGraphSysTrade::SIG_BUY, CGraphSysTrade::kKindBuy, 0, 0, true},
    {CGraphSysTrade::SIG_BUYEXIT, CGraphSysTrade::kKindBuyExit, 1, 1, false},
    {0xF0, CGraphSysTrade::kKindLongStop, 4, 1, false},
    {CGraphSysTrade::SIG_SELL, CGraphSysTrade::kKindSell, 2, 2, false},
    {CGraphSysTrade::SIG_SELLEXIT, CGraphSysTrade::kKindSellExit, 3, 3, true},
    {0xF00, CGraphSysTrade::kKindShortStop, 5, 3, true},
};

// The first matching row wins: code 64 lies in 0xF0 and gives the long stop. Code 0 gives null.
const Kind* KindOf(int code) {
  for (const Kind& kind : kKindsOfCodes)
    if (code & kind.mask) return &kind;
  return nullptr;
}

}  // namespace

template <typename Visit>
void CGraphSysTrade::ForEachSignal(int first, int last, Visit visit) {
  if (!m_pXAxis) return;
  // Slots count from the right edge and the first R hold no bar: with R = 3, slot 5 shows bar 2.
  const int R = m_pXAxis->GetRightSpan();
  const int n = static_cast<int>(std::min(m_arrBuySig.GetSize(), m_arrSellSig.GetSize()));
  for (int slot = first; slot <= last; ++slot) {
    const int bar = slot - R;
    if (bar < 0) continue;
    // Bars rise with the slots, so nothing after this one can be inside the arrays.
    if (bar >= n) break;
    if (IsNoData(m_arrBuySig[bar]) || IsNoData(m_arrSellSig[bar])) continue;
    const int buy = SignalCode(m_arrBuySig[bar]), sell = SignalCode(m_arrSellSig[bar]);
    if (buy || sell) visit(slot, bar, buy, sell);
  }
}

// The rectangle reaches 2 to each side of the bar's centre, which is why callers get the centre
// back as left + 2. The X axis and data set must have been checked before.
CRect CGraphSysTrade::BarRect(int slot, int bar) {
  const int x = m_pXAxis->GetPos(GetRect(), slot);
  return CRect(x - 2, PriceRow(m_pDataSet->m_arrHigh, bar), x + 2, PriceRow(m_pDataSet->m_arrLow, bar));
}

// ---- drawing ----

void CGraphSysTrade::DefaultDraw(CDC* dc) {
  if (m_pDataSet && LineCount() > 0) DrawLines(dc, 0, FALSE);
}

void CGraphSysTrade::FocusedDraw(CDC* dc) {
  if (m_pDataSet && LineCount() > 0) DrawLines(dc, 0, TRUE);
}

COLORREF CGraphSysTrade::KindColor(int kind, BOOL focused) {
  static const COLORREF kFixed[kKinds] = {RGB(255, 0, 0),   RGB(100, 100, 255), RGB(0, 0, 255),
                                          RGB(255, 100, 100), RGB(220, 220, 0),   RGB(0, 220, 220)};
  // Repeats the groups of kKindsOfCodes by kind number; the two tables must change together.
  static const int kGroupOfKind[kKinds] = {0, 1, 2, 3, 1, 3};
  // With three lines or fewer, the fixed colours are used for every kind and the selection does
  // not darken them.
  if (LineCount() <= 3) return kFixed[kind];
  // Without lines 4 and 5 the stop exits keep their fixed colours.
  const COLORREF colour =
      kind < LineCount() ? static_cast<COLORREF>(m_PropData.m_arrSubGraph[kind].m_clrColor1) : kFixed[kind];
  return focused && kGroupOfKind[kind] == m_nSelSig ? DarkenColor(colour) : colour;
}

void CGraphSysTrade::CreatePens(CPen* pens, BOOL focused) {
  for (int k = 0; k < kKinds; ++k) pens[k].CreatePen(PS_SOLID, 1, KindColor(k, focused));
}

void CGraphSysTrade::CreateBrushes(CBrush* brushes, BOOL focused) {
  for (int k = 0; k < kKinds; ++k) brushes[k].CreateSolidBrush(KindColor(k, focused));
}

void CGraphSysTrade::DrawLines(CDC* dc, int, BOOL focused) {
  int first, last;
  if (!dc || !m_pXAxis || !m_pYAxis || !m_pDataSet || !VisibleSlots(dc, first, last)) return;
  CPen pens[kKinds];
  CBrush brushes[kKinds];
  CreatePens(pens, focused);
  CreateBrushes(brushes, focused);
  // CKeepPenBrush is declared after the pens and brushes, so its destructor runs while they still
  // exist. GDI objects must not be deleted while selected into a device context.
  CPen shadow(PS_SOLID, 1, InvertColor(PaneBack()));
  vantrel::CKeepPenBrush keep(dc);
  ForEachSignal(first, last, [&](int slot, int bar, int buy, int sell) {
    const CRect r = BarRect(slot, bar);
    funcDrawArrow(dc, buy | sell, r.left + 2, r, pens, brushes, &shadow, focused);
  });
}

void CGraphSysTrade::funcDrawArrow(CDC* dc, int codes, int x, const CRect& bar, CPen* pens, CBrush* brushes,
                                   CPen* shadow, BOOL focused) {
  const int s = focused ? 5 : 4;
  // Both sides' codes arrive joined, so one bar can get several arrows, one for each matching
  // kind.
  for (const Kind& kind : kKindsOfCodes) {
    if (!(codes & kind.mask)) continue;
    dc->SelectObject(&pens[kind.kind]);
    dc->SelectObject(&brushes[kind.kind]);
    DrawArrow(dc, x, bar, shadow, s, kind.up);
  }
}

void CGraphSysTrade::DrawArrow(CDC* dc, int x, const CRect& bar, CPen* shadow, int s, bool up) {
  // The tip is 10 rows from the bar whatever the size: with a bottom of 200 it is 210, and 206 is
  // passed on for s = 4, 205 for s = 5.
  const int tip = up ? bar.bottom + 10 : bar.top - 10;
  CGraphSignalBase::DrawArrow(dc, x, up ? tip - s : tip + s, s, up, shadow);
}

// ---- selection ----

int CGraphSysTrade::HitTest(CPoint pt) {
  // Taken before the base test, because the boxes below depend on the group selected before this
  // call.
  const int remembered = m_nSelSig;
  // A hit found by the base selects by legend entry. Entries 4 and 5, the stops, are mapped to the
  // exit groups 1 and 3.
  if (CGraphBase::HitTest(pt)) {
    const int lines = LineCount();
    const int entry = m_nSelRemark;
    if (m_arrRemarkItem.GetSize() != lines) m_nSelSig = lines;
    else if (entry == 4 && lines >= 5) m_nSelSig = 1;
    else if (entry == 5 && lines >= 6) m_nSelSig = 3;
    else m_nSelSig = entry;
    return TRUE;
  }
  if (!m_pXAxis || !m_pYAxis || !m_pDataSet) return FALSE;
  int hit = 0;
  ForEachSignal(m_pXAxis->GetShowStart(), m_pXAxis->GetShowEnd(), [&](int slot, int bar, int buy, int sell) {
    // ForEachSignal cannot be stopped early, so the remaining signals are skipped here and the
    // first hit stands.
    if (hit) return;
    const CRect r = BarRect(slot, bar);
    const int x = r.left + 2;
    for (const int code : {buy, sell}) {
      const Kind* kind = KindOf(code);
      if (!kind) continue;
      // The right and bottom edges are outside: for x = 100 and a bottom of 200, an up arrow takes
      // 96 to 104 across and 210 to 218 down.
      CRect box = kind->up ? CRect(x - 4, r.bottom + 10, x + 5, r.bottom + 19) : CRect(x - 4, r.top - 18, x + 5, r.top - 9);
      // The group already selected is easier to hit, by 2 on each side, as its arrows are drawn
      // larger.
      if (remembered == kind->group) box.InflateRect(2, 2);
      if (box.PtInRect(pt)) {
        hit = code;
        return;
      }
    }
  });
  if (!hit) return FALSE;
  SelectSig(hit);
  return TRUE;
}

// Sets legend entry and group together so they agree. A code of no known kind leaves the selection
// alone.
void CGraphSysTrade::SelectSig(int code) {
  if (const Kind* kind = KindOf(code)) {
    m_nSelRemark = kind->entry;
    m_nSelSig = kind->group;
  }
}

int CGraphSysTrade::OnMouseMove(UINT flags, const CPoint& pt) {
  // Hit tests change the selection, so it is saved and put back: moving the mouse must not select
  // another group.
  const int group = m_nSelSig, entry = m_nSelRemark;
  const int taken = CGraphBase::OnMouseMove(flags, pt);
  m_nSelSig = group;
  m_nSelRemark = entry;
  return taken;
}

// The name of the selected group's signal on the bar under the mouse, with the bar's label.
CString CGraphSysTrade::GetToolTipText() {
  if (m_nSelSig < 0 || m_nSelSig > 3 || !m_pXAxis) return CString();
  // The mouse index is a slot, so the right span comes off to get the bar. GetData below takes the
  // slot itself.
  const int bar = m_nMouseOverIdx - m_pXAxis->GetRightSpan();
  const CSeries& condition = m_arrResult[m_nSelSig];
  if (bar < 0 || bar >= condition.GetSize()) return CString();
  if (IsNoData(condition[bar])) return m_PropData.m_strName;
  const CSeries& codes = m_nSelSig < 2 ? m_arrBuySig : m_arrSellSig;
  const int code = bar < codes.GetSize() ? SignalCode(codes[bar]) : 0;
  const Kind* kind = KindOf(code);
  // The text appears only if the bar's code belongs to the selected group. With group 1 selected,
  // code 64 gives "Profit target(Buy)", while a buy entry on that bar gives nothing.
  if (!kind || kind->group != m_nSelSig) return CString();
  return GetSigTypeName(code) + "\n[" + m_pXAxis->GetData(m_nMouseOverIdx) + "]";
}
