// The chart's sheet list: finding, appending, deleting and selecting sheets, the building blocks
// the chart dialogs use (empty sheets, panes, axes, scroll bars), and the one-, two- and
// four-sheet layouts. The list, the chart's bag (file order) and the pager's tabs stay in step.
#include "ChartMath.h"
#include "ShChart.h"
#include "ShSheetPager.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XAxisCandleVolume.h"
#include "XAxisPointAndFigure.h"
#include "XAxisReverseCurve.h"
#include "XAxisScrollBarEx.h"
#include "XAxisThreeLineBreak.h"

// Any index outside the list gives null, which is why the point lookup can pass on the -1 of
// GetSheetIdx for a miss.
CSheet* CShChart::GetSheet(int index) {
  return index >= 0 && index < GetSheetCnt() ? static_cast<CSheet*>(m_arrSheet[index]) : nullptr;
}

CSheet* CShChart::GetSheet() { return m_pPager ? m_pPager->GetCurrentSheet() : nullptr; }

CSheet* CShChart::GetSheet(CPoint pt) { return GetSheet(GetSheetIdx(pt)); }

// Hidden sheets are skipped even where they would hit the point, and the first match in list order
// wins.
int CShChart::GetSheetIdx(CPoint pt) {
  for (int i = 0; i < GetSheetCnt(); ++i)
    if (m_arrSheet[i]->IsVisible() && m_arrSheet[i]->HitTest(pt)) return i;
  return -1;
}

// Compares pointers only, so null or a sheet outside the list gives -1. AppendSheet and
// DeleteSheet rely on that.
int CShChart::GetSheetIdx(CSheet* sheet) {
  for (int i = 0; i < GetSheetCnt(); ++i)
    if (m_arrSheet[i] == sheet) return i;
  return -1;
}

// The new sheet is in neither the list, the bag nor the pager until the caller passes it to
// AppendSheet.
CSheet* CShChart::NewSheet() {
  auto* sheet = new CSheet;
  sheet->Create("", this, GetSheetArea(), 1);
  return sheet;
}

CSheet* CShChart::SheetOfBag(CPropertyObject* sheetBag) { return dynamic_cast<CSheet*>(sheetBag); }

void CShChart::AppendSheet(CSheet* sheet, CSheet* after) {
  if (!sheet) return;
  // In a list A, B, C, a sheet after A (at = 0) is inserted at 1. After C, after null or after an
  // unknown sheet it goes to the end, and the pager gets null as its neighbour to match.
  const int at = GetSheetIdx(after);
  if (at >= 0 && at < GetSheetCnt() - 1) {
    m_arrSheet.InsertAt(at + 1, sheet);
    if (m_pPager) m_pPager->AppendSheet(sheet, after);
  } else {
    m_arrSheet.Add(sheet);
    if (m_pPager) m_pPager->AppendSheet(sheet, nullptr);
  }
  // The bag numbers its entries on its own, so the neighbour is looked up there again instead of
  // reusing the list index.
  const int bagPos = after ? FindPos(after) : -1;
  if (bagPos > 0) InsertProperty(bagPos + 1, sheet, 1);
  else AppendProperty(sheet, 1);
}

CSheet* CShChart::AppendEmptySheet() {
  CSheet* sheet = NewSheet();
  AppendSheet(sheet, nullptr);
  return sheet;
}

CSheet* CShChart::AppendEmptySheetNext(CSheet* after) {
  CSheet* sheet = NewSheet();
  AppendSheet(sheet, after);
  return sheet;
}

// Builds a usable sheet with one pane and a scroll bar. With a model, the new sheet follows it and
// takes its properties and rectangles; with null it goes last and fills the sheet area.
CSheet* CShChart::AppendEmptySheetSet(CSheet* model) {
  CSheet* sheet = nullptr;
  CRect rect, org;
  if (model) {
    sheet = AppendEmptySheetNext(model);
    sheet->CopyProperty(model);
    sheet->CopyInterfaceValue(0, 0, model);
    rect = model->GetRect();
    org = model->GetOrgRect();
  } else {
    sheet = AppendEmptySheet();
    rect = org = GetSheetArea();
  }
  sheet->SetRect(rect);
  sheet->SetOrgRect(org.left, org.top, org.right, org.bottom);
  if (CSubFrame* frame = AppendEmptyFrame(sheet)) {
    frame->SetRect(rect);
    frame->SetOrgRect(org.left, org.top, org.right, org.bottom);
    if (model && model->GetFrameCnt() > 0) frame->CopyProperty(model->GetFrame(0));
    // Axis visibility and border are set after the copy from the model's first pane, so they
    // override whatever that pane had.
    frame->SetAxisVisiblity(CRect(1, 0, 1, 1));
    frame->SetPropDrawGraphBorder("1,1,1,1");
  }
  sheet->AppendEmptyScrollBar();
  return sheet;
}

CSubFrame* CShChart::AppendEmptyFrame(CPropertyObject* sheetBag) {
  CSheet* sheet = SheetOfBag(sheetBag);
  if (!sheet) return nullptr;
  auto* frame = new CSubFrame;
  // A pane that cannot be created belongs to no sheet yet, so it has to be deleted here.
  if (!frame->Create("", sheet->GetRect(), sheet)) {
    delete frame;
    return nullptr;
  }
  frame->SetRect(sheet->GetRect());
  frame->CalcRect();
  // A pane is registered twice, in the sheet's pane list and in its property bag; both are needed
  // to keep the two in step.
  sheet->AppendFrame(frame);
  sheet->AppendProperty(frame, 1);
  return frame;
}

CSubFrame* CShChart::AppendEmptyFrame(CSubFrame* after, CPropertyObject* sheetBag) {
  CSheet* sheet = SheetOfBag(sheetBag);
  if (!sheet) return nullptr;
  CRect rect = sheet->GetRect();
  rect.bottom -= 20;
  auto* frame = new CSubFrame;
  if (!frame->Create("", rect, sheet)) {
    delete frame;
    return nullptr;
  }
  sheet->AppendFrame(after, frame);
  // The bag position follows the same neighbour as the pane list, and a neighbour the bag does not
  // hold sends the new pane to its end.
  const int pos = sheet->FindPos(after);
  if (pos >= 0) sheet->InsertProperty(pos + 1, frame, 1);
  else sheet->AppendProperty(frame, 1);
  return frame;
}

// Places the axis in the bag only; the callers have already added it to the sheet's axis list.
void CShChart::InsertAxisBag(CSheet* sheet, CPropertyObject* axis) {
  // After the axes of its kind, where a loaded file puts it, so the element saves as it reloads.
  if (sheet->FindPropertyByPos(axis->GetName(), 0)) {
    sheet->InsertProperty(axis, 1);
    return;
  }
  // The first axis of its kind goes in front of the first pane: with that pane at position 3, the
  // axis takes 3 and the pane moves to 4.
  CPropertyNode* firstFrame = sheet->FindProperty("SUBFRAME", 0);
  const int pos = firstFrame ? sheet->FindPos(firstFrame->m_pChild) : -1;
  if (pos > 0) sheet->InsertProperty(pos, axis, 1);
  else sheet->InsertProperty(axis, 1);
}

// Any kind not named here gives a plain CXAxis, so the result is null only when the bag is not a
// sheet.
CXAxis* CShChart::AppendEmptyXAxis(CPropertyObject* sheetBag, const CString& kind) {
  CSheet* sheet = SheetOfBag(sheetBag);
  if (!sheet) return nullptr;
  CXAxis* axis = nullptr;
  if (kind == "XAxisCandleVolume") axis = new CXAxisCandleVolume;
  else if (kind == "XAxisPointAndFigure") axis = new CXAxisPointAndFigure;
  else if (kind == "XAxisReverseCurve") axis = new CXAxisReverseCurve;
  else if (kind == "XAxisThreeLineBreak") axis = new CXAxisThreeLineBreak;
  else axis = new CXAxis;
  sheet->AppendXAxis(axis);
  InsertAxisBag(sheet, axis);
  if (CXAxisScrollBarEx* bar = sheet->GetScaleBar()) bar->SetPropA("XAXISIDX", "0");
  return axis;
}

CYAxis* CShChart::AppendEmptyYAxis(CPropertyObject* sheetBag) {
  CSheet* sheet = SheetOfBag(sheetBag);
  if (!sheet) return nullptr;
  auto* axis = new CYAxis;
  sheet->AppendYAxis(axis);
  InsertAxisBag(sheet, axis);
  return axis;
}

CXAxisScrollBarEx* CShChart::AppendEmptyScrollBar(CPropertyObject* sheetBag) {
  CSheet* sheet = SheetOfBag(sheetBag);
  return sheet ? sheet->AppendEmptyScrollBar() : nullptr;
}

namespace {

// The property indexes and rectangles of the sheets the pager showed before its window moved.
struct Places {
  CArray<int, int> idx;
  CArray<CRect, CRect&> orgs, rects;

  explicit Places(CShSheetPager* pager) {
    pager->GetPrevVisibleSheetIdx(idx);
    pager->GetPrevVisibleOrgRect(orgs);
    pager->GetPrevVisibleRect(rects);
  }
};

// The sheets now shown step into those places in order; the layout manager keeps working on the
// same places under the new indexes. Deleting sets the rectangle through the bag (RECT).
void HandOver(CShSheetPager* pager, CLayoutMgr& mgr, Places& before, bool throughBag) {
  CArray<int, int> newIdx;
  const int start = pager->GetVisibleStart();
  for (int k = 0; k < pager->GetVisibleCnt(); ++k) {
    const int tab = start + k;
    if (tab >= pager->GetTabCount() || k >= before.orgs.GetSize() || k >= before.rects.GetSize()) break;
    CSheet* shown = pager->GetTab(tab)->m_pSheet;
    if (!shown) continue;
    // The old rectangle is read before it is replaced, because ChangeRect needs both the old and
    // the new one.
    const CRect old = shown->GetRect();
    const CRect& org = before.orgs[k];
    shown->SetOrgRect(org.left, org.top, org.right, org.bottom);
    if (throughBag) shown->SetPropA("RECT", before.rects[k]);
    else shown->SetRect(before.rects[k]);
    shown->ChangeRect(old, before.rects[k]);
    newIdx.Add(shown->GetIdx());
  }
  mgr.ChangeIdxInfo(before.idx, newIdx);
}

}  // namespace

int CShChart::DeleteSheet(CSheet* sheet) {
  // Deleting needs a spare sheet to fill the freed place: with two shown, a chart of three may
  // lose one, but a chart of two may not. The 0 returned also ends the delete loop in
  // SetPropLoadDefTemplate.
  if (!m_pPager || m_pPager->GetVisibleCnt() >= GetSheetCnt()) return 0;
  const int index = GetSheetIdx(sheet);
  if (index < 0) return 0;
  // The focus pointer would otherwise point to a deleted sheet.
  if (m_pFocusedObj == sheet) m_pFocusedObj = nullptr;
  Places before(m_pPager);
  // The sheet leaves the bag, the list and the pager before it is deleted, so none of them is left
  // holding a dead pointer. Only then do the remaining sheets take over the saved places.
  RemoveProperty(sheet);
  m_arrSheet.RemoveAt(index);
  m_pPager->DeleteSheet(sheet);
  delete sheet;
  HandOver(m_pPager, m_LayoutMgr, before, true);
  return 1;
}

void CShChart::SelectSheet(int index) {
  CSheet* sheet = GetSheet(index);
  if (!sheet || !m_pPager || sheet == m_pPager->GetCurrentSheet()) return;
  m_pPager->SelectSheet(sheet);
}

void CShChart::SelectSheet(CSheet* sheet) {
  if (GetSheetIdx(sheet) < 0 || !m_pPager) return;
  Places before(m_pPager);
  HandOver(m_pPager, m_LayoutMgr, before, false);
}

// Only adds sheets: asking for fewer than the chart has lowers the number shown and deletes
// nothing.
void CShChart::MakeVisibleSheet(int count) {
  if (GetSheetCnt() < count) {
    CSheet* model = nullptr;
    // New sheets are modelled on the last tab's sheet, or on the first sheet without one. In an
    // empty chart the model stays null, which AppendEmptySheetSet accepts.
    if (m_pPager && m_pPager->GetTabCount() > 0) model = m_pPager->GetTab(m_pPager->GetTabCount() - 1)->m_pSheet;
    if (!model) model = GetSheet(0);
    // The shortfall is worked out once, before appending raises the count: one sheet with four
    // wanted gives three new ones.
    for (int missing = count - GetSheetCnt(); missing > 0; --missing) AppendEmptySheetSet(model);
  }
  if (m_pPager) {
    m_pPager->SetPropA("VISIBLECNT", count);
    m_pPager->UpdateVisibleSheet();
  }
}

void CShChart::MakeLayout(int type) {
  struct Layout {
    int type, sheets;
  };
  static constexpr Layout kLayouts[] = {{LAYOUT_BASIC, 1}, {LAYOUT_VERT, 2}, {LAYOUT_HORZ, 2}, {LAYOUT_CROSS, 4}};
  // A type missing from the table keeps this basic one-sheet entry.
  Layout layout = kLayouts[0];
  for (const Layout& l : kLayouts)
    if (l.type == type) layout = l;
  // The sheets must exist and be shown before their indexes are read, since the layout manager
  // arranges exactly the indexes it is given.
  MakeVisibleSheet(layout.sheets);
  CArray<int, int> idx;
  if (m_pPager) m_pPager->GetVisibleSheetIdx(idx);
  m_LayoutMgr.MakeLayout(layout.type, idx);
  CalcRect();
}

void CShChart::ReleaseFocus() {
  for (INT_PTR i = 0; i < m_arrSheet.GetSize(); ++i) m_arrSheet[i]->ReleaseFocus();
}
