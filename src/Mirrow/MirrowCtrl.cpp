/*
 * Builds, sets up and takes down the grid control of a form. The constructor ties the cell store
 * to the bound cells, so that row moves also reach the change marks. Create makes the window,
 * writes the default looks, attaches the store as data source, and only then sets rows, columns
 * and the settings that depend on them; the timer it starts last drives the marks. AfterLoad
 * applies the stored column order, and the two exported functions create and delete controls by
 * program id.
 */
#include "MirrowCtrl.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "BoundCells.h"
#include "IScript.h"
#include "MirrowPlugIn.h"
#include "Quillon/Log.h"
#include "UGButtonType.h"
#include "UTMaskedEdit.h"
#include "api/FormCtrl.h"

namespace {

// Colour resources of the grid's look.
enum : int {
  kGridLineColor = 11,
  kHeadingBackColor = 12,
  kHeadingTextColor = 13,
  kControlBackColor = 14,
  kControlTextColor = 15,
  kTailBackColor = 23,
};

constexpr short kLeftMiddle = 33;
constexpr short kCentreMiddle = 36;
constexpr short kMiddle = 32;

}  // namespace

CMirrowCtrl::CMirrowCtrl() : m_pBoundCells(std::make_unique<CBoundCells>()) {
  m_CellStore.SetRowWatcher(m_pBoundCells.get());
  // A change mark follows its cell when rows move, and runs out there.
  m_pBoundCells->SetRowsMoved([this](const std::function<long(long)>& rowOf) {
    for (AutoUpdateCell& record : m_arrAutoUpdate)
      if (record.col >= 0) record.row = rowOf(record.row);
  });
  m_szDefault = CSize(400, 200);
  m_bDragDropEvent = 1;
  m_BackColor.FromID(kControlBackColor);
  m_ForeColor.FromID(kControlTextColor);
  DefineClass(kClassId, kProgId);
}

CMirrowCtrl::~CMirrowCtrl() {
  // The engine's windows draw with the cell types and the store: they go first.
  if (m_hWnd) DestroyWindow();
  // The constructor gave the store a raw pointer to the bound cells; it is taken back before the
  // members are destroyed, so their order does not matter.
  m_CellStore.SetRowWatcher(nullptr);
}

BOOL CMirrowCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) {
    SetScript(form->GetScript());
    m_zoom = form->GetZoom();
  }
  // Create can run again on a live control: the old window goes first, and its OnDestroy stops the
  // old mark timer before a new one starts below.
  if (m_hWnd) DestroyWindow();
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  if (!m_bEnable) style |= WS_DISABLED;
  if (m_bTabStop) style |= WS_TABSTOP;
  if (m_bBorder) style |= WS_BORDER;
  // The zoom is applied to a copy, so m_rcRect keeps the unzoomed size and a second Create does
  // not zoom it twice.
  CRealRect real = m_rcRect;
  if (form) form->AdjustZoom(real);
  if (!CreateGrid(style, real.GetRect(), CWnd::FromHandle(parent), id)) {
    ORVEX_LOG(CLog::Error, "Cannot Create");
    return FALSE;
  }
  m_hCtrlWnd = m_hWnd;
  m_hParentWnd = parent;

  CUGCell cell;
  GetGridDefault(&cell);
  cell.SetAlignment(kLeftMiddle);
  cell.SetBackColor(m_BackColor);
  cell.SetTextColor(m_ForeColor);
  SetGridDefault(&cell);
  GetHeadingDefault(&cell);
  cell.SetBackColor(CColorRes().FromID(kHeadingBackColor));
  cell.SetTextColor(CColorRes().FromID(kHeadingTextColor));
  SetHeadingDefault(&cell);
  GetTailDefault(&cell);
  cell.SetBackColor(CColorRes().FromID(kTailBackColor));
  cell.SetTextColor(CColorRes().FromID(kHeadingTextColor));
  SetTailDefault(&cell);
  // The pen object is reused, so its old GDI pen is released before a new one is made in it.
  m_GI->m_defBorderPen.DeleteObject();
  m_GI->m_defBorderPen.CreatePen(PS_SOLID, 1, CColorRes().FromID(kGridLineColor));

  // Attached only while it is not the default source yet, so that the store is not added twice.
  if (m_GI->m_defDataSource != &m_CellStore) SetDefFeedwell(AddFeedwell(&m_CellStore));
  if (form) {
    MakeZoomFont();
    SetDefFont(m_ZoomFont.GetFont());
  }

  SetNumberRows(m_nRows, 0);
  SetNumberCols(m_nCols, 0);
  m_GI->m_defRowHeight = m_nDefRowHeight;
  SetTH_NumberRows(m_nHeadRows);
  SetTT_NumberRows(m_nTailRows);
  ApplyRowHeights();
  LockRows(m_nFixedRows);
  LockColumns(m_nFixedCols);
  SetUniformRowHeight(1);
  // Runs after SetNumberCols, since only existing columns have a default to colour.
  for (int col = 0; col < GetNumberCols(); ++col) {
    GetColDefault(col, &cell);
    cell.SetTextColor(m_ForeColor);
    cell.SetBackColor(m_BackColor);
    SetColDefault(col, &cell);
  }
  // The designer always lets headings be dragged to reorder columns.
  EnableColSwapping(m_bAllowColSwap || IsDesignMode());
  // -1 means no check box column. This has to follow the column and row counts:
  // SetCheckBoxColumnType ignores a column out of range and places its boxes by the heading and
  // tail rows.
  if (m_nCheckBoxColumn != -1) SetCheckBoxColumnType(m_nCheckBoxColumn, 2, kCheckBoxColumnStyle);
  if (m_bFullRowSelect) {
    SetHighlightRow(1, 0);
    SetCurrentCellMode(3);
    SetMultiSelectMode(0);
  }
  UseHints(1);
  if (m_bShow || IsDesignMode()) ShowWindow(SW_SHOW);
  m_nTimerId = SetTimer(kMarkTimer, kMarkPeriod, nullptr);
  return TRUE;
}

void CMirrowCtrl::OnSetup() {
  SetHighlightRow(0, 0);
  SetCurrentCellMode(1);
  SetMultiSelectMode(1);
  SetDoubleBufferMode(1);
  SetVScrollMode(1);
  SetHScrollMode(1);
  SetUserSizingMode(2);
  SetSH_Width(0);
  SetTH_Height(0);
  EnableCellOverLap(0);
  m_nSortArrowType = 4;
  m_nSortCol = 0;
  m_bSortAscending = 1;
  const int engineTypes[] = {-1, -1, 2, 1, 5, 6};
  // Copied before the registrations below, so that the ids they store are not overwritten.
  std::copy(std::begin(engineTypes), std::end(engineTypes), m_nCellTypes);
  // A second window (Create again) finds its types registered already.
  const auto registered = [this](CUGCellType* type) {
    const int id = CUGCtrl::GetCellType(type);
    return id >= 0 ? id : static_cast<int>(AddCellType(type));
  };
  m_nCellTypes[kStockUpDown] = registered(&m_StockUpDownType);
  m_nCellTypes[kStockHoga] = registered(&m_StockHogaType);
  m_nCellTypes[kMarquee] = registered(&m_MarqueeType);
  // The cast gives null if type 5 is not a CUGButtonType, and then nothing is set.
  if (auto* button = dynamic_cast<CUGButtonType*>(GetCellType(5))) button->SetBrushwright(m_pBrushwright);
  CUGCell cell;
  GetGridDefault(&cell);
  cell.SetAlignment(kMiddle);
  // Cells become read-only by default only when an initialized script is present; otherwise the
  // default keeps what it had.
  if (m_pScript && m_pScript->IsInitialized()) cell.SetReadOnly(TRUE);
  SetGridDefault(&cell);
  GetHeadingDefault(&cell);
  cell.SetCellTypeEx(2);
  SetHeadingDefault(&cell);
}

void CMirrowCtrl::AfterLoad() {
  CCtrlBindableBase::AfterLoad();
  for (std::size_t i = 0; i < m_arrLoadedColOrder.size(); ++i)
    SetColTranslation(static_cast<int>(i), m_arrLoadedColOrder[i]);
  // This count becomes the floor for later updates: GetMaxRows starts from it, so data with fewer
  // values does not shrink the grid below it.
  m_nRowsAtLoad = m_nRows;
  // What was drawn while the form loaded showed the columns in their stored order.
  if (m_hWnd && !m_arrLoadedColOrder.empty()) RedrawAll();
}

void CMirrowCtrl::ApplyRowHeights() {
  m_GI->m_defRowHeight = m_nDefRowHeight;
  SetTH_Height(m_nDefRowHeight * m_nHeadRows);
  // Heading rows count down from -1, tail rows up from 0. With two heading rows of height 20 the
  // heading is 40 high, and rows -1 and -2 get 20 each.
  for (int row = -1; row >= -m_nHeadRows; --row) SetTH_RowHeight(row, m_nDefRowHeight);
  SetTT_Height(m_nDefRowHeight * m_nTailRows);
  for (int row = 0; row < m_nTailRows; ++row) SetTT_RowHeight(row, m_nDefRowHeight);
}

void CMirrowCtrl::SetCheckBoxColumnType(int col, int type, long typeEx) {
  if (!m_hWnd || col < 0 || col >= GetNumberCols()) return;
  CUGCell cell;
  const auto mark = [&](CUGCell& target) {
    target.SetCellType(type);
    target.SetCellTypeEx(typeEx);
    target.SetAlignment(kCentreMiddle);
  };
  // The heading's box goes into the row furthest from -1, so row -2 with two heading rows. Each
  // place is read before it is marked, so its text and colours stay.
  GetCell(col, -m_nHeadRows, &cell);
  mark(cell);
  SetCell(col, -m_nHeadRows, &cell);
  RedrawCell(col, -m_nHeadRows);
  GetColDefault(col, &cell);
  mark(cell);
  SetColDefault(col, &cell);
  RedrawCol(col);
  // The box in the tail sums up the column: it sits in the first tail row.
  if (m_nTailRows > 0) {
    GetCell(col, 0, &cell, 1);
    mark(cell);
    SetCell(col, 0, &cell, 1);
    RedrawCell(col, 0, 1);
  }
}

// In virtual mode the binding lives in the column default and `row` is ignored. SetBoundCell must
// choose the same way, or a binding would be read from one place and written to another.
int CMirrowCtrl::GetBoundCell(int col, long row, CUGCell* cell) {
  return m_virtualMode ? GetColDefault(col, cell) : GetCell(col, row, cell);
}

int CMirrowCtrl::SetBoundCell(int col, long row, CUGCell* cell) {
  return m_virtualMode ? SetColDefault(col, cell) : SetCell(col, row, cell);
}

void CMirrowCtrl::OnDestroy() {
  CUGCtrl::OnDestroy();
  if (m_nTimerId) KillTimer(m_nTimerId);
  // Timer id and handle are reset after their release, so that destroying a later window does not
  // release them again.
  m_nTimerId = 0;
  KillTimer(kOpenerTimer);
  if (m_hWorkbookOpener) CloseHandle(m_hWorkbookOpener);
  m_hWorkbookOpener = nullptr;
}

// Goes straight to CWnd, so a CUGCtrl override would be passed over.
BOOL CMirrowCtrl::PreTranslateMessage(MSG* msg) { return CWnd::PreTranslateMessage(msg); }

int CMirrowCtrl::ArgumentError() {
  ORVEX_LOG(CLog::Error, "Argument Parsing Error");
  return 0;
}

// ---- the library's control entry points ----

extern "C" ITypeImpl* CreateFormControl(const char* progId) {
  if (!progId || std::strcmp(progId, CMirrowCtrl::kProgId) != 0) return nullptr;
  // The caller owns the new control and hands it back to DestroyFormControl. An unknown or null
  // program id gives null instead.
  return static_cast<CCtrlBindableBase*>(new CMirrowCtrl);
}

// Deleting here keeps creation and release in the same module; a null pointer or another program
// id does nothing.
extern "C" void DestroyFormControl(const char* progId, ITypeImpl* control) {
  if (!progId || !control || std::strcmp(progId, CMirrowCtrl::kProgId) != 0) return;
  delete control;
}
