/*
 * Shows a cell's label as a column of radio buttons, one for each line, and lets the user pick one
 * by mouse or space bar. The cell's number is the zero-based index of the chosen line. OnLClicked
 * and OnCharDown work out the new index and hand it to Choose, which stores it and sends the
 * notification. Drawing and clicking both take the line height from the letter X in the cell's
 * font, so they must keep measuring it alike.
 */
#include "UGRadioType.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "CellTypeParts.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGXPThemes.h"
#include "platform/windowdc.h"

namespace {

constexpr UGID kRadioId = {0x4585888F, 0xD9EB, 0x11D5, {0x9B, 0x37, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD}};
constexpr UGXPCellType kThemeClear = 4096, kThemeSet = 8192;
constexpr long kChosen = 100;

}  // namespace

CUGRadioType::CUGRadioType() {
  m_canOverLap = 0;
  m_canTextEdit = 0;
  m_black.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  m_white.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
}

const UGID* CUGRadioType::GetUGID() { return &kRadioId; }

// An option counts only when a newline ends it: "Red\nBlue\n" has two, "Red\nBlue" one. The loop
// in OnDraw follows the same rule.
int CUGRadioType::CountOptions(const char* label) {
  return label ? static_cast<int>(std::count(label, label + std::strlen(label), '\n')) : 0;
}

// A click brings no DC with it, so the font is measured on the grid window's own. The result is at
// least 1 because OnLClicked divides by it.
int CUGRadioType::LineHeight(CUGCell* cell) {
  CClientDC dc(m_ctrl->m_CUGGrid);
  CFont* font = mirrow::CellFont(m_ctrl, cell);
  if (font) dc.SelectObject(font);
  return std::max<int>(1, dc.GetTextExtent("X", 1).cy);
}

void CUGRadioType::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (!m_themeOverride) m_useThemes = cell->UseThemes();
  RECT inner = *rect;
  DrawCellBorder(dc, rect, &inner, col, row, cell);
  // The last option may be cut by the cell's lower edge and must not run into the next row.
  dc->IntersectClipRect(&inner);
  const bool marked = mirrow::Marked(m_ctrl, selected, current);
  DrawBackground(dc, &inner, marked ? cell->GetHBackColor() : cell->GetBackColor(), static_cast<int>(row), col, cell,
                 current > 0, selected > 0);
  dc->SetTextColor(marked ? cell->GetHTextColor() : cell->GetTextColor());
  dc->SetBkMode(TRANSPARENT);
  if (CFont* font = cell->GetFont()) dc->SelectObject(font);
  const int h = std::max<int>(1, dc->GetTextExtent("X", 1).cy);
  // The buttons' margins are screen pixels, on paper at the print scale as the font is.
  const double scale = dc->IsPrinting() ? m_printScale : 1.0;
  const auto px = [scale](int pixels) { return mirrow::Scaled(pixels, scale); };
  // A small print scale must not bring the outline below one unit.
  CPen outline(PS_SOLID, std::max(1, px(1)), RGB(0, 0, 0));
  const int chosen = static_cast<int>(cell->GetNumber());
  const std::string label = cell->GetLabelText() ? cell->GetLabelText() : "";
  const short alignment = cell->GetAlignment();
  HWND window = mirrow::GridWindow(m_ctrl);
  std::size_t start = 0;
  for (int i = 0;; ++i) {
    const std::size_t end = label.find('\n', start);
    if (end == std::string::npos) break;
    const std::string text = label.substr(start, end - start);
    start = end + 1;
    const int top = inner.top + px(1) + i * h;
    // Options that would start below the cell are not drawn.
    if (top >= inner.bottom) break;
    // With a line height of 16 and unscaled margins the button is 13 wide and 12 high.
    const RECT button{inner.left + px(3), top + px(2), inner.left + h, top + h - px(2)};
    const UGXPCellType style = i == chosen ? kThemeSet : kThemeClear;
    if (!(Themed() && UGXPThemes::DrawBackground(window, dc->GetSafeHdc(), style, ThemeStateNormal, &button, &button))) {
      CPen* oldPen = dc->SelectObject(dc->IsPrinting() ? &outline : &m_black);
      CGdiObject* oldBrush = dc->SelectStockObject(WHITE_BRUSH);
      dc->Ellipse(&button);
      if (i == chosen) {
        // The chosen button gets a smaller black disc on top of the white one.
        dc->SelectStockObject(BLACK_BRUSH);
        dc->Ellipse(button.left + px(2), button.top + px(2), button.right - px(2), button.bottom - px(2));
      }
      // The outline pen is local and has to be out of the DC before it is destroyed.
      dc->SelectObject(oldPen);
      if (oldBrush) dc->SelectObject(oldBrush);
    }
    RECT line{inner.left + px(3) + h, top, inner.right, top + h};
    const CSize size = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size()));
    // Left alignment is the default. Centred text 40 wide on a line of 100 starts 30 in.
    int x = line.left + px(3);
    if (alignment & UG_ALIGNCENTER)
      x = line.left + (line.right - line.left - size.cx) / 2;
    else if (alignment & UG_ALIGNRIGHT)
      x = line.right - size.cx - px(3);
    if (!DrawThemedText(dc->GetSafeHdc(), x, top, &line, text.c_str(), static_cast<int>(text.size()), DT_NOPREFIX,
                        kThemeClear, ThemeStateNormal))
      dc->ExtTextOut(x, top, ETO_CLIPPED, &line, text.c_str(), static_cast<UINT>(text.size()), nullptr);
  }
}

// The number goes into the cell that GetCell returns, not into the caller's copy from
// GetCellIndirect, so nothing else from that copy is stored. Picking the option already chosen
// writes and redraws nothing but still notifies.
void CUGRadioType::Choose(int col, long row, CUGCell* cell, int option) {
  if (option != static_cast<int>(cell->GetNumber())) {
    CUGCell stored;
    m_ctrl->GetCell(col, row, &stored);
    stored.SetNumber(option);
    m_ctrl->SetCell(col, row, &stored);
    m_ctrl->RedrawCell(col, row);
  }
  OnCellTypeNotify(m_ID, col, row, kChosen, option);
}

int CUGRadioType::OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) {
  // Only the press chooses; the release is ignored.
  if (!updn) return 0;
  CUGCell cell;
  m_ctrl->GetCellIndirect(col, row, &cell);
  if (cell.GetReadOnly()) return 0;
  // A click 35 below the top with lines of 16 means option 2. One in the space under the last
  // option is not handled.
  const int line = (point->y - rect->top) / LineHeight(&cell);
  if (line < 0 || line >= CountOptions(cell.GetLabelText())) return 0;
  Choose(col, row, &cell, line);
  return 1;
}

int CUGRadioType::OnCharDown(int col, long row, UINT* key) {
  if (*key != ' ') return 0;
  CUGCell cell;
  m_ctrl->GetCellIndirect(col, row, &cell);
  const int options = CountOptions(cell.GetLabelText());
  // The space bar counts as handled even where it can change nothing.
  if (cell.GetReadOnly() || options == 0) return 1;
  const int chosen = static_cast<int>(cell.GetNumber());
  // Moves to the next option and wraps: of three options, 2 is followed by 0. A stored number
  // outside the options also leads to 0.
  Choose(col, row, &cell, chosen + 1 >= options || chosen < 0 ? 0 : chosen + 1);
  return 1;
}

void CUGRadioType::GetBestSize(CDC* dc, CSize* size, CUGCell* cell) {
  CFont* font = mirrow::CellFont(m_ctrl, cell);
  CFont* old = font ? dc->SelectObject(font) : nullptr;
  const CSize x = dc->GetTextExtent("X", 1);
  RECT label{0, 0, 0, 0};
  if (const char* text = cell->GetLabelText(); text && *text)
    dc->DrawText(text, -1, &label, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  size->cx = x.cx + (label.right - label.left) + 8;
  // Three options with a letter height of 16 need 50. A label without options still gets one line.
  size->cy = x.cy * std::max(1, CountOptions(cell->GetLabelText())) + 2;
  if (old) dc->SelectObject(old);
}
