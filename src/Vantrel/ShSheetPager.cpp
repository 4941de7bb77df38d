/*
 * Runs the strip of sheet tabs at the bottom of a chart, with an arrow square at each end. Three
 * positions are kept apart: m_nCurrent is the selected tab, m_nVisibleStart the first sheet shown
 * in the chart, and m_nFirstShown the first tab drawn. Clicks, arrows and SelectSheet all go
 * through SelectTab, which updates these and then tells the chart. CalcRect derives the rectangles
 * that drawing and hit testing read, so it has to run after the pager's rectangle or its tabs
 * change.
 */
#include "ShSheetPager.h"

#include <algorithm>

#include "ChartFunc.h"
#include "ChartMath.h"
#include "ContextMenu.h"
#include "Quillon/Log.h"
#include "ShChart.h"
#include "Sheet.h"
#include "data/FormInterface.h"
#include "platform/dc.h"
#include "platform/gdi.h"

using vantrel::ToInt;

CShSheetPager::CShSheetPager() {
  SetName("SHEETPAGER");
  InitProperty();
}

// The pager owns its tab objects: AppendSheet and Create allocate them, RemoveTab and this loop
// free them.
CShSheetPager::~CShSheetPager() {
  for (INT_PTR i = 0; i < m_arrTab.GetSize(); ++i) delete m_arrTab[i];
}

void CShSheetPager::InitProperty() {
  AppendProperty(PROP_INT, "TABSIZE", &CShSheetPager::GetPropTabSize, &CShSheetPager::SetPropTabSize);
  AppendProperty(PROP_INT, "TABCOUNT", &CShSheetPager::GetPropTabCount, &CShSheetPager::SetPropTabCount);
  AppendProperty(PROP_INT, "VISIBLESTART", &CShSheetPager::GetPropVisibleStart, &CShSheetPager::SetPropVisibleStart);
  AppendProperty(PROP_INT, "VISIBLECNT", &CShSheetPager::GetPropVisibleCnt, &CShSheetPager::SetPropVisibleCnt);
}

CString CShSheetPager::GetPropTabSize() { return CString::Formatted("%d", m_nTabSize); }
void CShSheetPager::SetPropTabSize(const CString& text) { m_nTabSize = std::clamp(ToInt(text), 0, 10000); }
CString CShSheetPager::GetPropTabCount() { return CString::Formatted("%d", m_nTabCount); }
void CShSheetPager::SetPropTabCount(const CString& text) { m_nTabCount = std::clamp(ToInt(text), 0, 1000); }
CString CShSheetPager::GetPropVisibleStart() { return CString::Formatted("%d", m_nVisibleStart); }
// Only the lower bound is enforced here; UpdateVisibleSheet fits the start to the number of tabs.
void CShSheetPager::SetPropVisibleStart(const CString& text) { m_nVisibleStart = std::max(ToInt(text), 0); }
CString CShSheetPager::GetPropVisibleCnt() { return CString::Formatted("%d", m_nVisibleCnt); }

void CShSheetPager::SetPropVisibleCnt(const CString& text) {
  // Layouts show one to four sheets; anything else would leave sheets without a place.
  const int count = ToInt(text);
  m_nVisibleCnt = std::clamp(count, 1, 4);
  if (count != m_nVisibleCnt) ORVEX_LOG(CLog::Warning, "Chart pager: VISIBLECNT %d taken as %d", count, m_nVisibleCnt);
}

// Makes one tab for each sheet the chart already has and marks the first as selected. A null chart
// gives no tabs, and the result is 1 either way.
int CShSheetPager::Create(CShChart* chart) {
  m_pChart = chart;
  const int sheets = chart ? chart->GetSheetCnt() : 0;
  for (int i = 0; i < sheets; ++i) m_arrTab.Add(new CShSheetTab);
  if (!m_arrTab.IsEmpty()) m_arrTab[0]->m_bSelected = 1;
  return 1;
}

CSheet* CShSheetPager::GetCurrentSheet() const {
  return m_nCurrent >= 0 && m_nCurrent < GetTabCount() ? m_arrTab[m_nCurrent]->m_pSheet : nullptr;
}

int CShSheetPager::FindTab(CSheet* sheet) const {
  for (int i = 0; i < GetTabCount(); ++i)
    if (m_arrTab[i]->m_pSheet == sheet) return i;
  return -1;
}

// Puts the new tab right after the given sheet's tab, or at the end when that sheet is null,
// unknown or last. With the current tab at 2 and an insertion after tab 0, the new tab takes index
// 1 and m_nCurrent moves to 3. The new tab is not selected here.
CShSheetTab* CShSheetPager::AppendSheet(CSheet* sheet, CSheet* after) {
  auto* tab = new CShSheetTab(sheet);
  const int at = after ? FindTab(after) : -1;
  if (at >= 0 && at < GetTabCount() - 1) {
    m_arrTab.InsertAt(at + 1, tab);
    // The current tab stays the same sheet's.
    if (at + 1 <= m_nCurrent && GetTabCount() > 1) ++m_nCurrent;
  } else {
    m_arrTab.Add(tab);
  }
  CalcRect();
  return tab;
}

void CShSheetPager::DeleteSheet(CSheet* sheet) {
  RemoveTab(FindTab(sheet));
  // This matters once the last tab has gone, because ShowCurrentTab then returns before it can
  // correct the scroll position: max(0 - 1, 0) gives 0.
  if (m_nFirstShown >= GetTabCount()) m_nFirstShown = std::max(GetTabCount() - 1, 0);
}

void CShSheetPager::RemoveTab(int index) {
  if (index < 0 || index >= GetTabCount()) return;
  // When the window of visible sheets ends at the last tab, it steps back so that it stays full.
  // With 5 tabs, start 3 and 2 places, the start becomes 2 and the window covers the last two of
  // the 4 tabs left. The test needs the old count, so it comes before the removal.
  if (GetTabCount() == m_nVisibleStart + m_nVisibleCnt && m_nVisibleStart > 0) --m_nVisibleStart;
  delete m_arrTab[index];
  m_arrTab.RemoveAt(index);
  // The current tab stays the same sheet's, or its neighbour's when it was the one removed.
  if (index < m_nCurrent || m_nCurrent >= GetTabCount()) m_nCurrent = std::max(m_nCurrent - 1, 0);
  // The marks are rebuilt from m_nCurrent, since a neighbour may have taken over the removed tab's
  // index. The chart is not told of the new current sheet here; that happens in SelectTab.
  for (int i = 0; i < GetTabCount(); ++i) m_arrTab[i]->m_bSelected = i == m_nCurrent;
  CalcRect();
}

// Returns 0 when the sheet has a tab and the number of tabs when it has none.
int CShSheetPager::SelectSheet(CSheet* sheet) {
  const int index = FindTab(sheet);
  if (index < 0) return GetTabCount();
  SelectTab(index);
  return 0;
}

void CShSheetPager::SelectTab(int index) {
  // The index has to be valid both for the chart's sheets and for the tab list; otherwise nothing
  // changes.
  if (index < 0 || !m_pChart || index >= m_pChart->GetSheetCnt() || index >= GetTabCount()) return;
  for (int i = 0; i < GetTabCount(); ++i) m_arrTab[i]->m_bSelected = 0;
  m_arrTab[index]->m_bSelected = 1;
  // Set before the three updates below, which all read it. The chart is told last, when the marks,
  // the visible sheets and the scroll position already agree.
  m_nCurrent = index;
  UpdateVisibleSheet();
  UpdateArrows();
  ShowCurrentTab();
  if (CSheet* sheet = m_arrTab[index]->m_pSheet) m_pChart->SelectSheet(sheet);
}

void CShSheetPager::UpdateVisibleSheet() {
  // Saved before the window moves, because the GetPrev... methods report the sheets from this
  // start.
  m_nPrevVisibleStart = m_nVisibleStart;
  const int count = GetTabCount();
  for (int i = 0; i < count; ++i)
    if (m_arrTab[i]->m_pSheet) m_arrTab[i]->m_pSheet->SetVisible(0);
  // The window moves only as far as needed to include the current tab. With 6 tabs, 2 places,
  // start 0 and current 3, the start becomes 3 - 2 + 1 = 2, which shows tabs 2 and 3.
  int start = m_nVisibleStart;
  if (m_nCurrent < start) start = m_nCurrent;
  if (m_nCurrent >= start + m_nVisibleCnt) start = m_nCurrent - m_nVisibleCnt + 1;
  // Pulls the window back so that no place at its end stays empty: 5 tabs, 3 places and start 4
  // give start 2. With fewer tabs than places this is skipped.
  if (start + m_nVisibleCnt > count && count >= m_nVisibleCnt) start = count - m_nVisibleCnt;
  start = std::max(start, 0);
  for (int i = start; i < start + m_nVisibleCnt && i < count; ++i)
    if (m_arrTab[i]->m_pSheet) m_arrTab[i]->m_pSheet->SetVisible(1);
  // The new start is handed on under the property name registered in InitProperty, not assigned to
  // m_nVisibleStart directly.
  SetPropA("VISIBLESTART", start);
}

void CShSheetPager::UpdateArrows() {
  m_bPrevEnabled = m_nCurrent > 0;
  m_bNextEnabled = m_nCurrent < GetTabCount() - 1;
}

namespace {

// Calls f for the window's indexes that lie within the tab list: start 3 and cnt 4 with 5 tabs
// visit 3 and 4. The end counts from the start as given, so a negative start shortens the window
// instead of shifting it.
template <class F>
void ForWindow(int start, int cnt, int count, F f) {
  for (int i = std::max(start, 0); i < start + cnt && i < count; ++i) f(i);
}

}  // namespace

void CShSheetPager::GetVisibleSheetIdx(CArray<int, int>& out) {
  ForWindow(m_nVisibleStart, m_nVisibleCnt, GetTabCount(), [&](int i) {
    if (CSheet* sheet = m_arrTab[i]->m_pSheet) out.Add(sheet->GetIdx());
  });
}

// Combines the previous start with the present tab list and VISIBLECNT, so the answer describes
// the old window only as long as neither has changed since.
void CShSheetPager::GetPrevVisibleSheetIdx(CArray<int, int>& out) {
  ForWindow(m_nPrevVisibleStart, m_nVisibleCnt, GetTabCount(), [&](int i) {
    if (CSheet* sheet = m_arrTab[i]->m_pSheet) out.Add(sheet->GetIdx());
  });
}

// Visits the same tabs in the same order as GetPrevVisibleSheetIdx and skips the same ones, so
// equal positions in the arrays belong to the same sheet.
void CShSheetPager::GetPrevVisibleOrgRect(CArray<CRect, CRect&>& out) {
  ForWindow(m_nPrevVisibleStart, m_nVisibleCnt, GetTabCount(), [&](int i) {
    if (CSheet* sheet = m_arrTab[i]->m_pSheet) {
      // A named copy is needed because the array's Add takes a non-const reference.
      CRect r = sheet->GetOrgRect();
      out.Add(r);
    }
  });
}

void CShSheetPager::GetPrevVisibleRect(CArray<CRect, CRect&>& out) {
  ForWindow(m_nPrevVisibleStart, m_nVisibleCnt, GetTabCount(), [&](int i) {
    if (CSheet* sheet = m_arrTab[i]->m_pSheet) {
      CRect r = sheet->GetRect();
      out.Add(r);
    }
  });
}

// ---- geometry ----

void CShSheetPager::SetRect(CRect rect) { m_rcPager = rect; }

CRect CShSheetPager::GetRect() { return m_rcPager; }

int CShSheetPager::HitTest(CPoint pt) { return m_rcPager.PtInRect(pt) ? 1 : 0; }

void CShSheetPager::OnSize(int, int cy) {
  // With arrow squares 20 wide, this width lets TABCOUNT tabs fit exactly. Five tabs of 80 give
  // 439, so the strip runs from 20 to 419; the first tab starts at 19 and the fifth ends at 419.
  const long long width = static_cast<long long>(m_nTabCount) * m_nTabSize + 39;
  m_nWidth = static_cast<int>(std::min<long long>(width, 1 << 20));
  m_rcPager = CRect(0, cy - 20, m_nWidth, cy);
  CalcRect();
}

// Splits the pager into two arrow squares, as wide as the pager is high, and the tab strip between
// them. SetRect only stores the rectangle, so this has to follow it.
void CShSheetPager::CalcRect() {
  const CRect& r = m_rcPager;
  const int h = r.Height();
  m_rcPrev = CRect(r.left, r.top, r.left + h, r.top + h);
  m_rcNext = CRect(r.right - h, r.top, r.right, r.top + h);
  m_rcTabs = CRect(r.left + h, r.top, r.right - h, r.bottom);
  UpdateArrows();
  ShowCurrentTab();
}

int CShSheetPager::ShownTabCount() const {
  // Before the strip has a size, or with no tab size, TABCOUNT stands in for the measured number.
  if (m_rcTabs.IsRectEmpty() || m_nTabSize <= 0) return std::max(m_nTabCount, 1);
  // The extra pixel is the one by which the first tab starts left of the strip: (399 + 1) / 80
  // gives 5, where 399 / 80 would give 4.
  return std::max((m_rcTabs.Width() + 1) / m_nTabSize, 1);
}

void CShSheetPager::ShowCurrentTab() {
  // The strip scrolls so that the tab of the sheet shown is one of the tabs drawn, whichever way
  // the sheet was chosen (a tab, a script, a reload, a sheet added with an indicator).
  if (m_nCurrent < 0 || m_nCurrent >= GetTabCount()) return;
  const int shown = ShownTabCount();
  if (m_nCurrent < m_nFirstShown) m_nFirstShown = m_nCurrent;
  // Scrolls just far enough to make the current tab the last one drawn: current 7 with 5 tabs
  // shown gives first 3.
  if (m_nCurrent >= m_nFirstShown + shown) m_nFirstShown = m_nCurrent - shown + 1;
}

// An empty rectangle means that the tab is not drawn: its index is invalid, it is scrolled off to
// the left, or it does not fit whole before the next arrow. Draw and TabAt both rely on this.
CRect CShSheetPager::TabRect(int index) {
  if (index < 0 || index >= GetTabCount() || index < m_nFirstShown) return CRect();
  CRect r(0, 0, m_nTabSize, m_rcPager.Height());
  r.OffsetRect(m_rcTabs.left - 1 + (index - m_nFirstShown) * m_nTabSize, m_rcPager.top);
  return r.right > m_rcTabs.right ? CRect() : r;
}

int CShSheetPager::TabAt(CPoint pt) {
  if (!HitTest(pt)) return -1;
  for (int i = m_nFirstShown; i < GetTabCount(); ++i) {
    const CRect r = TabRect(i);
    // Later tabs lie further right, so none of them can fit either.
    if (r.IsRectEmpty()) break;
    if (r.PtInRect(pt)) return i;
  }
  return -1;
}

// ---- drawing ----

CString CShSheetPager::TabLabel(CSheet* sheet) {
  if (!sheet) return "...";
  CString label = sheet->GetPropName();
  // A sheet without a name is labelled with the code of its first form; "..." is the last resort.
  if (label.IsEmpty() && sheet->GetFormInterfaceCnt() > 0) label = sheet->GetFormInterface(0)->GetCode();
  return label.IsEmpty() ? CString("...") : label;
}

// The caller has to make sure that TabRect is not empty for this index, as Draw does. The outlines
// use the pen that Draw selected.
void CShSheetPager::DrawTab(CDC* dc, int index) {
  const CRect r = TabRect(index);
  const CShSheetTab* tab = m_arrTab[index];
  const COLORREF fill = tab->m_bSelected ? RGB(255, 255, 255) : RGB(200, 200, 200);
  CBrush brush(fill);
  CBrush* oldBrush = dc->SelectObject(&brush);
  dc->RoundRect(r.left, r.top, r.right, r.bottom, 10, 10);
  // Square in the upper half: the tab is rounded at the bottom only.
  const int middle = r.top + r.Height() / 2;
  dc->Rectangle(r.left, r.top, r.right, middle);
  // The old brush goes back before the local one is destroyed, as GDI objects must not be deleted
  // while selected.
  dc->SelectObject(oldBrush);
  // The square's lower edge is no line across the label.
  dc->FillSolidRect(r.left + 1, r.top + 1, r.Width() - 2, middle - r.top - 1, fill);
  if (tab->m_bSelected) {
    const COLORREF stripes[3] = {RGB(235, 235, 235), RGB(220, 220, 220), RGB(205, 205, 205)};
    for (int k = 0; k < 3; ++k) dc->FillSolidRect(r.left + 2, middle + 1 + k, r.Width() - 4, 1, stripes[k]);
  }
  // A label wider than its tab ends in "..." and never reaches the next tab or the arrows.
  CRect text(r.left + 3, r.top, r.right - 3, r.bottom);
  // The saved state undoes the clipping below; without the restore, the following tabs would be
  // clipped to this label.
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(&text);
  dc->DrawText(TabLabel(tab->m_pSheet), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  dc->RestoreDC(saved);
}

// The box marks an enabled arrow, while the arrow head is drawn in both states.
void CShSheetPager::DrawArrow(CDC* dc, const CRect& r, bool enabled, bool next) {
  CRect box(r.left + 1, r.top + 1, r.right - 2, r.bottom - 1);
  if (enabled) {
    CBrush brush(RGB(220, 220, 220));
    CBrush* oldBrush = dc->SelectObject(&brush);
    DrawRoundBox(dc, box, RGB(128, 128, 128));
    dc->SelectObject(oldBrush);
    DrawLowerShade(dc, box, RGB(240, 240, 240), RGB(230, 230, 230), RGB(220, 220, 220));
  }
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  const int dx = next ? 2 : -2;
  dc->MoveTo(cx - dx, cy - 4);
  dc->LineTo(cx + dx, cy);
  // LineTo leaves out its end pixel, so the line aims one step further. For next, the head starts
  // at (cx - 2, cy - 4) and its last drawn pixel is about (cx - 2, cy + 4).
  dc->LineTo(cx - dx - (next ? 1 : -1), cy + 5);
}

void CShSheetPager::Draw(CDC* dc) {
  if (!dc || m_rcPager.IsRectEmpty()) return;
  const CRect r = m_rcPager;
  CPen black(PS_SOLID, 1, RGB(0, 0, 0));
  CBrush grey(RGB(200, 200, 200));
  CPen* oldPen = dc->SelectObject(&black);
  CBrush* oldBrush = dc->SelectObject(&grey);
  dc->Rectangle(r.left, r.top, r.right, r.bottom - 1);
  dc->FillSolidRect(r.left + 1, r.top + 1, r.Width() - 2, 2, RGB(175, 175, 175));
  const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
  for (int i = m_nFirstShown; i < GetTabCount(); ++i) {
    const CRect tab = TabRect(i);
    if (tab.IsRectEmpty() || tab.right > r.right) break;
    DrawTab(dc, i);
  }
  // The arrow squares are painted after the tabs because the first tab reaches one pixel into the
  // previous arrow's square.
  dc->FillSolidRect(&m_rcPrev, RGB(255, 255, 255));
  dc->FillSolidRect(&m_rcNext, RGB(255, 255, 255));
  DrawArrow(dc, m_rcPrev, m_bPrevEnabled != 0, false);
  DrawArrow(dc, m_rcNext, m_bNextEnabled != 0, true);
  dc->FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, RGB(128, 128, 128));
  dc->SetTextColor(oldText);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

// ---- input and context menu ----

int CShSheetPager::OnLButtonDown(UINT, const CPoint& pt) {
  m_bPressed = 0;
  if (!HitTest(pt)) return 0;
  // From here on the press counts as handled and returns 1, even when it changes no tab.
  m_bPressed = 1;
  if (m_rcPrev.PtInRect(pt)) {
    m_nPressedPart = 1;
    if (m_nCurrent > 0) SelectTab(m_nCurrent - 1);
  } else if (m_rcNext.PtInRect(pt)) {
    m_nPressedPart = 2;
    if (m_nCurrent < GetTabCount() - 1) SelectTab(m_nCurrent + 1);
  } else {
    m_nPressedPart = 3;
  }
  const int tab = TabAt(pt);
  if (tab >= 0) SelectTab(tab);
  else UpdateArrows();
  if (m_pChart) m_pChart->Invalidate();
  return 1;
}

int CShSheetPager::OnLButtonUp(UINT, const CPoint&) {
  m_nPressedPart = 0;
  return 0;
}

int CShSheetPager::OnLButtonDblClk(UINT flags, const CPoint& pt) { return OnLButtonDown(flags, pt); }
// A right press selects the tab under the pointer first, which makes it the sheet that the menu's
// delete command acts on.
int CShSheetPager::OnRButtonDown(UINT flags, const CPoint& pt) { return OnLButtonDown(flags, pt); }
int CShSheetPager::OnRButtonUp(UINT flags, const CPoint& pt) { return OnLButtonUp(flags, pt); }
int CShSheetPager::OnMouseMove(UINT, const CPoint&) { return 0; }

int CShSheetPager::MakeupRMenu(CContextMenu* menu, CPoint& pt, int) {
  if (!menu || TabAt(pt) < 0) return 0;
  // Deleting is offered only while the chart has more sheets than places, so the window can still
  // be filled afterwards: 3 sheets in 2 places qualify, 2 sheets do not.
  if (m_pChart && m_nVisibleCnt < m_pChart->GetSheetCnt() && GetTabCount() > 1)
    menu->AddRMenu("Delete Sheet", 1001, CContextMenu::kBoth, m_pChart, &CShChart::OnContextCommand);
  return 1;
}

int CShSheetPager::ExecuteRMenu(int command, CPoint& pt) {
  if (!m_pChart) return 0;
  if (command == 1001) {
    // The point (-1, -1) is accepted as well as points on the pager, since the command acts on the
    // current sheet and not on the one at pt.
    if (!HitTest(pt) && pt != CPoint(-1, -1)) return 0;
    CSheet* sheet = GetCurrentSheet();
    if (sheet && m_pChart->DeleteSheet(sheet)) {
      m_pChart->CalcRect();
      m_pChart->Invalidate();
    }
    return 1;
  }
  if (command == 1002 && HitTest(pt)) {
    const int tab = TabAt(pt);
    CSheet* sheet = tab >= 0 ? m_arrTab[tab]->m_pSheet : nullptr;
    // Off the tabs, the dialog gets the pager itself. The cast gives both branches of the
    // conditional a common type.
    m_pChart->ModalChartSetDlg(sheet ? static_cast<CPropertyObject*>(sheet) : this);
    return 1;
  }
  return 0;
}
