// The grid engine window: creation, child windows, layout, painting, sheets, fonts and bitmaps,
// display settings, tabs, the tracking window and the popup menu. Rows, columns and cells are in
// UGCtrlCells.cpp; moving the current cell and the view in UGCtrlMove.cpp.
#include "UGCtrl.h"

#include <algorithm>
#include <cstring>

#include "DrawHelpers.h"
#include "Quillon/Log.h"
#include "UGArrowType.h"
#include "UGBottomHdg.h"
#include "UGButtonType.h"
#include "UGCTDateTimePicker.h"
#include "UGCheckBoxType.h"
#include "UGCnrBtn.h"
#include "UGDropListType.h"
#include "UGDropTarget.h"
#include "UGEdit.h"
#include "UGGrid.h"
#include "UGHScroll.h"
#include "UGHint.h"
#include "UGMaskedEdit.h"
#include "UGPrint.h"
#include "UGSideHdg.h"
#include "UGSortArrowType.h"
#include "UGTab.h"
#include "UGTopHdg.h"
#include "UGVScroll.h"
#include "UGXPThemes.h"
#include "platform/dialogtemplate.h"
#include "platform/findreplace.h"

IMPLEMENT_DYNAMIC(CUGCtrl, CWnd)

#ifndef WS_EX_LAYOUTRTL
#define WS_EX_LAYOUTRTL 0x00400000L
#endif

namespace {

constexpr int kDefaultBackColorId = 12;
constexpr int kOddRowColorId = 16;
constexpr int kThreeDPercent = 20;
constexpr int kMaxBallisticDelay = 32000;
constexpr int kMaxBallisticKeyMode = 1000;
constexpr int kMaxThreeDHeight = 16;

// Child window ids.
enum : UINT { kGridId = 1, kTopHdgId = 2, kSideHdgId = 3, kCnrBtnId = 4, kTabId = 5, kVScrollId = 6, kHScrollId = 7,
              kBottomHdgId = 8, kEditId = 123, kMaskedEditId = 124 };

// The limits are inclusive, and a refused value leaves the field as it was: Set3DHeight(16) is
// stored, Set3DHeight(17) returns 1 and changes nothing.
int InRange(int value, int low, int high, int& field) {
  if (value < low || value > high) return 1;
  field = value;
  return 0;
}

// Any non-zero value is stored as 1, and the result is 0 for success in every case.
int Flag(int value, int& field) {
  field = value ? 1 : 0;
  return 0;
}

// Moves without repainting, since LayOut moves several windows and then updates them together. A
// window not created yet is skipped.
void MoveChild(CWnd* wnd, const RECT& r) {
  if (wnd && wnd->m_hWnd) wnd->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
}

}  // namespace

// ---- construction ------------------------------------------------------------------------------

CUGCtrl::CUGCtrl()
    : m_dropListType(std::make_unique<CUGDropListType>()),
      m_checkBoxType(std::make_unique<CUGCheckBoxType>()),
      m_arrowType(std::make_unique<CUGArrowType>()),
      m_sortArrowType(std::make_unique<CUGSortArrowType>()),
      m_buttonType(std::make_unique<CUGButtonType>()),
      m_dateTimeType(std::make_unique<CUGCTDateTimePicker>()),
      m_scratchCell(std::make_unique<CUGCell>()),
      m_gridWnd(std::make_unique<CUGGrid>()),
      m_topHdgWnd(std::make_unique<CUGTopHdg>()),
      m_sideHdgWnd(std::make_unique<CUGSideHdg>()),
      m_cnrBtnWnd(std::make_unique<CUGCnrBtn>()),
      m_bottomHdgWnd(std::make_unique<CUGBottomHdg>()),
      m_vScrollWnd(std::make_unique<CUGVScroll>()),
      m_hScrollWnd(std::make_unique<CUGHScroll>()),
      m_tabWnd(std::make_unique<CUGTab>()),
      m_editWnd(std::make_unique<CUGEdit>()),
      m_maskedEditWnd(std::make_unique<CUGMaskedEdit>()),
      m_hintWnd(std::make_unique<CUGHint>()),
      m_print(std::make_unique<CUGPrint>(this)) {
  NoteEngineSortEvaluate();
  // These plain pointers mirror the owning members above. They must be set before SetNumberSheets
  // below, which reaches the child objects through them.
  m_CUGHint = m_hintWnd.get();
  m_CUGPrint = m_print.get();
  m_CUGEdit = m_editWnd.get();
  m_CUGMaskedEdit = m_maskedEditWnd.get();
  m_CUGGrid = m_gridWnd.get();
  m_CUGTopHdg = m_topHdgWnd.get();
  m_CUGSideHdg = m_sideHdgWnd.get();
  m_CUGCnrBtn = m_cnrBtnWnd.get();
  m_CUGBottomHdg = m_bottomHdgWnd.get();
  m_CUGVScroll = m_vScrollWnd.get();
  m_CUGHScroll = m_hScrollWnd.get();
  m_CUGTab = m_tabWnd.get();
  // The colour comes first because both 3D pens are derived from it.
  m_defBackColor.FromID(kDefaultBackColorId);
  RebuildThreeDPens();
  m_menu.CreatePopupMenu();
  // This calls OnSheetSetup(0), but a derived class's override cannot run from this constructor.
  // CreateGrid and AttachGrid therefore call it again once the window exists.
  SetNumberSheets(1);
  CUGCellType* builtIn[] = {&m_normalCellType, m_dropListType.get(), m_checkBoxType.get(), m_arrowType.get(),
                            m_sortArrowType.get(), m_buttonType.get(), m_dateTimeType.get()};
  for (CUGCellType* type : builtIn) AddCellType(type);
  m_oddRowColor.FromID(kOddRowColorId);
}

CUGCtrl::~CUGCtrl() {
  // The window is destroyed here, while the child objects that OnDestroy walks through still
  // exist.
  if (m_hWnd) DestroyWindow();
  ClearAllFonts();
  ClearAllBitmaps();
}

void CUGCtrl::RebuildThreeDPens() {
  const COLORREF back = m_defBackColor.GetColor();
  // The old pens must be released first, because a pen object that already holds a handle cannot
  // take another.
  m_threeDLightPen.DeleteObject();
  m_threeDDarkPen.DeleteObject();
  m_threeDLightPen.CreatePen(PS_SOLID, 1, CDrawHelpers::LightColor(back, kThreeDPercent));
  m_threeDDarkPen.CreatePen(PS_SOLID, 1, CDrawHelpers::DarkColor(back, kThreeDPercent));
}

// Every child window, the multiple selection and the editors point at the current sheet.
void CUGCtrl::ResetSheetPointers(CUGGridInfo* sheet) {
  m_GI = sheet;
  // The owner is set along with the sheet, because a child object just swapped in by a SetNew
  // method knows neither.
  m_CUGGrid->m_ctrl = this;
  m_CUGGrid->m_GI = sheet;
  m_CUGTopHdg->m_ctrl = this;
  m_CUGTopHdg->m_GI = sheet;
  m_CUGSideHdg->m_ctrl = this;
  m_CUGSideHdg->m_GI = sheet;
  m_CUGCnrBtn->m_ctrl = this;
  m_CUGCnrBtn->m_GI = sheet;
  m_CUGBottomHdg->m_ctrl = this;
  m_CUGBottomHdg->m_GI = sheet;
  m_CUGVScroll->m_ctrl = this;
  m_CUGVScroll->m_GI = sheet;
  m_CUGHScroll->m_ctrl = this;
  m_CUGHScroll->m_GI = sheet;
  m_CUGTab->m_ctrl = this;
  m_CUGTab->m_GI = sheet;
}

void CUGCtrl::WireSheet(CUGGridInfo* sheet) { ResetSheetPointers(sheet); }

// Create sends the creation message before it returns, so OnCreate has already made the child
// windows when OnSetup runs. On failure none of the setup callbacks is called.
int CUGCtrl::CreateGrid(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  const BOOL created = Create(nullptr, "", style, rect, parent, id);
  if (!created) return created;
  OnSetup();
  OnReset();
  OnSheetSetup(0);
  if (m_initialStateMode) {
    SetInitialSizes();
    SetInitialCellStates();
  }
  // Setup code may have turned painting off for speed; from here on it is on for the current
  // sheet.
  m_GI->m_paintMode = 1;
  AdjustComponentSizes();
  return created;
}

// Turns an existing dialog control into the grid. Its creation message has long passed, so the
// child windows are made here rather than in OnCreate. Returns 0 when the control cannot be
// subclassed.
int CUGCtrl::AttachGrid(CWnd* parent, UINT id) {
  if (!SubclassDlgItem(id, parent)) return 0;
  ModifyStyle(0, WS_CLIPCHILDREN | WS_TABSTOP);
  if (parent) {
    if (CFont* font = parent->GetFont()) {
      LOGFONT lf{};
      font->GetLogFont(&lf);
      SetDefFont(AddFontIndirect(lf));
      // Headings use the dialog's font 200 heavier, so a normal weight of 400 becomes 600.
      lf.lfWeight += 200;
      CUGCell heading;
      GetHeadingDefault(&heading);
      heading.SetFont(GetFont(AddFontIndirect(lf)));
      SetHeadingDefault(&heading);
    }
  }
  CreateChildWindows();
  if (GetExStyle() & WS_EX_RTLREADING) SetGridLayout(1);
  OnSetup();
  OnSheetSetup(0);
  m_GI->m_paintMode = 1;
  AdjustComponentSizes();
  return 1;
}

BOOL CUGCtrl::PreCreateWindow(CREATESTRUCT& cs) {
  // OnPaint fills the whole client area; without this style it would paint over the child windows.
  cs.style |= WS_CLIPCHILDREN;
  return CWnd::PreCreateWindow(cs);
}

int CUGCtrl::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  CreateChildWindows();
  return 0;
}

// All children start with empty rectangles and are placed by LayOut. The two editors are created
// without WS_VISIBLE, so they stay hidden at first, and get m_ctrl here because ResetSheetPointers
// does not set it.
void CUGCtrl::CreateChildWindows() {
  const RECT none{0, 0, 0, 0};
  const DWORD child = WS_CHILD | WS_VISIBLE;
  m_CUGGrid->Create(nullptr, "", child, none, this, kGridId);
  m_CUGTopHdg->Create(nullptr, "", child, none, this, kTopHdgId);
  m_CUGBottomHdg->Create(nullptr, "", child, none, this, kBottomHdgId);
  m_CUGSideHdg->Create(nullptr, "", child, none, this, kSideHdgId);
  m_CUGCnrBtn->Create(nullptr, "", child, none, this, kCnrBtnId);
  m_CUGTab->Create(nullptr, "", child, none, this, kTabId);
  m_CUGVScroll->Create(child | SBS_VERT, none, this, kVScrollId);
  m_CUGHScroll->Create(child | SBS_HORZ, none, this, kHScrollId);
  m_CUGEdit->m_ctrl = this;
  m_CUGEdit->CreateEx(WS_EX_CLIENTEDGE, WC_EDIT, "", WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL, none, this, kEditId);
  m_CUGMaskedEdit->m_ctrl = this;
  m_CUGMaskedEdit->Create(WS_CHILD, none, this, kMaskedEditId);
  m_CUGHint->Create(this);
}

// The drop target and the find dialog go first, then the child windows, and the base class last.
// Children without a window are skipped, so this also works after a creation that stopped half
// way.
void CUGCtrl::OnDestroy() {
  m_editInProgress = 0;
  m_dropTarget.reset();
  CloseFindDialog();
  for (CWnd* child : std::initializer_list<CWnd*>{m_CUGHint, m_CUGEdit, m_CUGMaskedEdit, m_CUGGrid, m_CUGTopHdg, m_CUGBottomHdg,
                                                  m_CUGSideHdg, m_CUGCnrBtn, m_CUGTab, m_CUGVScroll, m_CUGHScroll})
    if (child && child->m_hWnd) child->DestroyWindow();
  CWnd::OnDestroy();
}

CScrollBar* CUGCtrl::GetScrollBarCtrl(int bar) const {
  return bar == SB_VERT ? static_cast<CScrollBar*>(m_CUGVScroll) : static_cast<CScrollBar*>(m_CUGHScroll);
}

// Takes ownership of `grid` and deletes the previous object, so it must come from new and not be
// deleted by the caller. No window is created here; CreateChildWindows does that, so the swap
// belongs before the grid is created. The heading, scroll bar and tab versions below work the same
// way.
int CUGCtrl::SetNewGridClass(CUGGrid* grid) {
  if (!grid) return 1;
  m_gridWnd.reset(grid);
  m_CUGGrid = grid;
  ResetSheetPointers(m_GI);
  return 0;
}

int CUGCtrl::SetNewTopHeadingClass(CUGTopHdg* heading) {
  if (!heading) return 1;
  m_topHdgWnd.reset(heading);
  m_CUGTopHdg = heading;
  ResetSheetPointers(m_GI);
  return 0;
}

int CUGCtrl::SetNewSideHeadingClass(CUGSideHdg* heading) {
  if (!heading) return 1;
  m_sideHdgWnd.reset(heading);
  m_CUGSideHdg = heading;
  ResetSheetPointers(m_GI);
  return 0;
}

int CUGCtrl::SetNewVScrollClass(CUGVScroll* bar) {
  if (!bar) return 1;
  m_vScrollWnd.reset(bar);
  m_CUGVScroll = bar;
  ResetSheetPointers(m_GI);
  return 0;
}

int CUGCtrl::SetNewHScrollClass(CUGHScroll* bar) {
  if (!bar) return 1;
  m_hScrollWnd.reset(bar);
  m_CUGHScroll = bar;
  ResetSheetPointers(m_GI);
  return 0;
}

int CUGCtrl::SetNewTabClass(CUGTab* tab) {
  if (!tab) return 1;
  m_tabWnd.reset(tab);
  m_CUGTab = tab;
  ResetSheetPointers(m_GI);
  return 0;
}

// The current sheet takes ownership; the other sheets keep the selection objects they have.
int CUGCtrl::SetNewMultiSelectClass(CUGMultiSelect* multiSelect) {
  if (!multiSelect) return 1;
  m_GI->m_multiSelect.reset(multiSelect);
  multiSelect->SetGridCtrl(this, m_GI);
  return 0;
}

// Unlike the SetNew methods above, this takes no ownership: the caller must keep the editor alive
// while the sheet uses it. Only the current sheet is changed, and null is accepted.
int CUGCtrl::SetNewEditClass(CWnd* editor) {
  m_GI->m_editCtrl = editor;
  return 0;
}

int CUGCtrl::SetNewMaskedEditClass(CWnd* editor) {
  m_GI->m_maskedEditCtrl = editor;
  return 0;
}

// Layout 1 means right to left, any other value left to right. Returns 1 without touching anything
// when the window already has the direction asked for, so past that test the style simply has to
// be flipped.
int CUGCtrl::SetGridLayout(int layout) {
  const bool rtl = (GetExStyle() & WS_EX_LAYOUTRTL) != 0;
  if ((layout == 1) == rtl) return 1;
  const DWORD remove = rtl ? WS_EX_LAYOUTRTL : 0, add = rtl ? 0 : WS_EX_LAYOUTRTL;
  ModifyStyleEx(remove, add);
  for (CWnd* child : std::initializer_list<CWnd*>{m_CUGGrid, m_CUGTopHdg, m_CUGBottomHdg, m_CUGSideHdg, m_CUGCnrBtn,
                                                  m_CUGTab, m_CUGVScroll, m_CUGHScroll})
    if (child && child->m_hWnd) child->ModifyStyleEx(remove, add);
  Invalidate();
  UpdateWindow();
  return 0;
}

// ---- layout and painting -----------------------------------------------------------------------

void CUGCtrl::AdjustComponentSizes() { LayOut(true); }

// Decides which scroll bars are needed, works out the rectangles of all parts and moves the child
// windows. With `repaint` false the parts are updated only if the grid area differs from the last
// layout, which lets OnPaint call this without starting an endless round of painting.
void CUGCtrl::LayOut(bool repaint) {
  if (!m_hWnd) return;
  CUGGridInfo* gi = m_GI;
  // These are the sizes wanted when the bars and tabs are shown. They are written back at the end,
  // so a change made to them while the layout runs does not last.
  const int savedV = gi->m_vScrollWidth, savedH = gi->m_hScrollHeight, savedT = gi->m_tabWidth;
  int V = savedV, H = savedH, T = savedT;
  // Heading heights follow the zoom and round down: 25 at zoom 150 gives 37. The side heading's
  // width is used as stored.
  const int TH = gi->m_topHdgHeight * m_zoom / 100;
  const int BH = gi->m_bottomHdgHeight * m_zoom / 100;
  CRect client;
  GetClientRect(&client);
  const int W = client.Width(), Ht = client.Height();
  const int S = gi->m_sideHdgWidth;
  int CW = W - S;
  int RH = Ht - TH - BH;
  long colSum = 0;
  // Adding stops once the sum passes the space available, so a grid with very many columns or rows
  // costs no more than what fits on screen. Only the comparison matters later, not the full sum.
  for (int c = 0; c < gi->m_numberCols && colSum <= CW; ++c) colSum += GetColWidth(c);
  long rowSum = 0;
  for (long r = 0; r < gi->m_numberRows && rowSum <= RH; ++r) rowSum += GetRowHeight(r);
  const bool colsPass = colSum > CW;
  // The strip at the bottom is taken off before the rows are tested. With 180 pixels for rows and
  // a strip of 16, rows adding up to 170 fit when no strip is needed, but need a vertical bar when
  // one is.
  if (T > 0 || colsPass) RH -= H;
  const bool rowsPass = rowSum > RH;
  if (rowsPass) CW -= V;
  // The bottom strip is shared by the tabs and the horizontal bar, so it disappears only when
  // neither is needed.
  if (!colsPass && T <= 0) H = 0;
  if (!rowsPass) V = 0;
  if (colsPass || T <= 0) {
    if (T > 0) {
      CW -= V;
      T = std::min(T, CW);
    }
  } else {
    // With tabs but no need to scroll sideways, the tabs take the whole strip. At a client width
    // of 300 they end at 306, which leaves the horizontal bar no width.
    T = W + 6;
  }
  // Right and bottom are exclusive, so neighbours share a coordinate: the grid ends at W - V,
  // where the vertical bar begins.
  gi->m_vScrollRect = RECT{W - V, 0, W, Ht - H};
  gi->m_hScrollRect = RECT{T, Ht - H, W - V, Ht};
  gi->m_tabRect = RECT{0, Ht - H, T, Ht};
  gi->m_topHdgRect = RECT{S, 0, W - V, TH};
  gi->m_bottomHdgRect = RECT{S, Ht - H - BH, W - V, Ht - H};
  gi->m_sideHdgRect = RECT{0, TH, S, Ht - H - BH};
  gi->m_cnrBtnRect = RECT{0, 0, S, TH};
  gi->m_gridRect = RECT{S, TH, W - V, Ht - H - BH};
  // Runs before any window is moved, and the grid's size is read from m_gridRect afterwards, so an
  // override that changes a rectangle is followed. The bottom heading's rectangle is not passed.
  OnAdjustComponentSizes(&gi->m_gridRect, &gi->m_topHdgRect, &gi->m_sideHdgRect, &gi->m_cnrBtnRect,
                         &gi->m_vScrollRect, &gi->m_hScrollRect, &gi->m_tabRect);
  const RECT oldGrid = m_laidOut;
  m_laidOut = gi->m_gridRect;
  gi->m_gridWidth = std::max(0, static_cast<int>(gi->m_gridRect.right - gi->m_gridRect.left));
  gi->m_gridHeight = std::max(0, static_cast<int>(gi->m_gridRect.bottom - gi->m_gridRect.top));
  if (gi->m_paintMode == 1) {
    // While the tab divider is being dragged, only the two windows that share the strip are moved
    // and redrawn. Validating this window drops the repaint the moves would cause, which would
    // otherwise flicker.
    if (m_tabSizing) {
      MoveChild(m_CUGTab, gi->m_tabRect);
      MoveChild(m_CUGHScroll, gi->m_hScrollRect);
      m_CUGTab->Update();
      m_CUGHScroll->Update();
      ValidateRect(nullptr);
    } else {
      MoveChild(m_CUGGrid, gi->m_gridRect);
      MoveChild(m_CUGTopHdg, gi->m_topHdgRect);
      MoveChild(m_CUGBottomHdg, gi->m_bottomHdgRect);
      MoveChild(m_CUGSideHdg, gi->m_sideHdgRect);
      MoveChild(m_CUGCnrBtn, gi->m_cnrBtnRect);
      MoveChild(m_CUGVScroll, gi->m_vScrollRect);
      MoveChild(m_CUGHScroll, gi->m_hScrollRect);
      MoveChild(m_CUGTab, gi->m_tabRect);
      // These run after the grid's new width and height are stored and before the update, so the
      // parts are drawn from the recalculated position.
      CalcTopRow();
      CalcLeftCol();
      if (repaint || !EqualRect(&oldGrid, &gi->m_gridRect)) Update();
    }
  }
  gi->m_vScrollWidth = savedV;
  gi->m_hScrollHeight = savedH;
  gi->m_tabWidth = savedT;
  gi->m_lastTopRow = gi->m_topRow;
  gi->m_lastLeftCol = gi->m_leftCol;
}

int CUGCtrl::RedrawAll() {
  Update();
  return 0;
}

void CUGCtrl::Update() {
  // The horizontal scroll bar lays the grid out again when it first learns its range; the parts
  // that layout moves are invalid and the paint in progress, or the next, draws them.
  if (!m_enableUpdate || !m_hWnd || m_updating) return;
  // Set for the whole pass, so a layout started by one of the parts cannot enter this method
  // again.
  m_updating = true;
  m_CUGGrid->Update();
  m_CUGCnrBtn->Update();
  m_CUGVScroll->Update();
  m_CUGHScroll->Update();
  m_CUGTab->Update();
  m_CUGTopHdg->Update();
  m_CUGBottomHdg->Update();
  m_CUGSideHdg->Update();
  // The drawn list is emptied only after all parts have been updated, so the next pass starts with
  // nothing marked as drawn.
  m_CUGGrid->m_drawHint.ClearHints();
  m_updating = false;
}

// This is a plain switch, not a counter. Code that turns updating off for a while must save the
// old value and put it back, as OnSize and SetSheetNumber do.
int CUGCtrl::EnableUpdate(int state) {
  m_enableUpdate = state ? 1 : 0;
  return 0;
}

// Turning painting on also lays out and redraws the grid, because LayOut moves no windows while it
// is off.
int CUGCtrl::SetPaintMode(int mode) {
  m_GI->m_paintMode = mode ? 1 : 0;
  if (mode) AdjustComponentSizes();
  return 0;
}

void CUGCtrl::OnPaint() {
  PAINTSTRUCT ps;
  CDC* dc = BeginPaint(&ps);
  if (dc && m_GI->m_paintMode == 1) {
    CRect client;
    GetClientRect(&client);
    const int V = m_GI->m_vScrollWidth, H = m_GI->m_hScrollHeight;
    RECT square{client.right - V, client.bottom - H, client.right, client.bottom};
    bool themed = false;
    if (V > 0 && H > 0 && UGXPThemes::IsThemed())
      themed = UGXPThemes::DrawBackground(m_hWnd, dc->GetSafeHdc(), XPCellTypeHeader, 1, &square, nullptr);
    // The child windows cover the rest; what none of them covers (the square between the scroll
    // bars, the corner under the side heading) shows the grid's back colour.
    if (!themed) dc->FillSolidRect(&client, OnGetDefBackColor(UG_GRID));
  }
  // Painting ends before the layout below, which can move children and make them repaint at once.
  if (dc) EndPaint(&ps);
  // The windows are repainted only when the layout moved them.
  if (m_GI->m_paintMode == 1) LayOut(false);
}

// Reports the background as erased; OnPaint fills it, and erasing first would flicker.
BOOL CUGCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CUGCtrl::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // The old value is restored rather than 1, so a grid whose updating was already off stays that
  // way.
  const int enabled = m_enableUpdate;
  m_enableUpdate = 0;
  AdjustComponentSizes();
  m_enableUpdate = enabled;
  // The parts were moved without repainting; all of them are painted afresh at their new sizes,
  // or a grid that grew would show only the area it had before.
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// The engine window does not keep the keyboard focus but hands it to the grid child.
void CUGCtrl::OnSetFocus(CWnd*) {
  if (m_CUGGrid && m_CUGGrid->m_hWnd) m_CUGGrid->SetFocus();
}

void CUGCtrl::OnSysColorChange() {
  // Slots in the type list can be empty, so each pointer is tested. Every sheet has its own
  // heading defaults, so all of them take the new colour, not just the current sheet.
  for (int i = 0; i < m_cellTypeList.GetMaxCount(); ++i)
    if (auto* type = static_cast<CUGCellType*>(m_cellTypeList.GetPointer(i))) type->OnSystemChange();
  for (auto& sheet : m_sheets) sheet->m_hdgDefaults->SetBackColor(::GetSysColor(COLOR_BTNFACE));
  RebuildThreeDPens();
}

// Inside a dialog, this claims the arrow keys and keys such as Tab and Enter, which the dialog
// would otherwise use to move between controls.
UINT CUGCtrl::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

// Scroll bar controls send their messages to the parent, so they are handed back to the bar that
// knows how to act on them.
void CUGCtrl::OnHScroll(UINT code, UINT pos, CScrollBar*) { m_CUGHScroll->HScroll(code, pos); }
void CUGCtrl::OnVScroll(UINT code, UINT pos, CScrollBar*) { m_CUGVScroll->VScroll(code, pos); }

LRESULT CUGCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The find dialog's message number is assigned at run time, so it is looked up once and compared
  // here instead of through a fixed constant.
  static const UINT findMessage = ::RegisterWindowMessage(FINDMSGSTRING);
  if (message == findMessage) return ProcessFindDialog(wParam, lParam);
  if (message == UGCT_MESSAGE) {
    // wParam is the cell type's index in the list and lParam the value for it; an index without a
    // type gives 0.
    CUGCellType* type = static_cast<CUGCellType*>(m_cellTypeList.GetPointer(static_cast<int>(wParam)));
    return type ? type->OnMessage(static_cast<long>(lParam)) : 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CUGCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // Only ids from 1000 up reach OnMenuCommand, so popup items added with lower ids are not
  // reported there. The cell and section are those StartMenu recorded.
  if (id >= 1000) OnMenuCommand(m_menuCol, m_menuRow, m_menuSection, id);
  return CWnd::OnCommand(wParam, lParam);
}

int CUGCtrl::EmptyMenu() {
  // Deleting position 0 moves the rest up, so this repeats until the call fails on an empty menu.
  while (m_menu.DeleteMenu(0, MF_BYPOSITION)) {
  }
  return 0;
}

int CUGCtrl::AddMenuItem(int id, const char* text) {
  // An id of -1 or a missing or empty text adds a separator line.
  const bool separator = id == -1 || !text || !*text;
  const BOOL added = separator ? m_menu.AppendMenu(MF_SEPARATOR) : m_menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(id), text);
  return added ? 0 : 1;
}

int CUGCtrl::RemoveMenuItem(int id) { return m_menu.DeleteMenu(static_cast<UINT>(id), MF_BYCOMMAND) ? 0 : 1; }

// Returns 0 when the menu was shown, 1 when menus are off, 2 when OnMenuStart refuses and 3 when
// there is no point or the menu fails to open. A joined cell is reported as its start cell; for
// tabs the values are not a cell and stay as given.
int CUGCtrl::StartMenu(int col, long row, POINT* screenPoint, int section) {
  if (!m_GI->m_enablePopupMenu) return 1;
  if (section != UG_TAB) GetJoinStartCell(&col, &row);
  if (!OnMenuStart(col, row, section)) return 2;
  // Recorded before the menu opens, because OnCommand reads these when an item is chosen.
  m_menuCol = col;
  m_menuRow = row;
  m_menuSection = section;
  if (!screenPoint || !m_menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint->x, screenPoint->y, this))
    return 3;
  return 0;
}

// ---- sheets ------------------------------------------------------------------------------------

int CUGCtrl::SetNumberSheets(int count) {
  // The count must be from 1 to UG_MAX_SHEETS. Existing sheets below the new count are kept with
  // their contents.
  if (count < 1 || count > UG_MAX_SHEETS) return 1;
  const bool first = m_sheets.empty();
  const int previous = m_sheetNumber;
  // The current sheet's pointers must not outlive it.
  if (!first && previous >= count) ResetSheetPointers(m_sheets.front().get());
  if (static_cast<int>(m_sheets.size()) > count) m_sheets.resize(static_cast<std::size_t>(count));
  for (int i = static_cast<int>(m_sheets.size()); i < count; ++i) {
    m_sheets.push_back(std::make_unique<CUGGridInfo>());
    CUGGridInfo* sheet = m_sheets.back().get();
    sheet->m_multiSelect->SetGridCtrl(this, sheet);
    sheet->m_CUGMem->SetGridCtrl(this);
    sheet->m_editCtrl = m_CUGEdit;
    sheet->m_maskedEditCtrl = m_CUGMaskedEdit;
    // The new sheet is made current while OnSheetSetup runs, so settings made there land on it.
    // m_sheetNumber still holds the earlier sheet, whose pointers are put back after the loop.
    ResetSheetPointers(sheet);
    OnSheetSetup(i);
    sheet->m_paintMode = 1;
  }
  if (first) {
    m_sheetNumber = 0;
    ResetSheetPointers(m_sheets.front().get());
  } else if (previous < count) {
    ResetSheetPointers(m_sheets[previous].get());
  } else {
    // The current sheet was removed, so the last remaining one is shown: with sheet 2 current and
    // the count cut from 3 to 2, sheet 1 becomes current.
    m_sheetNumber = 0;
    SetSheetNumber(count - 1, 1);
  }
  return 0;
}

// Sheets count from 0, and an index outside the range returns 1. With `redraw` 0 the layout still
// runs, but Update is held back until the old setting returns.
int CUGCtrl::SetSheetNumber(int index, int redraw) {
  if (index < 0 || index >= GetNumberSheets()) return 1;
  const int enabled = m_enableUpdate;
  if (!redraw) m_enableUpdate = 0;
  // Focus moves while the old sheet is still current, so whatever a child does on losing focus
  // applies to that sheet.
  if (m_CUGGrid && m_CUGGrid->m_hWnd) m_CUGGrid->SetFocus();
  CUGGridInfo* next = m_sheets[index].get();
  // The width of the tabs belongs to the window as the user sees it, so it is carried over and
  // does not jump.
  next->m_tabWidth = m_GI->m_tabWidth;
  ResetSheetPointers(next);
  m_sheetNumber = index;
  // No row or column is -1, so the new sheet's position cannot match the last one during the
  // layout.
  next->m_lastTopRow = -1;
  next->m_lastLeftCol = -1;
  // What no child window covers may lie elsewhere on the new sheet: the engine repaints it too.
  if (redraw && m_hWnd) Invalidate(FALSE);
  AdjustComponentSizes();
  m_enableUpdate = enabled;
  return 0;
}

// ---- fonts and bitmaps -------------------------------------------------------------------------

int CUGCtrl::AddFontIndirect(LOGFONT font) {
  // Looks for an equal font first and shares it. The list's parameter counts the extra users: it
  // is 0 for the first, so after two identical calls it is 1, and the font goes at the second
  // RemoveFont.
  for (int i = 0; i < m_fontList.GetMaxCount(); ++i) {
    auto* existing = static_cast<CFont*>(m_fontList.GetPointer(i));
    if (!existing) continue;
    LOGFONT lf{};
    existing->GetLogFont(&lf);
    // Seven LONGs cover the five LONG fields and the eight BYTE fields before the face name. The
    // name is compared as a string, because the bytes after its end may differ.
    if (std::memcmp(&lf, &font, 7 * sizeof(LONG)) == 0 && std::strncmp(lf.lfFaceName, font.lfFaceName, LF_FACESIZE) == 0) {
      m_fontList.UpdateParam(i, m_fontList.GetParam(i) + 1);
      return i;
    }
  }
  auto created = std::make_unique<CFont>();
  if (!created->CreateFontIndirect(&font)) return -1;
  const int index = m_fontList.AddPointer(created.get(), 0);
  if (index < 0) return -1;
  // The owning vector uses the same index as the list, so an index finds both the pointer and its
  // owner.
  if (static_cast<int>(m_fonts.size()) <= index) m_fonts.resize(index + 1);
  m_fonts[index] = std::move(created);
  return index;
}

int CUGCtrl::AddFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                     BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                     BYTE pitchAndFamily, const char* faceName) {
  LOGFONT lf{height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet, outPrecision,
             clipPrecision, quality, pitchAndFamily, {}};
  // A face name of 32 characters or more is not cut short but left out, so the system picks the
  // face.
  if (faceName && std::strlen(faceName) < LF_FACESIZE) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
  return AddFontIndirect(lf);
}

int CUGCtrl::AddFont(const char* faceName, int height, int weight) {
  return AddFont(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, faceName);
}

int CUGCtrl::RemoveFont(int index) {
  if (!m_fontList.GetPointer(index)) return 1;
  const long users = m_fontList.GetParam(index);
  // While others share the font, only the count goes down; the result is 0 in that case too.
  if (users > 0) {
    m_fontList.UpdateParam(index, users - 1);
    return 0;
  }
  // Sheets that use this font as their default must let go of it before it is deleted.
  for (auto& sheet : m_sheets)
    if (sheet->m_defFont == m_fonts[index].get()) sheet->m_defFont = nullptr;
  m_fontList.DeletePointer(index);
  m_fonts[index].reset();
  return 0;
}

int CUGCtrl::ClearAllFonts() {
  for (auto& sheet : m_sheets) sheet->m_defFont = nullptr;
  m_fontList.EmptyList();
  m_fonts.clear();
  return 0;
}

// The grid keeps ownership, so callers must not delete the font, and the pointer is good only
// until the font is removed.
CFont* CUGCtrl::GetFont(int index) { return static_cast<CFont*>(m_fontList.GetPointer(index)); }

// Null is refused, which also makes the index version return 1 when GetFont finds nothing. Only
// the current sheet is changed.
int CUGCtrl::SetDefFont(CFont* font) {
  if (!font) return 1;
  m_GI->m_defFont = font;
  return 0;
}

int CUGCtrl::SetDefFont(int index) { return SetDefFont(GetFont(index)); }

// The resource is looked up as a file, by name if one is given and by number otherwise, and then
// loaded like any other bitmap file.
int CUGCtrl::AddBitmap(UINT resourceId, const char* resourceName) {
  const CString path = orvex::res::Find(resourceName ? resourceName : MAKEINTRESOURCE(resourceId), "bmp");
  return path.IsEmpty() ? -1 : AddBitmap(path);
}

// The drawing layer reads the file (BMP, PNG or JPEG) and checks its header against its size.
int CUGCtrl::AddBitmap(const char* fileName) {
  auto bitmap = std::make_unique<CBitmap>();
  if (!fileName || !bitmap->LoadFromFile(fileName)) {
    ORVEX_LOG(CLog::Warning, "The bitmap file %s could not be read", fileName ? fileName : "");
    return -1;
  }
  // Bitmaps are not shared as fonts are: loading the same file twice gives two entries, each
  // removed on its own.
  const int index = m_bitmapList.AddPointer(bitmap.get());
  if (index < 0) return -1;
  if (static_cast<int>(m_bitmaps.size()) <= index) m_bitmaps.resize(index + 1);
  m_bitmaps[index] = std::move(bitmap);
  return index;
}

int CUGCtrl::RemoveBitmap(int index) {
  if (!m_bitmapList.GetPointer(index)) return 1;
  // The list entry goes before the bitmap itself, so the list does not hold a pointer to a deleted
  // object.
  m_bitmapList.DeletePointer(index);
  m_bitmaps[index].reset();
  return 0;
}

int CUGCtrl::ClearAllBitmaps() {
  m_bitmapList.EmptyList();
  m_bitmaps.clear();
  return 0;
}

CBitmap* CUGCtrl::GetBitmap(int index) { return static_cast<CBitmap*>(m_bitmapList.GetPointer(index)); }

// ---- display settings ----------------------------------------------------------------------------

int CUGCtrl::EnableJoins(int state) { return Flag(state, m_GI->m_enableJoins); }
int CUGCtrl::EnableCellOverLap(int state) { return Flag(state, m_GI->m_enableCellOverLap); }
int CUGCtrl::EnableColSwapping(int state) { return Flag(state, m_GI->m_enableColSwapping); }
int CUGCtrl::EnableExcelBorders(int state) { return Flag(state, m_GI->m_enableExcelBorders); }
int CUGCtrl::EnableMenu(int state) { return Flag(state, m_GI->m_enablePopupMenu); }

int CUGCtrl::EnableScrollOnParialCells(int state) {
  m_GI->m_scrollOnParialCells = state;
  return 0;
}

// The check box type tests bit 2 of this mode, so modes 2 and 3 highlight the box of the current
// cell.
int CUGCtrl::SetCurrentCellMode(int mode) { return InRange(mode, 0, 3, m_GI->m_currentCellMode); }
int CUGCtrl::Set3DHeight(int height) { return InRange(height, 1, kMaxThreeDHeight, m_GI->m_threeDHeight); }

int CUGCtrl::SetVScrollMode(int mode) {
  // The mode is stored as given, without a range check, and the bar is updated at once to match.
  m_GI->m_vScrollMode = mode;
  m_CUGVScroll->Update();
  return 0;
}

int CUGCtrl::SetHScrollMode(int mode) {
  m_GI->m_hScrollMode = mode;
  m_CUGHScroll->Update();
  return 0;
}

int CUGCtrl::SetBallisticMode(int mode) { return InRange(mode, 0, 3, m_GI->m_ballisticMode); }
int CUGCtrl::SetBallisticDelay(int delay) { return InRange(delay, 0, kMaxBallisticDelay, m_GI->m_ballisticDelay); }
int CUGCtrl::SetBallisticKeyMode(int mode) { return InRange(mode, 0, kMaxBallisticKeyMode, m_GI->m_ballisticKeyMode); }
int CUGCtrl::SetBallisticKeyDelay(int delay) { return InRange(delay, 0, INT32_MAX, m_GI->m_ballisticKeyDelay); }
int CUGCtrl::SetDoubleBufferMode(int mode) { return m_CUGGrid->SetDoubleBufferMode(mode); }
int CUGCtrl::SetMargin(int margin) { return InRange(margin, 0, INT32_MAX, m_GI->m_margin); }

int CUGCtrl::SetUserSizingMode(int mode) {
  m_GI->m_userSizingMode = mode;
  return 0;
}

int CUGCtrl::SetCancelMode(int mode) { return Flag(mode, m_GI->m_cancelMode); }

// Null is refused here and in the two methods below, so the sheet keeps the cursor it had.
int CUGCtrl::SetArrowCursor(HCURSOR cursor) {
  if (!cursor) return 1;
  m_GI->m_arrowCursor = cursor;
  return 0;
}

int CUGCtrl::SetWESizingCursor(HCURSOR cursor) {
  if (!cursor) return 1;
  m_GI->m_WEResizseCursor = cursor;
  return 0;
}

int CUGCtrl::SetNSSizingCursor(HCURSOR cursor) {
  if (!cursor) return 1;
  m_GI->m_NSResizseCursor = cursor;
  return 0;
}

int CUGCtrl::UseHints(int state) { return Flag(state, m_GI->m_enableHints); }
int CUGCtrl::UseVScrollHints(int state) { return Flag(state, m_GI->m_enableVScrollHints); }
int CUGCtrl::UseHScrollHints(int state) { return Flag(state, m_GI->m_enableHScrollHints); }

// Only stores the width; it shows at the next layout. SetSheetNumber copies it to the sheet it
// switches to.
int CUGCtrl::SetTabWidth(int width) {
  m_GI->m_tabWidth = width;
  return 0;
}

// The window stays the caller's and must outlive its use here. It is put on top of others without
// being moved or resized, and null cannot be used to clear it.
int CUGCtrl::SetTrackingWindow(CWnd* window) {
  if (!window) return 1;
  m_trackingWnd = window;
  ::SetWindowPos(window->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return 0;
}

int CUGCtrl::SetTrackingWindowMode(int mode) {
  m_GI->m_trackingWndMode = mode;
  return 0;
}

// The tracking window follows the drag cell without covering it.
void CUGCtrl::MoveTrackingWindow() {
  if (!m_trackingWnd || !m_trackingWnd->m_hWnd || !m_CUGGrid->m_hWnd) return;
  RECT cell;
  GetCellRect(m_GI->m_dragCol, m_GI->m_dragRow, &cell);
  // Window rectangles are in screen coordinates, so the cell's is converted before the two are
  // compared.
  m_CUGGrid->ClientToScreen(&cell);
  CRect old;
  m_trackingWnd->GetWindowRect(&old);
  CRect now = old;
  bool moved = false;
  // In mode 1 the window is always placed 30 pixels right of the cell and level with its top. In
  // other modes it stays put unless it covers the cell.
  if (m_GI->m_trackingWndMode == 1) {
    now.OffsetRect(cell.right + 30 - now.left, cell.top - now.top);
    moved = true;
  }
  RECT overlap;
  if (IntersectRect(&overlap, &now, &cell)) {
    const int screenW = ::GetSystemMetrics(SM_CXSCREEN), screenH = ::GetSystemMetrics(SM_CYSCREEN);
    // The 5 leaves a gap. If a window starting at 90 lies over a cell ending at 120 and reaches
    // past it, the overlap is 30, so it moves by 35 to 125.
    const int dx = overlap.right - overlap.left + 5, dy = overlap.bottom - overlap.top + 5;
    // Directions are tried in order: right, down, left of the cell, and finally above it with no
    // further check. On a screen 1920 wide, a right edge of 1900 plus 35 does not fit, so down is
    // tried next.
    if (now.right + dx <= screenW)
      now.OffsetRect(dx, 0);
    else if (now.bottom + dy <= screenH)
      now.OffsetRect(0, dy);
    else if (cell.left - now.Width() >= 0)
      now.OffsetRect(cell.left - now.Width() - now.left, 0);
    else
      now.OffsetRect(0, cell.top - now.Height() - now.top);
    moved = true;
  }
  if (!moved) return;
  // Called before the window moves, with its present and its coming rectangle.
  OnTrackingWindowMoved(&old, &now);
  m_trackingWnd->MoveWindow(&now, TRUE);
  m_trackingWnd->UpdateWindow();
}

// ---- tabs and colours ------------------------------------------------------------------------------

int CUGCtrl::AddTab(const char* label, long id) { return m_CUGTab->AddTab(label, id); }
int CUGCtrl::InsertTab(int position, const char* label, long id) { return m_CUGTab->InsertTab(position, label, id); }
int CUGCtrl::DeleteTab(long id) { return m_CUGTab->DeleteTab(id); }

int CUGCtrl::SetCurrentTab(long id) {
  // OnTabSelected is called only when the tab window accepted the id.
  if (m_CUGTab->SetCurrentTab(id) != 0) return 1;
  OnTabSelected(static_cast<int>(id));
  return 0;
}

int CUGCtrl::GetCurrentTab() { return m_CUGTab->GetCurrentTab(); }
int CUGCtrl::SetTabBackColor(long id, COLORREF color) { return m_CUGTab->SetTabBackColor(id, color); }
int CUGCtrl::SetTabTextColor(long id, COLORREF color) { return m_CUGTab->SetTabTextColor(id, color); }

// With odd row colouring off, the answer is white, not the grid's back colour.
COLORREF CUGCtrl::GetOddColor() const { return m_useOddColor ? m_oddRowColor.GetColor() : RGB(255, 255, 255); }
COLORREF CUGCtrl::GetHBackColor() const { return m_defBackColor.GetColor(); }
COLORREF CUGCtrl::OnGetDefBackColor(int section) { return m_defBackColor.GetColor(); }

int CUGCtrl::OnHint(int col, long row, int section, CString* text) {
  // Gives a default hint, such as "Col:3 Row:12" for column 3 and row 12. The result is 1 even
  // when there is no string to fill.
  if (text) text->Format("Col:%d Row:%ld", col, row);
  return 1;
}
