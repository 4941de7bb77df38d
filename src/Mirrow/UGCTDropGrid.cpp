/*
 * Draws a cell with a drop button at its right edge and runs a pop-up window holding a small grid,
 * from which the user picks the cell's value. A press on the button or a drop key records the open
 * cell and calls ShowPopupGridWnd, which builds a fresh grid and shows it unless the kOpening
 * notification refuses. Return, a double click, Escape or lost focus in the small grid come back
 * through its m_cellType pointer. A pick must come before the close, because OnClosePopup clears
 * m_open and resets the open cell to -1.
 */
#include "UGCTDropGrid.h"

#include <algorithm>

#include "CellTypeParts.h"
#include "UGDropListType.h"
#include "UGGrid.h"
#include "UGXPThemes.h"

namespace {

constexpr UGID kDropGridId = {0xFD332181, 0xD183, 0x428A, {0xB5, 0xC5, 0x90, 0x3C, 0x92, 0x01, 0xC6, 0xF1}};
// Bits of the extended cell type: the first keeps the button off cells that are not current, the
// second lets the pop-up reach past the grid's client area.
constexpr long kCurrentOnly = 0x200, kMayLeaveGrid = 2;
constexpr long kOpening = 100, kClosed = 101, kPicked = 102;
constexpr UINT kDropGridId2 = 3551512;
constexpr int kPopupSize = 100;

}  // namespace

// ---- the small grid ------------------------------------------------------------------------------

void CDropDownCug::OnKillFocus(int, CWnd* newWindow) {
  if (!m_cellType) return;
  HWND parentArea = m_parentGrid && m_parentGrid->m_CUGGrid ? m_parentGrid->m_CUGGrid->m_hWnd : nullptr;
  // A negative key state means the left button is down now, so this records that a press in the
  // cell area took the focus. It is set before the close so that OnLClicked, handling that same
  // press, does not open the pop-up again.
  m_cellType->m_closedByPress = newWindow && newWindow->m_hWnd == parentArea && ::GetKeyState(VK_LBUTTON) < 0;
  m_cellType->OnClosePopup();
}

void CDropDownCug::OnKeyDown(UINT* key, int) {
  if (!m_cellType || (*key != VK_ESCAPE && *key != VK_RETURN)) return;
  if (*key == VK_RETURN) m_cellType->OnSelectedGridItem(nullptr);
  *key = 0;
  m_cellType->OnClosePopup();
}

void CDropDownCug::OnDClicked(int col, long row, RECT*, POINT*, int) {
  // A double click at a negative column or row picks nothing and leaves the pop-up open.
  if (!m_cellType || col < 0 || row < 0) return;
  m_cellType->OnSelectedGridItem(nullptr);
  m_cellType->OnClosePopup();
}

// ---- the cell type -------------------------------------------------------------------------------

CUGCTDropGrid::CUGCTDropGrid()
    : m_btnWidth(::GetSystemMetrics(SM_CXVSCROLL)), m_record(std::make_unique<CreateDropDownGrid>()) {
  m_facePen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
  m_faceBrush.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
  m_canOverLap = 0;
}

CUGCTDropGrid::~CUGCTDropGrid() {
  // Both grids are children of m_host, so their windows go first; either pointer may be null.
  for (auto* grid : {m_dropGrid.get(), m_closedGrid.get()})
    if (grid && grid->m_hWnd) grid->DestroyWindow();
  if (m_host.m_hWnd) m_host.DestroyWindow();
}

const UGID* CUGCTDropGrid::GetUGID() { return &kDropGridId; }

void CUGCTDropGrid::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (!m_themeOverride) m_useThemes = cell->UseThemes();
  if ((cell->GetCellTypeEx() & kCurrentOnly) && !current) {
    CUGCellType::OnDraw(dc, rect, col, row, cell, selected, 0);
    return;
  }
  const double scale = dc->IsPrinting() ? m_printScale : 1.0;
  RECT inner = *rect;
  DrawCellBorder(dc, rect, &inner, col, row, cell);
  const RECT strip = mirrow::ButtonStrip(dc, inner, m_btnWidth, scale);
  RECT text = inner;
  // The text stops one pixel short of the button and is skipped when the column leaves no room for
  // it.
  text.right = strip.left - 1;
  if (text.right > text.left) DrawText(dc, &text, 0, col, row, cell, selected, current);
  RECT face = strip;
  if (Themed() && UGXPThemes::DrawBackground(mirrow::GridWindow(m_ctrl), dc->GetSafeHdc(), L"COMBOBOX", 1, 0, &face,
                                             &face, true))
    return;
  // One cell type object draws many cells, so the pressed look is limited to the recorded open
  // cell.
  const bool pressed = m_pressed && m_openCol == col && m_openRow == row;
  mirrow::DrawButtonFace(dc, strip, pressed, &m_facePen, &m_faceBrush, std::max(1, mirrow::Scaled(1, scale)));
  CUGDropListType::DrawDropArrow(dc, strip, cell->GetReadOnly() != 0, scale);
}

void CUGCTDropGrid::Forget() {
  m_openCol = -1;
  m_openRow = -1;
}

int CUGCTDropGrid::OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) {
  const bool closedByPress = m_closedByPress;
  // The mark is used up by the first click event after the close, so a later press on the same
  // cell opens the pop-up normally.
  m_closedByPress = false;
  if (!updn) {
    if (!m_pressed) return 0;
    m_ctrl->RedrawCell(col, row);
    return 1;
  }
  // With a right edge of 200 and a button 17 wide, x = 183 still belongs to the text and 184 is on
  // the button.
  if (point->x <= rect->right - m_btnWidth) return 0;
  if (m_open && m_openCol == col && m_openRow == row) {
    OnClosePopup();
    return 0;
  }
  // The press on the button of the open cell took the focus from the pop-up, which closed it.
  if (closedByPress && col == m_closedCol && row == m_closedRow) return 0;
  m_btnRect = RECT{rect->right - m_btnWidth, rect->top, rect->right, rect->bottom};
  // ShowPopupGridWnd takes the cell from these members, not from arguments, so they are set before
  // the call.
  m_openCol = col;
  m_openRow = row;
  m_pressed = 1;
  m_ctrl->RedrawCell(col, row);
  ShowPopupGridWnd();
  return 1;
}

int CUGCTDropGrid::OnMouseMove(int, long, POINT* point, UINT flags) {
  if (!(flags & MK_LBUTTON)) return 1;
  if (m_openCol < 0 || m_open) return 0;
  const int inside = PtInRect(&m_btnRect, *point) ? 1 : 0;
  if (inside != m_pressed) {
    m_pressed = inside;
    m_ctrl->RedrawCell(m_openCol, m_openRow);
  }
  return 0;
}

int CUGCTDropGrid::OnKeyDown(int col, long row, UINT* key) {
  if (!CUGDropListType::IsDropKey(*key)) return 0;
  RECT rect;
  m_ctrl->GetCellRect(col, row, &rect);
  m_btnRect = RECT{rect.right - m_btnWidth, rect.top, rect.right, rect.bottom};
  m_openCol = col;
  m_openRow = row;
  ShowPopupGridWnd();
  *key = 0;
  return 1;
}

int CUGCTDropGrid::OnCharDown(int, long, UINT* key) { return CUGDropListType::IsDropChar(*key) ? 1 : 0; }

void CUGCTDropGrid::OnKillFocus(int, long, CUGCell*) {
  if (m_pressed) OnClosePopup();
}

int CUGCTDropGrid::GetEditArea(RECT* rect) {
  // Keeps an editor off the button: a right edge of 100 becomes 82 when the button is 17 wide.
  rect->right -= m_btnWidth + 1;
  return 0;
}

void CUGCTDropGrid::GetBestSize(CDC* dc, CSize* size, CUGCell* cell) {
  CUGCellType::GetBestSize(dc, size, cell);
  if (!(cell->GetCellTypeEx() & kCurrentOnly)) size->cx += m_btnWidth;
}

// Returns 0 once the pop-up is shown and 1 when the kOpening handler refuses it.
int CUGCTDropGrid::ShowPopupGridWnd() {
  CUGCell cell;
  m_ctrl->GetCellIndirect(m_openCol, m_openRow, &cell);
  RECT at;
  m_ctrl->GetCellRect(m_openCol, m_openRow, &at);
  // Cell-area coordinates to the grid window's: past the headings on both sides.
  ::MapWindowPoints(m_ctrl->m_CUGGrid->m_hWnd, m_ctrl->m_hWnd, reinterpret_cast<POINT*>(&at), 2);
  RECT popup{at.left, at.bottom, at.left + kPopupSize, at.bottom + kPopupSize};
  if (!(cell.GetCellTypeEx() & kMayLeaveGrid)) {
    RECT client;
    m_ctrl->GetClientRect(&client);
    // Moves the pop-up up by its overshoot, but never past the top edge. With a client bottom of
    // 300, a pop-up at 260 to 360 moves to 200 to 300; with a client bottom of 80, one at 60 to
    // 160 moves only 60, to 0 to 100.
    if (popup.bottom > client.bottom) OffsetRect(&popup, 0, -std::min(popup.bottom - client.bottom, popup.top));
    if (popup.right > client.right) OffsetRect(&popup, -std::min(popup.right - client.right, popup.left), 0);
  }
  if (!m_host.m_hWnd) {
    static const char* cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    // Owned by the grid: the pop-up goes when the grid does.
    m_host.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, cls, "", WS_POPUP, 0, 0, 0, 0, m_ctrl->m_hWnd, nullptr);
  }
  for (auto* grid : {m_dropGrid.get(), m_closedGrid.get()})
    if (grid && grid->m_hWnd) grid->DestroyWindow();
  m_closedGrid.reset();
  m_dropGrid = std::make_unique<CDropDownCug>();
  m_dropGrid->CreateGrid(WS_CHILD | WS_BORDER, RECT{0, 0, 0, 0}, &m_host, kDropGridId2);
  *m_record = CreateDropDownGrid{popup, m_dropGrid.get(), &m_host};
  // A zero result refuses the opening and undoes the recorded state. The handler can change the
  // rectangle, still in grid window coordinates, because it is read back from the record below.
  if (!OnCellTypeNotify(m_ID, m_openCol, m_openRow, kOpening, reinterpret_cast<long>(m_record.get()))) {
    m_dropGrid->DestroyWindow();
    m_dropGrid.reset();
    m_pressed = 0;
    m_ctrl->RedrawCell(m_openCol, m_openRow);
    Forget();
    return 1;
  }
  // Linked only after acceptance, so events in the small grid during the notification cannot reach
  // the cell type.
  m_dropGrid->m_parentGrid = m_ctrl;
  m_dropGrid->m_cellType = this;
  RECT screen = m_record->rect;
  ::MapWindowPoints(m_ctrl->m_hWnd, nullptr, reinterpret_cast<POINT*>(&screen), 2);
  m_host.MoveWindow(&screen);
  m_host.ShowWindow(SW_SHOWNOACTIVATE);
  m_dropGrid->MoveWindow(0, 0, screen.right - screen.left, screen.bottom - screen.top);
  m_dropGrid->ShowWindow(SW_SHOW);
  m_dropGrid->m_CUGGrid->SetFocus();
  // Set after SetFocus, so a close triggered by that focus change finds m_open false and returns
  // at once.
  m_open = true;
  m_pressed = 1;
  m_ctrl->RedrawCell(m_openCol, m_openRow);
  return 0;
}

int CUGCTDropGrid::OnSelectedGridItem(SelectedGridItem* item) {
  if (!m_open) return 1;
  CUGCell cell;
  m_ctrl->GetCell(m_openCol, m_openRow, &cell);
  if (cell.GetReadOnly()) return 1;
  SelectedGridItem current;
  CUGCell picked;
  if (!item) {
    const int col = m_dropGrid->GetCurrentCol();
    const long row = m_dropGrid->GetCurrentRow();
    // The new cell starts from the open cell's own info and takes just the text from the small
    // grid.
    picked.CopyInfoFrom(&cell);
    picked.SetText(m_dropGrid->QuickGetText(col, row));
    current = SelectedGridItem{col, row, &picked, m_dropGrid.get()};
    item = &current;
  }
  if (!OnCellTypeNotify(m_ID, m_openCol, m_openRow, kPicked, reinterpret_cast<long>(item))) return 1;
  // Stores item->cell as it stands after the notification, so a handler can alter the cell or veto
  // the pick by returning zero.
  m_ctrl->SetCell(m_openCol, m_openRow, item->cell);
  return 0;
}

void CUGCTDropGrid::OnClosePopup() {
  if (!m_open) return;
  // Cleared first because hiding the window can move the focus and re-enter here through the small
  // grid's OnKillFocus.
  m_open = false;
  if (m_host.m_hWnd && m_host.IsWindowVisible()) m_host.ShowWindow(SW_HIDE);
  OnCellTypeNotify(m_ID, m_openCol, m_openRow, kClosed, 0);
  m_dropGrid->m_cellType = nullptr;
  // This call may come from a handler of the small grid itself, so the object is parked here, not
  // deleted, until the next opening or the destructor.
  m_closedGrid = std::move(m_dropGrid);
  m_pressed = 0;
  m_closedCol = m_openCol;
  m_closedRow = m_openRow;
  Forget();
  // The grid may be going away itself, which is what took the focus from the pop-up.
  if (m_ctrl->m_CUGGrid && ::IsWindow(m_ctrl->m_CUGGrid->m_hWnd)) {
    m_ctrl->m_CUGGrid->Invalidate();
    m_ctrl->m_CUGGrid->SetFocus();
  }
}
