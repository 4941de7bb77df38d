/*
 * Scrolls cell text from right to left, driven by a timer on the grid window. Drawing a cell on
 * screen starts the timer; on each tick TimerProc looks up the type in a shared map, and Advance
 * moves its visible cells on by one pixel and repaints them. The position is kept in each cell's
 * parameter, so cells scroll independently of each other. Once no cell of this type is in view the
 * timer stops, until OnDraw starts it again.
 */
#include "UGMarqueeType.h"

#include <algorithm>
#include <map>

#include "UGCtrl.h"
#include "UGGrid.h"

namespace {

constexpr UGID kMarqueeId = {0xB05FA28B, 0xDCAA, 0x11D5, {0x9B, 0x39, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD}};

// The marquee type behind each running timer, by grid window and timer id.
std::map<std::pair<HWND, UINT_PTR>, CUGMarqueeType*>& Running() {
  static std::map<std::pair<HWND, UINT_PTR>, CUGMarqueeType*> running;
  return running;
}

HWND GridWindow(CUGCtrl* ctrl) { return ctrl ? ctrl->m_hWnd : nullptr; }

}  // namespace

// The running map holds plain pointers, so the entry has to go before the object does.
CUGMarqueeType::~CUGMarqueeType() { Stop(); }

const UGID* CUGMarqueeType::GetUGID() { return &kMarqueeId; }

void CUGMarqueeType::Stop() {
  if (!m_timerID) return;
  HWND grid = GridWindow(m_ctrl);
  if (grid && ::IsWindow(grid)) ::KillTimer(grid, m_timerID);
  Running().erase({grid, m_timerID});
  m_timerID = 0;
}

void CUGMarqueeType::StartUp() {
  // A running timer is ended first, which lets SetScrollInterval call this to apply a new
  // interval.
  Stop();
  HWND grid = GridWindow(m_ctrl);
  if (!grid || m_ID < 0) return;
  m_timerID = ::SetTimer(grid, static_cast<UINT_PTR>(m_ID), static_cast<UINT>(m_interval), &CUGMarqueeType::TimerProc);
  if (m_timerID) Running()[{grid, m_timerID}] = this;
}

int CUGMarqueeType::SetScrollInterval(long milliseconds) {
  if (milliseconds < 1) return 1;
  m_interval = static_cast<int>(milliseconds);
  if (m_timerID) StartUp();
  return 0;
}

void CUGMarqueeType::TimerProc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  auto it = Running().find({hwnd, id});
  // KillTimer does not remove timer messages that are already queued, so a late tick can arrive
  // after Stop; it finds no entry and is ignored.
  if (it == Running().end()) return;
  CUGMarqueeType* type = it->second;
  if (!type->Advance()) type->Stop();
}

// Only the marquee cells move: every other cell keeps its parameter, which other cell types
// and the form grid use for their own purposes.
bool CUGMarqueeType::Advance() {
  CUGCtrl* ctrl = m_ctrl;
  if (!ctrl || !ctrl->m_CUGGrid || !ctrl->m_CUGGrid->m_hWnd) return false;
  CUGGridInfo* gi = ctrl->m_GI;
  bool any = false;
  CUGCell cell;
  // The bottom row counts only if it exists: with 10 rows, numbered 0 to 9, a bottom row of 10 is
  // left out. The columns follow the same rule.
  for (long row = gi->m_topRow; row < gi->m_bottomRow || (row == gi->m_bottomRow && row < gi->m_numberRows); ++row)
    for (int col = gi->m_leftCol; col < gi->m_rightCol || (col == gi->m_rightCol && col < gi->m_numberCols); ++col) {
      if (ctrl->GetCellType(col, row, 0) != this) continue;
      any = true;
      if (ctrl->GetCell(col, row, &cell) != 0) continue;
      // A cell without a parameter, or with a negative one, starts from position 0.
      const long position = cell.IsPropertySet(UGCELL_PARAM_SET) ? std::max(0L, cell.GetParam()) : 0;
      cell.SetParam(position + 1);
      ctrl->SetCell(col, row, &cell);
      RECT rect;
      ctrl->GetCellRect(col, row, &rect);
      ctrl->m_CUGGrid->m_drawHint.AddHint(col, row);
      if (col != gi->m_currentCol || row != gi->m_currentRow) ctrl->TempDisableFocusRect();
      ctrl->m_CUGGrid->PaintDrawHintsNow(&rect);
    }
  return any;
}

void CUGMarqueeType::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (!m_themeOverride) m_useThemes = cell->UseThemes();
  RECT inner = *rect;
  if (dc->IsPrinting()) {
    // Paper does not scroll: the whole text is printed where a normal cell puts it, not the
    // part that happens to be in view (at position 0 nothing is).
    DrawPrintBorder(dc, rect, &inner, col, row, cell);
    DrawText(dc, &inner, 0, col, row, cell, 0, 0);
    return;
  }
  if (!m_timerID) StartUp();
  DrawCellBorder(dc, rect, &inner, col, row, cell);
  const int width = inner.right - inner.left;
  // The font is selected before measuring, because the extent decides both when the text wraps
  // around and where it sits vertically.
  if (cell->IsPropertySet(UGCELL_FONT_SET) && cell->GetFont()) dc->SelectObject(cell->GetFont());
  const char* text = cell->GetText() ? cell->GetText() : "";
  const CSize extent = dc->GetTextExtent(text);
  long position = cell->IsPropertySet(UGCELL_PARAM_SET) ? cell->GetParam() : 0;
  // Text is drawn at the right edge minus the position. With text 80 wide in a cell 50 wide,
  // position 0 starts just past the right edge, and at 130 the text has fully left on the left
  // side, so it begins again.
  if (position < 0 || position >= extent.cx + width) {
    position = 0;
    // Only the parameter of the stored cell is reset; the cell passed in for drawing is not
    // written back.
    CUGCell stored;
    m_ctrl->GetCell(col, row, &stored);
    stored.SetParam(0);
    m_ctrl->SetCell(col, row, &stored);
  }
  const bool marked = selected > 0 || (current > 0 && (m_ctrl->m_GI->m_currentCellMode & 2));
  COLORREF back;
  if (marked) {
    dc->SetTextColor(cell->GetHTextColor());
    back = cell->GetHBackColor();
  } else {
    dc->SetTextColor(cell->GetTextColor());
    back = GetBackColor(row, cell, 0, 0);
  }
  DrawBackground(dc, &inner, back, static_cast<int>(row), col, cell, current > 0, marked && selected > 0);
  const short alignment = cell->IsPropertySet(UGCELL_ALIGNMENT_SET) ? cell->GetAlignment() : 0;
  int y = inner.top + 1;
  if (alignment & UG_ALIGNVCENTER)
    y = inner.top + ((inner.bottom - inner.top) - extent.cy) / 2;
  else if (alignment & UG_ALIGNBOTTOM)
    y = inner.bottom - extent.cy - 1;
  dc->SetBkMode(TRANSPARENT);
  dc->ExtTextOut(static_cast<int>(inner.left + width - position), y, ETO_CLIPPED, &inner, text,
                 static_cast<UINT>(std::char_traits<char>::length(text)), nullptr);
  dc->SetBkMode(OPAQUE);
}
