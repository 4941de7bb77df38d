/*
 * Draws heading cells with a plus or minus box and folds the rows below them by setting their
 * height to 0. Each heading keeps its state in the cell's extra memory, and m_savedHeights
 * remembers, by row number, the height to return to. Clicks, the space key and SetAll all work the
 * same way: they set the toggle flag in the cell's data and call ExpandOrContract, which flips the
 * state and resizes the rows. ShowGroups hides or shows the heading rows themselves and uses the
 * same map of heights.
 */
#include "UGExpandType.h"

#include <algorithm>
#include <cstring>

#include "CellTypeParts.h"
#include "UGCtrl.h"
#include "UGGrid.h"

namespace {

constexpr UGID kExpandId = {0x03ED578E, 0xBE0C, 0x11DA, {0xB0, 0x12, 0xB6, 0x22, 0xA1, 0xEF, 0x54, 0x92}};
constexpr int kGlyph = 11;
constexpr long kRightClick = 0;

}  // namespace

CUGExpandType::CUGExpandType() {
  m_canTextEdit = 0;
  m_font.CreateFont(13, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Tahoma");
}

const UGID* CUGExpandType::GetUGID() { return &kExpandId; }

// The box is centred vertically and set in from the left by the same distance: in a row 21 high, a
// side of 11 leaves 5 above and 5 to the left.
RECT CUGExpandType::GlyphBox(const RECT& rect, double scale) {
  const int side = mirrow::Scaled(kGlyph, scale);
  const int top = rect.top + (rect.bottom - rect.top - side) / 2;
  const int left = rect.left + (top - rect.top);
  return RECT{left, top, left + side, top + side};
}

// Gives the heading's state, creating it on first use or when the cell's extra memory is too small
// for it. Null means the cell could not be read or the memory not allocated, and callers have to
// test for it.
CUGExpandType::GroupData* CUGExpandType::GetCellData(int col, long row) {
  CUGCell cell;
  if (m_ctrl->GetCell(col, row, &cell) != UG_SUCCESS) return nullptr;
  if (cell.GetExtraMemSize() < static_cast<long>(sizeof(GroupData))) {
    auto* data = static_cast<GroupData*>(cell.AllocExtraMem(sizeof(GroupData)));
    if (!data) return nullptr;
    *data = GroupData{0, 1, 0, 0, 0};
    m_ctrl->SetCell(col, row, &cell);
    // Read back so that the pointer returned comes from the cell as the grid has stored it.
    m_ctrl->GetCell(col, row, &cell);
  }
  // The stored cell and its copies share the memory: changes through the pointer stay.
  return static_cast<GroupData*>(cell.GetExtraMemPtr());
}

// A cell is a heading when its cell type is this very object, so a second instance of the class
// does not see the headings of the first.
bool CUGExpandType::IsHeading(int col, long row) { return m_ctrl->GetCellType(col, row, 0) == this; }

bool CUGExpandType::IsExpanded(int col, long row) {
  GroupData* data = GetCellData(col, row);
  return !data || data->expanded;
}

void CUGExpandType::SetNumberOfRows(int col, long row, int rows) {
  // 0, which negative numbers become too, sets no limit: the group then runs to the next heading
  // or the last row.
  if (GroupData* data = GetCellData(col, row)) data->rows = std::max(0, rows);
}

// Does the folding only if the caller has set toggle, and clears it; without it the grid is merely
// redrawn.
void CUGExpandType::ExpandOrContract(int col, long row) {
  GroupData* data = GetCellData(col, row);
  if (!data) return;
  if (data->toggle) {
    data->expanded = !data->expanded;
    data->toggle = 0;
    const long rows = m_ctrl->GetNumberRows();
    // With 3 rows set and the heading in row 10, rows 11 to 13 are handled, or fewer if another
    // heading in this column comes first.
    for (long r = row + 1, passed = 0; r < rows && (data->rows == 0 || passed < data->rows); ++r, ++passed) {
      if (IsHeading(col, r)) break;
      int height = m_ctrl->GetRowHeight(r);
      if (data->expanded) {
        const auto saved = m_savedHeights.find(r);
        // The state is already flipped, so this is the opening case. A row without a saved height
        // was not folded here and keeps the height it has.
        if (saved == m_savedHeights.end()) continue;
        height = saved->second;
        m_savedHeights.erase(saved);
      } else {
        // A row that is already hidden must not be saved, or its height of 0 would replace the
        // real one.
        if (height <= 0) continue;
        m_savedHeights[r] = height;
        height = 0;
      }
      // OnRowSizing gets the height's address and can change it before it is applied.
      m_ctrl->OnRowSizing(r, &height);
      m_ctrl->SetRowHeight(r, height);
    }
    m_ctrl->AdjustComponentSizes();
  }
  m_ctrl->RedrawAll();
}

int CUGExpandType::OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) {
  if (!updn) return 0;
  const RECT glyph = GlyphBox(*rect);
  // Only a press on the box sets toggle; elsewhere in the cell the call below just redraws.
  if (PtInRect(&glyph, *point))
    if (GroupData* data = GetCellData(col, row)) data->hit = data->toggle = 1;
  ExpandOrContract(col, row);
  return 1;
}

int CUGExpandType::OnRClicked(int col, long row, int updn, RECT*, POINT* point) {
  // Only the press is passed on, with the address of the point; the release is answered with 1 as
  // well.
  if (updn) OnCellTypeNotify(m_ID, col, row, kRightClick, reinterpret_cast<long>(point));
  return 1;
}

int CUGExpandType::OnCharDown(int col, long row, UINT* key) {
  if (*key != ' ') return 0;
  if (GroupData* data = GetCellData(col, row)) data->toggle = 1;
  ExpandOrContract(col, row);
  return 1;
}

void CUGExpandType::SetAll(int col, bool expanded) {
  for (long r = 0; r < m_ctrl->GetNumberRows(); ++r) {
    if (!IsHeading(col, r)) continue;
    GroupData* data = GetCellData(col, r);
    // A toggle reverses the state, so headings already in the wanted one must be left out.
    if (!data || static_cast<bool>(data->expanded) == expanded) continue;
    data->toggle = 1;
    ExpandOrContract(col, r);
  }
  m_ctrl->RedrawAll();
}

void CUGExpandType::ExpandAll(int col) { SetAll(col, true); }

void CUGExpandType::CollapseAll(int col) { SetAll(col, false); }

void CUGExpandType::ShowGroups(bool show) {
  for (long r = 0; r < m_ctrl->GetNumberRows(); ++r) {
    bool heading = false;
    // One heading in any column makes the whole row a heading row.
    for (int c = 0; c < m_ctrl->GetNumberCols() && !heading; ++c) heading = IsHeading(c, r);
    if (!heading) continue;
    const int height = m_ctrl->GetRowHeight(r);
    // Only a visible height is stored. A row of 20 is saved and set to 0 when hidden; on showing,
    // its present 0 is not saved and the 20 is found again.
    if (height > 0) m_savedHeights[r] = height;
    const auto saved = m_savedHeights.find(r);
    m_ctrl->SetRowHeight(r, show && saved != m_savedHeights.end() ? saved->second : 0);
  }
  m_ctrl->AdjustComponentSizes();
  m_ctrl->RedrawAll();
}

void CUGExpandType::MakeBitmap(CDC* dc, const RECT& glyph, bool expanded, double scale) {
  const int height = glyph.bottom - glyph.top;
  for (int i = 0; i < height; ++i) {
    // Shades from white at the top to light grey: in a box 11 high the last line has 255 - 60 * 10
    // / 11 = 201.
    const int shade = 255 - 60 * i / std::max(1, height);
    dc->FillSolidRect(glyph.left, glyph.top + i, glyph.right - glyph.left, 1, RGB(shade, shade, shade));
  }
  const int line = std::max(1, mirrow::Scaled(1, scale)), inset = mirrow::Scaled(2, scale);
  mirrow::FrameBox(dc, glyph, line, RGB(128, 128, 128));
  // The signs' lines are one pixel thick on screen, crossing at the box's middle pixel.
  const int midX = (glyph.left + glyph.right - line) / 2, midY = (glyph.top + glyph.bottom - line) / 2;
  dc->FillSolidRect(glyph.left + inset, midY, glyph.right - glyph.left - 2 * inset, line, RGB(0, 0, 0));
  // The upright stroke turns the minus into a plus, the sign of a folded group.
  if (!expanded) dc->FillSolidRect(midX, glyph.top + inset, line, glyph.bottom - glyph.top - 2 * inset, RGB(0, 0, 0));
}

void CUGExpandType::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (!m_themeOverride) m_useThemes = cell->UseThemes();
  dc->IntersectClipRect(rect);
  const bool marked = selected > 0 || current > 0;
  dc->FillSolidRect(rect, marked ? RGB(49, 106, 197) : RGB(255, 255, 255));
  // Drawing reads the state without creating it, so a heading without data yet is shown as
  // expanded, as IsExpanded would answer.
  const bool own = cell->GetExtraMemSize() >= static_cast<long>(sizeof(GroupData));
  const bool expanded = !own || static_cast<const GroupData*>(cell->GetExtraMemPtr())->expanded;
  const double scale = dc->IsPrinting() ? m_printScale : 1.0;
  const RECT glyph = GlyphBox(*rect, scale);
  MakeBitmap(dc, glyph, expanded, scale);
  const int band = mirrow::Scaled(2, scale);
  dc->FillSolidRect(rect->left, rect->bottom - band, rect->right - rect->left, band, RGB(123, 163, 224));
  const mirrow::FontScope font(dc, &m_font, m_printScale);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(marked ? RGB(255, 255, 255) : RGB(55, 104, 185));
  // The text starts 8 units after the box and ends above the coloured band at the bottom.
  RECT text{glyph.right + mirrow::Scaled(8, scale), rect->top, rect->right, rect->bottom - band};
  if (const char* shown = cell->GetText(); shown && *shown)
    dc->DrawText(shown, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void CUGExpandType::GetBestSize(CDC* dc, CSize* size, CUGCell* cell) {
  CFont* old = dc->SelectObject(&m_font);
  const CSize x = dc->GetTextExtent("X", 1);
  const CSize text = mirrow::TextExtent(dc, cell->GetText());
  dc->SelectObject(old);
  // One "X" of spare width, the text, the box and 8 on either side of the box: 7 + 50 + 8 + 11 + 8
  // = 84 for a text 50 wide and an "X" of 7.
  size->cx = x.cx + text.cx + 8 + kGlyph + 8;
  size->cy = std::max<int>(text.cy, kGlyph) + 6;
}
