/*
 * Draws a cell's number as a percentage bar of coloured sections and, when adjustable, lets the
 * mouse set that number. Drawing works in pixels from the bar's starting end, and Span turns such
 * a stretch into a rectangle for the current direction; PercentAt goes the other way, from a mouse
 * point to a percentage. A press stores a value and remembers the cell and its rectangle, later
 * moves go on changing that same cell, and the release ends the drag.
 */
#include "UGAdvProgressType.h"

#include <algorithm>

#include "CellTypeParts.h"
#include "UGCtrl.h"
#include "UGProgressType.h"

namespace {

constexpr UGID kAdvProgressId = {0x4585887F, 0xD9EB, 0x11D5, {0x9B, 0x37, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD}};
constexpr int kLabelStyle = 1;

}  // namespace

CUGAdvProgressType::CUGAdvProgressType() : CUGAdvProgressType(1, 5, 1) {}

// A scheme other than 0, 1 or 255 leaves m_sections empty, and OnDraw then paints the whole bar in
// the cell's own colours.
CUGAdvProgressType::CUGAdvProgressType(int adjustable, int graduationStep, int scheme)
    : m_graduationStep(graduationStep), m_adjustable(adjustable) {
  m_canTextEdit = 0;
  m_canOverLap = 0;
  if (scheme == 1) {
    // The number is the percentage where a section ends; it begins where the one before it ended.
    m_sections = {{50, RGB(0, 128, 0)}, {90, RGB(200, 200, 0)}, {100, RGB(255, 0, 0)}};
  } else if (scheme == 0) {
    m_sections = {{100, RGB(0, 128, 0)}};
  } else if (scheme == 255) {
    for (int k = 0; k < 100; ++k) m_sections.push_back({k + 1, RGB(156 + k, 2 + 2 * k, 119 - k)});
  }
}

const UGID* CUGAdvProgressType::GetUGID() { return &kAdvProgressId; }

int CUGAdvProgressType::SetNumberSections(int count) {
  if (count < 0 || count > 100) return 1;
  // Percentages and colours set earlier are lost here, so call this before SetSectionPercent and
  // SetSectionColor. A count of 0 leaves no sections and never reaches the divisions below.
  m_sections.clear();
  for (int i = 0; i < count; ++i)
    m_sections.push_back({i * (100 / count), RGB((255 - (200 / count) * i) % 256, 0, 0)});
  return 0;
}

int CUGAdvProgressType::SetSectionPercent(int section, int percent) {
  if (percent < 0 || percent > 100 || section < 0 || section >= static_cast<int>(m_sections.size())) return 1;
  // Ends must rise strictly, but just the section before is compared, so set them from section 0
  // upwards.
  if (section > 0 && percent <= m_sections[section - 1].endPercent) return 1;
  m_sections[section].endPercent = percent;
  return 0;
}

int CUGAdvProgressType::SetSectionColor(int section, COLORREF color) {
  if (section < 0 || section >= static_cast<int>(m_sections.size())) return 1;
  m_sections[section].color = color;
  return 0;
}

int CUGAdvProgressType::SetGraduationLinePercent(int percent) {
  if (percent < 0 || percent > 100) return 1;
  // A step of 0 means no graduations. OnDraw tests for it, because the loop in DrawGraduations
  // would not advance.
  m_graduationStep = percent;
  return 0;
}

int CUGAdvProgressType::SetCanAdjust(int flag) {
  m_adjustable = flag;
  return 0;
}

int CUGAdvProgressType::SetDirection(int direction) {
  if (direction < kTopToBottom || direction > kBottomToTop) return 1;
  m_direction = direction;
  return 0;
}

int CUGAdvProgressType::SetMargin(int pixels) {
  m_margin = std::max(0, pixels);
  return 0;
}

// Both distances count from the end where the bar starts: on a bar from x 0 to 200 drawn right to
// left, 0 to 50 becomes x 150 to 200.
RECT CUGAdvProgressType::Span(const RECT& bar, int from, int to) const {
  switch (m_direction) {
    case kTopToBottom: return RECT{bar.left, bar.top + from, bar.right, bar.top + to};
    case kRightToLeft: return RECT{bar.right - to, bar.top, bar.right - from, bar.bottom};
    case kBottomToTop: return RECT{bar.left, bar.bottom - to, bar.right, bar.bottom - from};
    default: return RECT{bar.left + from, bar.top, bar.left + to, bar.bottom};
  }
}

void CUGAdvProgressType::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (!m_themeOverride) m_useThemes = cell->UseThemes();
  RECT inner = *rect;
  DrawCellBorder(dc, rect, &inner, col, row, cell);
  dc->FillSolidRect(&inner, cell->GetBackColor());
  const bool vertical = m_direction == kTopToBottom || m_direction == kBottomToTop;
  // The margin and the graduations' lines are screen pixels, at the print scale on paper.
  const double scale = dc->IsPrinting() ? m_printScale : 1.0;
  const int margin = mirrow::Scaled(m_margin, scale);
  RECT bar = inner;
  if (vertical)
    InflateRect(&bar, -margin, 0);
  else
    InflateRect(&bar, 0, -margin);
  if (bar.right <= bar.left || bar.bottom <= bar.top) return;
  const int length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
  const int value = mirrow::Percent(cell);
  const CString text = CUGProgressType::Text(cell, cell->GetCellTypeEx() & kLabelStyle);
  if (CFont* font = cell->GetFont()) dc->SelectObject(font);
  // The font has to be selected by now, since it decides the extent. Aligning in `inner`, not
  // `bar`, keeps the margin from shifting the label.
  const POINT at = mirrow::AlignedText(inner, cell->GetAlignment(), mirrow::TextExtent(dc, text));
  dc->SetBkMode(TRANSPARENT);
  // The whole label is drawn at the same point for every part and clipped to that part, so its
  // colour changes exactly where the bar's does, even inside a letter.
  auto part = [&](int from, int to, COLORREF back, COLORREF fore) {
    const RECT area = Span(bar, from, to);
    dc->FillSolidRect(&area, back);
    dc->SetTextColor(fore);
    dc->ExtTextOut(at.x, at.y, ETO_CLIPPED, &area, text, nullptr);
  };
  int end = 0;
  // With a length of 200, a value of 70 and ends at 50, 90 and 100, the parts are 0 to 100 and 100
  // to 140; the third adds nothing and is skipped.
  for (const Section& section : m_sections) {
    const int to = length * std::min(section.endPercent, value) / 100;
    if (to > end) part(end, to, section.color, cell->GetHTextColor());
    end = std::max(end, to);
  }
  if (end < length) part(end, length, cell->GetBackColor(), cell->GetTextColor());
  if (!vertical && m_graduationStep > 0) DrawGraduations(dc, bar, std::max(1, mirrow::Scaled(1, scale)));
}

void CUGAdvProgressType::DrawGraduations(CDC* dc, const RECT& bar, int line) {
  const int start = m_direction == kRightToLeft ? bar.right : bar.left;
  const int finish = m_direction == kRightToLeft ? bar.left : bar.right;
  const int height = bar.bottom - bar.top;
  for (int percent = 0; percent < 100; percent += m_graduationStep) {
    // Right to left, finish - start is negative and the same formula walks backwards: for a bar
    // from 10 to 210, 25 percent is x 60 or, reversed, x 160.
    const int x = start + percent * (finish - start) / 100;
    const bool major = m_graduationStep == 5 && percent % 25 == 0;
    const int tall = major ? height / 3 : height / 4;
    // One line, two for a quarter, each `line` wide.
    for (int i = 0; i < (major ? 2 : 1) * line; ++i) {
      dc->MoveTo(x + i, bar.bottom);
      dc->LineTo(x + i, bar.bottom - tall);
    }
  }
}

// The result can lie outside 0 to 100 for a point outside the rectangle; Store clamps it. The
// minimum size of 1 keeps an empty rectangle from dividing by zero.
int CUGAdvProgressType::PercentAt(const RECT& rect, POINT point) const {
  const int width = std::max<int>(1, rect.right - rect.left), height = std::max<int>(1, rect.bottom - rect.top);
  switch (m_direction) {
    case kTopToBottom: return (point.y - rect.top) * 100 / height;
    case kRightToLeft: return (rect.right - point.x) * 100 / width;
    case kBottomToTop: return (rect.bottom - point.y) * 100 / height;
    default: return (point.x - rect.left) * 100 / width;
  }
}

void CUGAdvProgressType::Store(int col, long row, int value) {
  // The cell is read first and written back whole, so that just its number changes.
  CUGCell cell;
  m_ctrl->GetCell(col, row, &cell);
  if (cell.GetReadOnly()) return;
  cell.SetNumber(std::clamp(value, 0, 100));
  m_ctrl->SetCell(col, row, &cell);
  m_ctrl->RedrawCell(col, row);
}

int CUGAdvProgressType::OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) {
  if (!m_adjustable) return 0;
  if (!updn) {
    m_dragging = 0;
    return 0;
  }
  int value = PercentAt(*rect, *point);
  // The ends are hard to hit exactly, so 99 becomes 100 and 1 becomes 0.
  if (value > 98) value = 100;
  if (value < 2) value = 0;
  Store(col, row, value);
  // OnMouseMove ignores its own column and row and uses these, so the drag stays with the pressed
  // cell when the pointer leaves it.
  m_dragCol = col;
  m_dragRow = row;
  m_dragRect = *rect;
  m_dragPoint = *point;
  m_dragging = 1;
  return 1;
}

int CUGAdvProgressType::OnDClicked(int col, long row, RECT* rect, POINT* point) {
  return OnLClicked(col, row, 1, rect, point);
}

int CUGAdvProgressType::OnMouseMove(int, long, POINT* point, UINT flags) {
  if (!m_adjustable || !m_dragging || !(flags & MK_LBUTTON)) return 0;
  // The pointer has not moved since the press: the press's snapped value stands.
  if (point->x == m_dragPoint.x && point->y == m_dragPoint.y) return 1;
  // A pointer beyond the pressed cell counts as being on its edge, which gives 0 or 100.
  const POINT inside{std::clamp(point->x, m_dragRect.left, m_dragRect.right),
                     std::clamp(point->y, m_dragRect.top, m_dragRect.bottom)};
  Store(m_dragCol, m_dragRow, PercentAt(m_dragRect, inside));
  return 1;
}

void CUGAdvProgressType::GetBestSize(CDC* dc, CSize* size, CUGCell* cell) {
  CFont* font = mirrow::CellFont(m_ctrl, cell);
  CFont* old = font ? dc->SelectObject(font) : nullptr;
  *size = mirrow::TextExtent(dc, CUGProgressType::Text(cell, cell->GetCellTypeEx() & kLabelStyle));
  if (old) dc->SelectObject(old);
}
