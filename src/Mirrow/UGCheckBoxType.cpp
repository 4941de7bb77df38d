/*
 * Draws a check box with an optional label in a grid cell and toggles it by mouse click or space
 * bar. The state is the number in the cell's text, while the bits of the extended cell type choose
 * the look and whether there is a third state. OnDraw sizes the box, places it through BoxOf and
 * AdjustRect, then draws frame, dither, mark and label in that order. OnLClicked uses the same
 * placement to test the pointer, and both input paths end in Toggle.
 */
#include "UGCheckBoxType.h"

#include <algorithm>
#include <cstdlib>

#include "CellTypeParts.h"
#include "UGCtrl.h"

namespace {

constexpr UGID kCheckBoxId = {0x93AAB8D0, 0xF749, 0x11D0, {0x9C, 0x7F, 0x00, 0x80, 0xC8, 0x3F, 0x71, 0x2F}};
constexpr long kRecessed = 256, kRaised = 512, kCircular = 1024, kNoLabel = 2048, kAlternateMark = 4096,
               kThreeState = 8192, kDisabled = 16384;
constexpr int kCheckNotify = 53;

// A cell without an extended type counts as style 0: a plain, labelled, two-state box.
long StyleOf(CUGCell* cell) { return cell->IsPropertySet(UGCELL_CELLTYPEEX_SET) ? cell->GetCellTypeEx() : 0; }
// Missing, empty or non-numeric text gives 0, which is the unchecked state.
int ValueOf(CUGCell* cell) { return std::atoi(cell->GetText() ? cell->GetText() : ""); }

void Line(CDC* dc, int x1, int y1, int x2, int y2) {
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
}

}  // namespace

CUGCheckBoxType::CUGCheckBoxType() {
  m_canTextEdit = 0;
  m_canOverLap = 0;
  m_shadowPen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
  m_lightPen.CreatePen(PS_SOLID, 1, RGB(225, 225, 225));
  m_facePen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
}

const UGID* CUGCheckBoxType::GetUGID() { return &kCheckBoxId; }

// Turns the cell rectangle into the box rectangle. With a label the box stays 3 pixels from the
// left and `offset` below the top; alignment counts only when there is no label. In a cell from 0
// to 50 with a 12 pixel box, centring gives left 25 - 6 = 19 and right alignment 50 - 12 - 6 = 32.
void CUGCheckBoxType::AdjustRect(RECT* rect, int alignment, long style, int offset, int size, double scale) {
  const auto px = [scale](int pixels) { return mirrow::Scaled(pixels, scale); };
  int left = rect->left + px(3), top = rect->top + offset;
  if (style & kNoLabel) {
    if (alignment & UG_ALIGNCENTER)
      left = rect->left + (rect->right - rect->left) / 2 - size / 2;
    else if (alignment & UG_ALIGNRIGHT)
      left = rect->right - size - px(6);
    if (alignment & UG_ALIGNTOP)
      top = rect->top + px(3);
    else if (alignment & UG_ALIGNBOTTOM)
      top = rect->bottom - size - px(6);
  }
  // A labelled circle is made at least one pixel wider than it is high.
  const int width = (!(style & kNoLabel) && (style & kCircular)) ? size + std::max(1, px(1)) : size;
  *rect = RECT{left, top, left + width, top + size};
}

// The box of a cell drawn on screen: height less 6, at most 12 pixels.
static RECT BoxOf(const RECT& cell, CUGCell* data, int size, double scale = 1.0) {
  RECT box = cell;
  const int offset = ((cell.bottom - cell.top) - size) / 2;
  CUGCheckBoxType::AdjustRect(&box, data->GetAlignment(), StyleOf(data), offset, size, scale);
  return box;
}

// Steps to the next state and wraps round: with three states 2 becomes 0, with two states 1
// becomes 0. The style and old value come from the caller's cell, but the new text goes into a
// fresh copy from GetCell, so nothing else of the caller's cell is written back. The value is
// stored before the notification in either order; `notifyFirst` only decides whether the redraw
// comes before or after it.
int CUGCheckBoxType::Toggle(int col, long row, CUGCell* cell, bool notifyFirst) {
  const int states = (StyleOf(cell) & kThreeState) ? 3 : 2;
  const int value = (ValueOf(cell) + 1) % states;
  CUGCell stored;
  m_ctrl->GetCell(col, row, &stored);
  CString text;
  text.Format("%d", value);
  stored.SetText(text);
  m_ctrl->SetCell(col, row, &stored);
  if (notifyFirst) OnCellTypeNotify(m_ID, col, row, kCheckNotify, value);
  m_ctrl->RedrawCell(col, row);
  if (!notifyFirst) OnCellTypeNotify(m_ID, col, row, kCheckNotify, value);
  return 1;
}

// Acts on the press, not the release, and returns 1 only when the box was toggled. A click on the
// label or beside the box is left alone.
int CUGCheckBoxType::OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) {
  if (!updn) return 0;
  CUGCell cell;
  m_ctrl->GetCellIndirect(col, row, &cell);
  if (cell.GetReadOnly() || (StyleOf(&cell) & kDisabled)) return 0;
  // This must match the size OnDraw uses at scale 1, or the clickable area drifts from the drawn
  // box. A cell 20 high gives 12 and an offset of 4; a cell 16 high gives 10 and an offset of 3.
  const int size = std::min(12, static_cast<int>(rect->bottom - rect->top) - 6);
  const RECT box = BoxOf(*rect, &cell, size);
  if (!PtInRect(&box, *point)) return 0;
  return Toggle(col, row, &cell, true);
}

// The space bar returns 1 even when a read-only or disabled cell keeps its state.
int CUGCheckBoxType::OnCharDown(int col, long row, UINT* key) {
  if (*key != ' ') return 0;
  CUGCell cell;
  m_ctrl->GetCellIndirect(col, row, &cell);
  if (!cell.GetReadOnly() && !(StyleOf(&cell) & kDisabled)) Toggle(col, row, &cell, false);
  return 1;
}

// Colours alternate by the parity of x + y, giving a checkerboard whose right and bottom edges are
// exclusive. The cost is one call per pixel.
void CUGCheckBoxType::FillDitheredRect(CDC* dc, const CRect& rect) {
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) dc->SetPixelV(x, y, ((x + y) & 1) ? light : face);
}

// Recessed and raised boxes have two nested edges; other styles get a single outline. The member
// pens are one pixel wide, so for thicker lines the edges are made of filled rectangles instead.
void CUGCheckBoxType::DrawBox(CDC* dc, const RECT& box, long style, bool highlighted, double scale) {
  const int l = box.left, t = box.top, r = box.right, b = box.bottom;
  const int one = std::max(1, mirrow::Scaled(1, scale));
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), shadow = ::GetSysColor(COLOR_BTNSHADOW),
                 light = RGB(225, 225, 225), face = ::GetSysColor(COLOR_BTNFACE);
  if ((style & (kRecessed | kRaised)) && one > 1) {
    // Two edges, each line `one` wide: the outer and the inner, each lit on one side.
    auto edge = [&](int in, COLORREF topLeft, COLORREF bottomRight) {
      // `in` is the distance from the box's outside. With `one` at 4, the outer edge covers pixels
      // 0 to 3 and the inner edge, called with `in` 4, covers 4 to 7. The bottom and right strips
      // are filled last and so own the corners they share with the top and left.
      const int il = l + in, it = t + in, ir = r - in, ib = b - in;
      dc->FillSolidRect(il, it, ir - il, one, topLeft);
      dc->FillSolidRect(il, it, one, ib - it, topLeft);
      dc->FillSolidRect(ir - one, it, one, ib - it, bottomRight);
      dc->FillSolidRect(il, ib - one, ir - il, one, bottomRight);
    };
    if (style & kRecessed) {
      edge(0, shadow, light);
      edge(one, black, face);
    } else {
      edge(0, light, black);
      edge(one, face, shadow);
    }
    return;
  }
  CPen* old = dc->GetCurrentPen();
  // LineTo leaves out its end point, so coordinates run one past the last pixel wanted, and a
  // corner skipped by one line is drawn by the next.
  auto frame = [&](CPen* outerTopLeft, CPen* outerBottomRight, CPen* innerBottomRight, CPen* innerTopLeft) {
    dc->SelectObject(outerTopLeft);
    Line(dc, l, b - 1, l, t);
    Line(dc, l, t, r, t);
    dc->SelectObject(outerBottomRight);
    Line(dc, r - 1, t, r - 1, b);
    Line(dc, l, b - 1, r, b - 1);
    dc->SelectObject(innerBottomRight);
    Line(dc, r - 2, t + 1, r - 2, b - 1);
    Line(dc, l + 1, b - 2, r - 1, b - 2);
    dc->SelectObject(innerTopLeft);
    Line(dc, l + 1, b - 2, l + 1, t + 1);
    Line(dc, l + 1, t + 1, r - 1, t + 1);
  };
  CPen blackPen(PS_SOLID, one, black), whitePen(PS_SOLID, one, white);
  if (style & kRecessed) {
    frame(&m_shadowPen, &m_lightPen, &m_facePen, &blackPen);
  } else if (style & kRaised) {
    frame(&m_lightPen, &blackPen, &m_shadowPen, &m_facePen);
  } else {
    dc->SelectObject(highlighted ? &whitePen : &blackPen);
    // The hollow brush keeps the background that OnDraw has already painted visible inside the
    // outline.
    dc->SelectStockObject(NULL_BRUSH);
    if (style & kCircular)
      dc->Ellipse(&box);
    else
      dc->Rectangle(&box);
  }
  // The previous pen goes back before blackPen and whitePen are destroyed, as a pen must not be
  // deleted while selected.
  dc->SelectObject(old);
}

void CUGCheckBoxType::DrawMark(CDC* dc, const RECT& box, long style, int value, bool highlighted, int size,
                               double scale) {
  const auto px = [scale](int pixels) { return mirrow::Scaled(pixels, scale); };
  const int one = std::max(1, px(1));
  CPen black(PS_SOLID, one, RGB(0, 0, 0)), white(PS_SOLID, one, RGB(255, 255, 255)),
      shadow(PS_SOLID, one, ::GetSysColor(COLOR_BTNSHADOW));
  // The third state is marked in the shadow colour whether or not the cell is highlighted.
  CPen* pen = value == 2 ? &shadow : (highlighted ? &white : &black);
  CPen* old = dc->SelectObject(pen);
  const int l = box.left, t = box.top, r = box.right, b = box.bottom;
  // A mark of three strokes, one pixel apart, in a box of 10 pixels or more.
  const int strokes = size >= px(10) ? 3 : 1;
  if (style & kCircular) {
    // The disc is filled in the pen's own colour, read back from the pen so that the two cannot
    // differ.
    LOGPEN lp{};
    pen->GetLogPen(&lp);
    CBrush fill(lp.lopnColor);
    CBrush* oldBrush = dc->SelectObject(&fill);
    dc->Ellipse(l + px(2), t + px(2), r - px(2), b - px(2));
    dc->SelectObject(oldBrush);
  } else if (style & kAlternateMark) {
    // Further strokes are stacked upwards here and downwards in the ordinary mark below.
    for (int i = 0; i < strokes; ++i) {
      dc->MoveTo(l + px(2), b - px(4) - i * one);
      dc->LineTo(l + px(4), b - px(2) - i * one);
      dc->LineTo(r - px(2), t + px(2) - i * one);
    }
  } else {
    // For a 12 pixel box at 0,0 and scale 1, middle is 6 and bend is 24 / 5 = 4, so the first
    // stroke runs from 2,5 through 4,8 to 10,2.
    const int middle = t + (b - t) / 2, bend = l + (r - l) * 2 / 5;
    for (int i = 0; i < strokes; ++i) {
      dc->MoveTo(l + px(2), middle - px(1) + i * one);
      dc->LineTo(bend, b - px(4) + i * one);
      dc->LineTo(r - px(2), t + px(2) + i * one);
    }
  }
  dc->SelectObject(old);
}

void CUGCheckBoxType::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (!m_themeOverride) m_useThemes = cell->UseThemes();
  const double scale = dc->IsPrinting() ? m_printScale : 1.0;
  RECT inner = *rect;
  DrawCellBorder(dc, rect, &inner, col, row, cell);
  const long style = StyleOf(cell);
  const int value = ValueOf(cell);
  // The current cell is highlighted only if bit 2 of the current cell mode is set; a selected cell
  // is highlighted in any mode.
  const bool highlighted = selected > 0 || (current > 0 && (m_ctrl->m_GI->m_currentCellMode & 2));
  const COLORREF back = GetBackColor(row, cell, selected, current);
  DrawBackground(dc, &inner, back, static_cast<int>(row), col, cell, current > 0, selected > 0);
  const int size = std::min(static_cast<int>(12 * scale), static_cast<int>((rect->bottom - rect->top) - 6 * scale));
  // The box is placed from the whole cell, not from the area inside the border, because OnLClicked
  // has only the whole cell to work with.
  const RECT box = BoxOf(*rect, cell, size, scale);
  // At scale 1 a row needs 12 pixels to show a box: 12 - 6 = 6 passes, 11 - 6 = 5 does not. The
  // label is still drawn.
  if (size > 5) {
    DrawBox(dc, box, style, highlighted, scale);
    const bool dithered = (value == 2 && !(style & kCircular)) || cell->GetReadOnly();
    const int one = std::max(1, mirrow::Scaled(1, scale));
    // The dither stays inside the frame and comes before the mark, which it would otherwise cover.
    if (dithered) FillDitheredRect(dc, CRect(box.left + one, box.top + one, box.right - one, box.bottom - one));
    if (value > 0) DrawMark(dc, box, style, value, highlighted, size, scale);
  }
  if (style & kNoLabel) return;
  RECT label = inner;
  label.left = rect->left + size + mirrow::Scaled(6, scale);
  if (label.right <= label.left) return;
  const int saved = m_drawLabelText;
  // The cell's text is the state number, so label drawing is forced for this one call and the
  // earlier setting put back.
  m_drawLabelText = 1;
  DrawText(dc, &label, 0, col, row, cell, selected, current);
  m_drawLabelText = saved;
}

// Allows 24 pixels of width beyond the label, so a label 40 wide asks for 64. The label is
// measured in the cell's font, else the grid's default font, else whatever font the device context
// holds.
void CUGCheckBoxType::GetBestSize(CDC* dc, CSize* size, CUGCell* cell) {
  CSize label(0, 0);
  const char* text = cell->GetLabelText();
  if (cell->IsPropertySet(UGCELL_LABEL_SET) && text && *text && !(StyleOf(cell) & kNoLabel)) {
    CFont* font = cell->GetFont() ? cell->GetFont() : m_ctrl->m_GI->m_defFont;
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    label = dc->GetTextExtent(text);
    if (old) dc->SelectObject(old);
  }
  size->cx = label.cx + 6 + 18;
  size->cy = label.cy + 2;
}
