/*
 * Draws a cell with a drop button at its right edge and opens a list box of choices below it. A
 * press on the button, a double click, Enter or Ctrl+Down leads to StartDropList, which reads the
 * items from the cell's label text, lets the notification handler see them and creates the list
 * window over the grid. m_btnCol and m_btnRow name the cell whose list is open and are shared with
 * the list box through pointers; -1 means no cell. m_btnDown tells only whether the button is
 * drawn pressed.
 */
#include "UGDropListType.h"

#include <algorithm>
#include <cmath>

#include "CellTypeParts.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGLstBox.h"
#include "UGMultiSelect.h"
#include "UGXPThemes.h"
#include "platform/array.h"

namespace {

constexpr UGID kDropListId = {0x1667A6A0, 0xF746, 0x11D0, {0x9C, 0x7F, 0x00, 0x80, 0xC8, 0x3F, 0x71, 0x2F}};
constexpr int kCurrentOnly = 512;
constexpr int kMaxShownItems = 15;
constexpr UINT kListId = 123;

void Arrow(CDC* dc, const RECT& strip, COLORREF color) { mirrow::SmallArrow(dc, strip, color, false); }

}  // namespace

CUGDropListType::CUGDropListType()
    : m_btnWidth(::GetSystemMetrics(SM_CXVSCROLL)), m_listBox(std::make_unique<CUGLstBox>()) {
  m_pen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
  m_brush.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
  m_canOverLap = 0;
}

CUGDropListType::~CUGDropListType() {
  // The box points to fields of this object, so its window goes while they still exist.
  if (m_listBox && m_listBox->m_hWnd) m_listBox->DestroyWindow();
}

const UGID* CUGDropListType::GetUGID() { return &kDropListId; }

// Each item ends with a comma: "Red,Blue," gives Red and Blue, while text after the last comma is
// not added. Two commas in a row give an empty item.
void CUGDropListType::SplitItems(const char* label, CStringArray* items) {
  CString text(label ? label : "");
  int start = 0;
  for (int comma = text.Find(',', start); comma >= 0; comma = text.Find(',', start)) {
    items->Add(text.Mid(start, comma - start));
    start = comma + 1;
  }
}

int CUGDropListType::GetEditArea(RECT* rect) {
  // Keeps the editor off the button and the one pixel left of it, where OnDraw ends the text too.
  rect->right -= m_btnWidth + 1;
  return 0;
}

void CUGDropListType::CloseList() {
  m_btnCol = -1;
  m_btnRow = -1;
  if (m_listBox->m_hWnd) {
    m_listBox->ShowWindow(SW_HIDE);
    m_listBox->DestroyWindow();
  }
}

int CUGDropListType::OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) {
  // With multiple selection on, a Shift or Ctrl click is answered without touching the button or
  // the list.
  if (m_ctrl->m_GI->m_multiSelectFlag && (::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0)) return 1;
  if (!updn) {
    // StartDropList clears m_btnDown once the list is up, so the release after a successful
    // opening has nothing to do here.
    if (!m_btnDown) return 0;
    m_btnDown = 0;
    m_ctrl->RedrawCell(col, row);
    return 1;
  }
  if (point->x <= rect->right - m_btnWidth) {
    // A press beside the button ends the -2 state, so that the next press on the button opens a
    // list again.
    if (m_btnCol == -2) m_btnCol = -1;
    return 0;
  }
  // The press that took the focus from an open list closed it (-2 until the list window goes):
  // a press on the button of an open list only closes it.
  const bool closedByThisPress = m_btnCol == -2 && m_listBox->m_hWnd;
  if (closedByThisPress || (m_btnCol == col && m_btnRow == row)) {
    CloseList();
    return 0;
  }
  m_btnDown = 1;
  // The cell has to be set before StartDropList, which reads it from these fields.
  m_btnCol = col;
  m_btnRow = row;
  m_ctrl->RedrawCell(col, row);
  StartDropList();
  return 1;
}

int CUGDropListType::OnDClicked(int col, long row, RECT* rect, POINT* point) {
  if (point->x <= rect->right - m_btnWidth) return 0;
  // The second press of a double click arrives here and is handled like a single press on the
  // button.
  return OnLClicked(col, row, 1, rect, point);
}

bool CUGDropListType::IsDropKey(UINT key) { return key == VK_RETURN || (key == VK_DOWN && ::GetKeyState(VK_CONTROL) < 0); }

// Sets the cell as a button press would, opens the list and zeroes the key, so that whoever reads
// it afterwards finds no key left.
int CUGDropListType::OnKeyDown(int col, long row, UINT* key) {
  if (!IsDropKey(*key)) return 0;
  m_btnCol = col;
  m_btnRow = row;
  StartDropList();
  *key = 0;
  return 1;
}

int CUGDropListType::OnCharDown(int, long, UINT* key) { return IsDropChar(*key) ? 1 : 0; }

void CUGDropListType::OnKillFocus(int, long, CUGCell*) { CloseList(); }

// Returns 0 once a new list is on screen. It returns 1 when a list already has the focus, the cell
// is read-only, the notification answers 0 or the window cannot be created.
int CUGDropListType::StartDropList() {
  if (m_listBox->m_HasFocus) return 1;
  if (m_listBox->m_hWnd) m_listBox->DestroyWindow();
  CUGCell cell;
  m_ctrl->GetCellIndirect(m_btnCol, m_btnRow, &cell);
  if (cell.GetReadOnly()) return 1;
  // The list takes its items and its place from the grid's current cell, so that cell replaces the
  // one set by the click or key.
  m_btnCol = m_ctrl->GetCurrentCol();
  m_btnRow = m_ctrl->GetCurrentRow();
  m_ctrl->GetCellIndirect(m_btnCol, m_btnRow, &cell);
  CStringArray items;
  SplitItems(cell.GetLabelText(), &items);
  // The handler receives the address of the array, so it can change the items before they are
  // shown; an answer of 0 stops the opening.
  if (!OnCellTypeNotify(m_ID, m_btnCol, m_btnRow, 100, reinterpret_cast<long>(&items))) return 1;

  CFont* font = cell.GetFont() ? cell.GetFont() : m_ctrl->m_GI->m_defFont;
  HFONT handle = font ? static_cast<HFONT>(font->GetSafeHandle()) : static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
  int itemHeight = 12;
  LOGFONT lf{};
  if (handle && ::GetObject(handle, sizeof lf, &lf)) {
    itemHeight = lf.lfHeight;
    if (itemHeight < 0) {
      CDC* screen = CDC::FromHandle(::GetDC(nullptr));
      const int dpi = screen ? screen->GetDeviceCaps(LOGPIXELSY) : 96;
      ::ReleaseDC(nullptr, screen ? screen->GetSafeHdc() : nullptr);
      // A negative height is made positive and scaled by dpi / 72: -12 at 96 dpi gives 16, and
      // with the 2 added below each list row is 18 pixels high.
      itemHeight = static_cast<int>(std::lround(-itemHeight * dpi / 72.0));
    }
  }
  RECT cellRect;
  m_ctrl->GetCellRect(m_btnCol, m_btnRow, &cellRect);
  const int shown = std::min(static_cast<int>(items.GetSize()), kMaxShownItems);
  // Room for at most 15 rows, the rest being reached by scrolling. Three items with an itemHeight
  // of 16 give 3 * 18 + 6 = 60 pixels.
  CRect list(cellRect.left + 10, cellRect.bottom, cellRect.right + 10, cellRect.bottom + shown * (itemHeight + 2) + 6);
  CRect area;
  m_ctrl->m_CUGGrid->GetClientRect(&area);
  // Moves the list up by what sticks out, but not past the top edge: with top 20, bottom 150 and
  // an area ending at 120 it moves by 20, not 30, and its first rows stay visible.
  if (list.bottom > area.bottom) list.OffsetRect(0, -std::min<LONG>(list.bottom - area.bottom, list.top));
  if (list.right > area.right) list.OffsetRect(-std::min<LONG>(list.right - area.right, list.left), 0);

  CUGLstBox* box = m_listBox.get();
  box->m_ctrl = m_ctrl;
  box->m_cellType = this;
  box->m_cellTypeId = m_ID;
  // The box gets the addresses, not copies, so both sides work on the same open-cell state.
  box->m_col = &m_btnCol;
  box->m_row = &m_btnRow;
  if (!box->Create(WS_CHILD | WS_BORDER | WS_VSCROLL, list, m_ctrl->m_CUGGrid, kListId)) return 1;
  if (handle) box->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(handle), FALSE);
  box->SetItemHeight(0, itemHeight + 2);
  for (int i = 0; i < items.GetSize(); ++i) box->AddString(items[i]);
  box->ShowWindow(SW_SHOW);
  box->SetFocus();
  m_btnDown = 0;
  m_ctrl->RedrawCell(m_btnCol, m_btnRow);
  return 0;
}

void CUGDropListType::DrawButton(CDC* dc, const RECT& strip, bool pressed, bool readOnly) {
  const double scale = dc->IsPrinting() ? m_printScale : 1.0;
  RECT edge = strip;
  mirrow::DrawEdgeLines(dc, &edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, std::max(1, mirrow::Scaled(1, scale)));
  dc->FillRect(&edge, &m_brush);
  CPen* old = dc->SelectObject(&m_pen);
  dc->MoveTo(strip.left, strip.top);
  dc->LineTo(strip.left, strip.bottom);
  dc->SelectObject(old);
  DrawDropArrow(dc, strip, readOnly, scale);
}

void CUGDropListType::DrawDropArrow(CDC* dc, const RECT& strip, bool readOnly, double scale) {
  if (dc->IsPrinting()) {
    mirrow::SmallArrow(dc, strip, RGB(0, 0, 0), false, scale);
    dc->SelectStockObject(BLACK_PEN);
    dc->MoveTo(strip.left, strip.top);
    dc->LineTo(strip.right, strip.top);
    return;
  }
  if (readOnly) {
    // A white arrow one pixel lower and to the right under the grey one gives the etched look of a
    // disabled button.
    RECT etched = strip;
    OffsetRect(&etched, 1, 1);
    Arrow(dc, etched, RGB(255, 255, 255));
    Arrow(dc, strip, RGB(128, 128, 128));
  } else {
    Arrow(dc, strip, RGB(0, 0, 0));
  }
}

void CUGDropListType::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (!m_themeOverride) m_useThemes = cell->UseThemes();
  const long style = cell->IsPropertySet(UGCELL_CELLTYPEEX_SET) ? cell->GetCellTypeEx() : 0;
  // With this style bit the button belongs to the current cell alone; other cells are drawn by the
  // base class as plain text.
  if ((style & kCurrentOnly) && !current) {
    CUGCellType::OnDraw(dc, rect, col, row, cell, selected, 0);
    return;
  }
  const int width = dc->IsPrinting() ? static_cast<int>(m_btnWidth * m_printScale) : m_btnWidth;
  RECT inner = *rect;
  DrawCellBorder(dc, rect, &inner, col, row, cell);
  RECT strip = inner;
  // In a cell narrower than the button the strip shrinks to the cell. For a cell from 100 to 110
  // and a width of 17 it starts at 100, the text would end at 99, and no text is drawn.
  strip.left = std::max(inner.left, inner.right - width);
  // One object can draw many cells, so the pressed look needs the matching coordinates as well as
  // the flag.
  const bool pressed = m_btnDown && current && m_btnCol == col && m_btnRow == row;
  DrawButton(dc, strip, pressed, cell->GetReadOnly() != 0);
  RECT text = inner;
  text.right = strip.left - 1;
  if (text.right > text.left) DrawText(dc, &text, 0, col, row, cell, selected, current);
}

void CUGDropListType::GetBestSize(CDC* dc, CSize* size, CUGCell* cell) {
  CUGCellType::GetBestSize(dc, size, cell);
  size->cx += m_btnWidth;
}
