/*
 * Draws a grid cell on screen or on paper and measures the room it wants. OnDraw paints the
 * border, then the text inside what the border leaves; on a printing DC it hands over to
 * OnDrawPrint. For paper, OnPrint must run first, because it sets m_printScale and the scaled font
 * the drawing steps rely on. An empty cell may show overflow from a text cell to its left, which
 * GetCellOverlapInfo finds. Where themes are in use they get the first try, and plain GDI painting
 * follows when the theme call returns false.
 */
#include "CellType.h"

#include <algorithm>
#include <string>

#include "ColorContrast.h"
#include "UGCtrl.h"
#include "UGGrid.h"
#include "UGPrint.h"
#include "UGXPThemes.h"

IMPLEMENT_DYNAMIC(CUGCellType, CObject)


namespace {

constexpr UGID kNormalTypeId = {0x78A705C1, 0xF3E9, 0x11D0, {0x9C, 0x7B, 0x00, 0x80, 0xC8, 0x3F, 0x71, 0x2F}};
constexpr COLORREF kDisabledText = RGB(140, 140, 140);
// Free pixels beside a cell's bitmap at screen scale; DrawBitmap multiplies them by the print
// scale on paper.
constexpr int kBitmapMargin = 2;

// The text as drawn: each two-character escape "\n" becomes a line break.
std::string Unescaped(const char* text) {
  // A null text gives an empty string, so callers can pass a cell's text on unchecked. A backslash
  // before any other character is copied as it stands.
  std::string out;
  if (!text) return out;
  for (const char* p = text; *p; ++p) {
    // Reading p[1] stays inside the string: p[0] is a backslash here, so p[1] is at worst the
    // terminating zero. The extra ++p skips the 'n'.
    if (p[0] == '\\' && p[1] == 'n') {
      out += '\n';
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

int LineHeight(CDC* dc) {
  TEXTMETRIC tm{};
  dc->GetTextMetrics(&tm);
  return tm.tmHeight;
}

// A pen selected for a scope.
class PenScope {
 public:
  // A null pen leaves the DC's current pen in place, and the destructor then has nothing to
  // restore. The pen must outlive the scope, so declare it first.
  PenScope(CDC* dc, CPen* pen) : m_dc(dc), m_old(pen ? dc->SelectObject(pen) : nullptr) {}
  ~PenScope() {
    if (m_old) m_dc->SelectObject(m_old);
  }

 private:
  CDC* m_dc;
  CPen* m_old;
};

// LineTo leaves out its end point, so x2 is exclusive and a RECT's right edge can be passed
// unchanged. VLine treats y2 the same way.
void HLine(CDC* dc, int x1, int x2, int y) {
  dc->MoveTo(x1, y);
  dc->LineTo(x2, y);
}

void VLine(CDC* dc, int x, int y1, int y2) {
  dc->MoveTo(x, y1);
  dc->LineTo(x, y2);
}

// How many lines a side's border bits ask for: thin 1, medium 2, thick 3.
int SideLines(short border, int thin) {
  if (border & (thin << 8)) return 3;
  if (border & (thin << 4)) return 2;
  return (border & thin) ? 1 : 0;
}

}  // namespace

const char* CUGCellType::GetName() { return "Normal Cell Type (default)"; }
const UGID* CUGCellType::GetUGID() { return &kNormalTypeId; }

// The control decides when there is one; a cell type without a control answers 1.
int CUGCellType::OnCellTypeNotify(long id, int col, long row, long msg, long param) {
  return m_ctrl ? m_ctrl->OnCellTypeNotify(id, col, row, msg, param) : 1;
}

bool CUGCellType::Themed() const { return m_useThemes && UGXPThemes::IsThemed(); }

void CUGCellType::DrawCellBorder(CDC* dc, RECT* rect, RECT* inner, int col, long row, CUGCell* cell) {
  if (dc->IsPrinting())
    DrawPrintBorder(dc, rect, inner, col, row, cell);
  else
    DrawBorder(dc, rect, inner, cell);
}

// Returns nonzero when this cell may take part in overlapping, as the source of a long text or as
// the empty cell it runs into. That takes no extended style, no join and an explicitly set left
// alignment; an alignment that was never set does not count.
int CUGCellType::CanOverLap(CUGCell* cell) {
  if (!cell || cell->GetCellTypeEx() != 0 || cell->IsPropertySet(UGCELL_JOIN_SET)) return 0;
  if (!cell->IsPropertySet(UGCELL_ALIGNMENT_SET) || !(cell->GetAlignment() & UG_ALIGNLEFT)) return 0;
  return m_canOverLap;
}

// Shifts each channel by the distance of the odd colour's channel from 255, darker for channels
// above 128 and lighter for the rest. With an odd channel of 240 the shift is 15, so 255 becomes
// 240 and 100 becomes 115.
COLORREF CUGCellType::MakeOddColor(COLORREF color, COLORREF odd) {
  auto channel = [](int c, int o) { return (c > 128 ? c - (255 - o) : c + (255 - o)) & 0xFF; };
  return RGB(channel(GetRValue(color), GetRValue(odd)), channel(GetGValue(color), GetGValue(odd)),
             channel(GetBValue(color), GetBValue(odd)));
}

COLORREF CUGCellType::MarkedTextColor(COLORREF wanted, COLORREF back) { return rastwick::ReadableOn(wanted, back); }

// Rows alternate in bands of the odd interval: with an interval of 2, rows 0 and 1 stay plain and
// rows 2 and 3 are shaded. Negative rows are not shaded.
bool CUGCellType::Shaded(long row, CUGCell* cell) const {
  if (!m_ctrl || row < 0) return false;
  // An interval of 0 or less would break the division below, so it counts as 1.
  const int interval = std::max(1, m_ctrl->GetOddInterval());
  if ((row / interval) % 2 == 0) return false;
  int isStart = 0, cols = 0;
  long rows = 0;
  // GetJoinInfo returns 0 for a joined cell. In a shaded band such a cell is shaded only if it
  // starts the join and spans a single row, since a taller one would cross bands.
  if (cell && cell->GetJoinInfo(&isStart, &cols, &rows) == 0) return isStart && rows == 0;
  return true;
}

// Takes the highlight or the cell's own colour first, then applies the odd-row shift on top, so a
// marked cell in an odd band is shifted too. With joinShading false the band alone decides and
// joins are ignored.
COLORREF CUGCellType::GetBackColor(long row, CUGCell* cell, int selected, int current, bool joinShading) {
  COLORREF color;
  // The current cell counts as marked only when bit 2 of the current cell mode is set; a selected
  // cell does not depend on the mode.
  const bool marked = selected > 0 || (current > 0 && m_ctrl && (m_ctrl->m_GI->m_currentCellMode & 2));
  if (marked && m_ctrl)
    color = m_ctrl->GetHBackColor();
  else
    color = cell ? cell->GetBackColor() : ::GetSysColor(COLOR_WINDOW);
  const bool shade = joinShading ? Shaded(row, cell) : (row >= 0 && m_ctrl &&
                                                       (row / std::max(1, m_ctrl->GetOddInterval())) % 2 == 1);
  if (shade) color = MakeOddColor(color, m_ctrl->GetOddColor());
  return color;
}

// Returns false when nothing was drawn with a theme, which tells the caller to draw the text with
// GDI. The text box runs from (x, y) to the right and bottom of rect, and rect itself is not
// changed.
bool CUGCellType::DrawThemedText(HDC hdc, int x, int y, RECT* rect, const char* text, int length, DWORD format,
                                 int part, int state) {
  if (!Themed()) return false;
  HWND window = m_ctrl && m_ctrl->m_CUGGrid ? m_ctrl->m_CUGGrid->m_hWnd : nullptr;
  RECT at = *rect;
  at.left = x;
  at.top = y;
  return UGXPThemes::WriteText(window, hdc, part, state, text, length, format, &at);
}

// ---- drawing on screen -------------------------------------------------------------------------

void CUGCellType::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  // The cell chooses themes for itself unless the override is set. This must come before any
  // drawing, because Themed() reads the flag, and it means cell must not be null.
  if (!m_themeOverride) m_useThemes = cell->UseThemes();
  if (dc->IsPrinting()) {
    OnDrawPrint(dc, rect, col, row, cell, selected, current);
    return;
  }
  // OnPrint leaves its scale in this member, so screen drawing has to set it back.
  m_printScale = 1.0;
  CUGGrid* area = m_ctrl ? m_ctrl->m_CUGGrid : nullptr;
  if (m_ctrl && m_ctrl->m_GI->m_enableCellOverLap && CanOverLap(cell)) {
    if (cell->GetTextLength() > 0) {
      // A text that shrank leaves its old overflow in the neighbour: that one is drawn again too.
      if (area) area->m_drawHint.AddHint(col + 1, row);
    } else {
      int sourceCol = 0;
      CUGCell source;
      // An empty cell looks left for a text that reaches it. If one is found, the cell keeps its
      // own border but draws the source cell's text, started offset pixels to the left so that
      // this stretch of it shows.
      const int offset = GetCellOverlapInfo(dc, col, row, &sourceCol, &source);
      if (offset != 0) {
        RECT inner = *rect;
        DrawBorder(dc, rect, &inner, cell);
        DrawText(dc, &inner, offset, sourceCol, row, &source, selected, current);
        if (area) area->m_drawHint.AddHint(col + 1, row);
        return;
      }
    }
  }
  RECT inner = *rect;
  DrawBorder(dc, rect, &inner, cell);
  DrawText(dc, &inner, 0, col, row, cell, selected, current);
}

// Returns 0 when no text reaches this cell, otherwise the negative distance from the source's left
// edge to this cell. For columns 50 wide and a text needing 120, the next two cells get -50 and
// -100; the third gets 0, because 150 already covers the text.
int CUGCellType::GetCellOverlapInfo(CDC* dc, int col, long row, int* overlapCol, CUGCell* overlapCell) {
  if (!m_ctrl || !m_ctrl->m_GI->m_enableCellOverLap || !m_ctrl->m_GI->m_defDataSource) return 0;
  if (!dc->IsPrinting()) m_printScale = 1.0;
  int source = col;
  if (m_ctrl->m_GI->m_defDataSource->GetPrevNonBlankCol(&source, row) != 0 || source >= col) return 0;
  overlapCell->ClearAll();
  m_ctrl->GetCellIndirect(source, row, overlapCell);
  // The source may have a different cell type, so its own type measures it and says whether it may
  // overlap; -1 is passed when the cell sets no type.
  CUGCellType* type = m_ctrl->GetCellType(overlapCell->IsPropertySet(UGCELL_CELLTYPE_SET) ? overlapCell->GetCellType() : -1);
  const int sourceWidth = m_ctrl->GetColWidth(source);
  // GetBestSize reads the row height from cy to scale a bitmap, then overwrites both members with
  // its result.
  CSize best(sourceWidth, m_ctrl->GetRowHeight(row));
  type->GetBestSize(dc, &best, overlapCell);
  if (best.cx <= sourceWidth || !type->CanOverLap(overlapCell)) return 0;
  int sum = 0;
  for (int c = source; c < col; ++c) {
    sum += m_ctrl->GetColWidth(c);
    // The text ends before this column begins, so nothing of it shows here.
    if (sum >= best.cx) return 0;
  }
  *overlapCol = source;
  // Column widths are screen pixels, so the distance is brought to the scale of the DC.
  return -static_cast<int>(sum * m_printScale);
}

// A nonzero offset means that cell is the source of an overlapping text and rect belongs to a cell
// further right. Colours and font then come from the source, and the text starts left of rect and
// is clipped to it.
void CUGCellType::DrawText(CDC* dc, RECT* rect, int offset, int col, long row, CUGCell* cell, int selected,
                           int current) {
  RECT inner = *rect;
  InflateRect(&inner, -offset, -offset);
  const int state = UGXPThemes::GetState(selected > 0, current > 0);

  const char* raw = nullptr;
  if (m_drawLabelText || (cell->GetCellTypeEx() & UGCT_NORMALLABELTEXT))
    raw = cell->GetLabelText();
  else
    raw = cell->GetText();
  std::string text = Unescaped(raw);

  const short alignment = cell->GetAlignment();
  CFont* oldFont = cell->GetFont() ? dc->SelectObject(cell->GetFont()) : nullptr;

  COLORREF textColor, backColor;
  const bool marked = selected > 0 || (current > 0 && m_ctrl && (m_ctrl->m_GI->m_currentCellMode & 2));
  // A disabled cell keeps its grey text and unmarked background even while selected or current.
  if (cell->GetCellTypeEx() & UGCT_DISABLED) {
    textColor = kDisabledText;
    backColor = GetBackColor(row, cell, 0, 0);
  } else if (marked) {
    backColor = GetBackColor(row, cell, selected, current);
    // The background is computed first because the highlight text colour is adjusted to be
    // readable on it.
    textColor = MarkedTextColor(cell->GetHTextColor(), backColor);
  } else {
    textColor = cell->GetTextColor();
    backColor = GetBackColor(row, cell, 0, 0);
  }
  dc->SetTextColor(textColor);

  // A themed button skips this fill, so the button face is not painted over.
  if (!(cell->GetXPStyle() == XPCellTypeButton && Themed()))
    DrawBackground(dc, rect, backColor, static_cast<int>(row), col, cell, current != 0, selected != 0);
  dc->SetBkMode(TRANSPARENT);

  RECT box = *rect;
  // The bitmap goes in front of the text. In an overlapped cell both start at the shifted
  // position, so the text's offset grows by the bitmap's width; otherwise the left edge of the
  // text box moves right.
  if (CBitmap* bitmap = cell->GetBitmap()) {
    RECT at = box;
    if (offset != 0) OffsetRect(&at, offset, 0);
    const int used = DrawBitmap(dc, bitmap, &at, backColor);
    if (offset != 0)
      offset += used;
    else
      box.left += used;
    inner.left += used;
  }

  const int margin = m_ctrl ? m_ctrl->m_GI->m_margin : 4;
  // A right-aligned single line is placed by its right end, which spares measuring it first.
  const bool rightEnd = (alignment & UG_ALIGNRIGHT) && !(alignment & UG_ALIGNCENTER);
  int x;
  // Centring is tested before right alignment, so it wins when both bits are set. A 40 pixel text
  // in a box 100 wide starts 30 pixels in.
  if (alignment & UG_ALIGNCENTER)
    x = box.left + ((box.right - box.left) - dc->GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx) / 2;
  else if (rightEnd)
    x = box.right - margin;
  else
    x = box.left + offset + margin;

  const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  const int lineHeight = LineHeight(dc);
  int y;
  if (alignment & UG_ALIGNVCENTER)
    y = box.top + ((box.bottom - box.top) - lineHeight * lines) / 2;
  else if (alignment & UG_ALIGNBOTTOM)
    y = box.bottom - lineHeight - 1;
  else
    y = box.top + 1;
  if (offset < 0) box.left -= 1;

  const char* sign = cell->GetSignMark();
  // A sign is drawn at the left of the cell only beside a text, so an empty cell shows none.
  const bool withSign = sign && *sign && !text.empty();
  auto drawSign = [&](RECT area) {
    if (withSign) dc->DrawText(sign, -1, &area, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  };
  const long style = cell->GetCellTypeEx();
  // One line without special styles takes the direct path, ExtTextOut clipped to the box. Ellipsis
  // needs DrawText to shorten the line, and line breaks or the multiline style need it to lay out
  // the lines.
  if (lines == 1 && !(style & (UGCT_NORMALMULTILINE | UGCT_NORMALELLIPSIS))) {
    DWORD format = DT_NOPREFIX;
    if (alignment & UG_ALIGNBOTTOM) format |= DT_SINGLELINE | DT_BOTTOM;
    drawSign(box);
    if (!DrawThemedText(dc->GetSafeHdc(), x, (alignment & UG_ALIGNBOTTOM) ? inner.top : y, &inner, text.c_str(),
                        static_cast<int>(text.size()), format | (rightEnd ? DT_RIGHT : 0), cell->GetXPStyle(), state)) {
      // TA_RIGHT makes x the right end of the text. The old alignment is restored because it is DC
      // state that later drawing would inherit.
      const UINT oldAlign = rightEnd ? dc->SetTextAlign(TA_RIGHT | TA_TOP) : 0;
      dc->ExtTextOut(x, y, ETO_CLIPPED, &box, text.c_str(), static_cast<UINT>(text.size()), nullptr);
      if (rightEnd) dc->SetTextAlign(oldAlign);
    }
  } else if (lines == 1 && (style & UGCT_NORMALELLIPSIS)) {
    box.top = y;
    box.left += 3;
    drawSign(box);
    if (!DrawThemedText(dc->GetSafeHdc(), box.left, y, &box, text.c_str(), static_cast<int>(text.size()),
                        DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX, cell->GetXPStyle(), state))
      dc->DrawText(text.c_str(), static_cast<int>(text.size()), &box, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  } else {
    DWORD format = DT_NOPREFIX;
    RECT copy = box;
    if (alignment & UG_ALIGNCENTER) {
      format |= DT_CENTER;
    } else if (alignment & UG_ALIGNRIGHT) {
      format |= DT_RIGHT;
      copy.right -= offset + margin;
      inner.right -= offset + margin;
    }
    // No alignment bits at all counts as left, so the margin is still kept.
    if ((alignment & UG_ALIGNLEFT) || alignment == 0) {
      copy.left += offset + margin;
      inner.left += offset + margin;
    }
    drawSign(box);
    copy.top = y;
    if (!DrawThemedText(dc->GetSafeHdc(), copy.left, y, &copy, text.c_str(), static_cast<int>(text.size()), format,
                        cell->GetXPStyle(), state))
      dc->DrawText(text.c_str(), static_cast<int>(text.size()), &copy, format);
  }
  // The cell's font must leave the DC again; the old one is null when the cell had no font or
  // selecting it failed.
  if (oldFont) dc->SelectObject(oldFont);
}

void CUGCellType::DrawBackground(CDC* dc, RECT* rect, COLORREF back, int row, int col, CUGCell* cell, bool current,
                                 bool selected) {
  if (cell && Themed()) {
    HWND window = m_ctrl && m_ctrl->m_CUGGrid ? m_ctrl->m_CUGGrid->m_hWnd : nullptr;
    RECT area = *rect;
    // Under an overlapping text the themed area is widened back to the source column, so the theme
    // is laid out over the whole stretch and not anew in each cell. The value -1 for a column or
    // row skips this search.
    if (col != -1 && row != -1) {
      int source = 0;
      CUGCell overlap;
      if (GetCellOverlapInfo(dc, col, row, &source, &overlap) != 0)
        for (int c = source; c < col; ++c) area.left -= m_ctrl->GetColWidth(c);
    }
    const int state = UGXPThemes::GetState(selected, current);
    if (UGXPThemes::DrawBackground(window, dc->GetSafeHdc(), cell->GetXPStyle(), state, &area, rect)) return;
  }
  // Reached when themes are off or the theme call fails. FillSolidRect works through the
  // background colour, and the transparent mode keeps later text from painting a box behind
  // itself.
  dc->FillSolidRect(rect, back);
  dc->SetBkMode(TRANSPARENT);
}

// Sets inner to the room left for the contents; callers draw the text there. When the theme draws
// the edge, inner is whatever DrawEdge makes of it.
void CUGCellType::DrawBorder(CDC* dc, RECT* rect, RECT* inner, CUGCell* cell) {
  *inner = *rect;
  if (Themed()) {
    HWND window = m_ctrl && m_ctrl->m_CUGGrid ? m_ctrl->m_CUGGrid->m_hWnd : nullptr;
    if (UGXPThemes::DrawEdge(window, dc->GetSafeHdc(), cell->GetXPStyle(), 1, rect, cell->GetBorder(), BF_RECT, inner))
      return;
  }
  DrawLines(dc, *rect, inner, cell);
}

// Lines of a cell's border: thin, medium or thick per side, or 3-D frames; a cell without a
// border of its own gets the grid's light lines at its right and bottom.
void CUGCellType::DrawLines(CDC* dc, const RECT& rect, RECT* inner, CUGCell* cell) {
  const bool hasBorder = cell->IsPropertySet(UGCELL_BORDER_SET) && cell->GetBorder() != 0;
  const bool defaultLines = m_ctrl && m_ctrl->m_GI->m_enableExcelBorders;
  if (!hasBorder && !defaultLines) return;
  short border = cell->GetBorder();
  if (border & (UG_BDR_RECESSED | UG_BDR_RAISED)) {
    // On paper the frame keeps its screen width at the print scale.
    const int screenDepth = m_ctrl ? std::max(1, m_ctrl->m_GI->m_threeDHeight) : 1;
    // At scale 6 a frame 2 pixels deep becomes 12; below scale 1 it keeps its screen depth.
    const int depth = dc->IsPrinting() ? std::max(screenDepth, static_cast<int>(screenDepth * m_printScale)) : screenDepth;
    const bool raised = border & UG_BDR_RAISED;
    CPen* topLeft = m_ctrl ? (raised ? &m_ctrl->m_threeDLightPen : &m_ctrl->m_threeDDarkPen) : nullptr;
    CPen* bottomRight = m_ctrl ? (raised ? &m_ctrl->m_threeDDarkPen : &m_ctrl->m_threeDLightPen) : nullptr;
    // Draws nested rings from the outside in. The bottom and right sides come second, so they own
    // the corners shared with the other two.
    for (int i = 0; i < depth; ++i) {
      {
        PenScope pen(dc, topLeft);
        HLine(dc, rect.left + i, rect.right - i, rect.top + i);
        VLine(dc, rect.left + i, rect.top + i, rect.bottom - i);
      }
      PenScope pen(dc, bottomRight);
      HLine(dc, rect.left + i, rect.right - i, rect.bottom - 1 - i);
      VLine(dc, rect.right - 1 - i, rect.top + i, rect.bottom - i);
    }
    InflateRect(inner, -depth, -depth);
    return;
  }
  CPen* pen = cell->GetBorderColor();
  if (!pen && m_ctrl) pen = &m_ctrl->m_GI->m_defBorderPen;
  // A cell without its own border gets here only when the grid lines are enabled.
  if (!hasBorder) border = UG_BDR_RTHIN | UG_BDR_BTHIN;
  PenScope scope(dc, pen);
  const int left = SideLines(border, UG_BDR_LTHIN), top = SideLines(border, UG_BDR_TTHIN);
  const int right = SideLines(border, UG_BDR_RTHIN), bottom = SideLines(border, UG_BDR_BTHIN);
  for (int i = 0; i < left; ++i) VLine(dc, rect.left + i, rect.top, rect.bottom);
  for (int i = 0; i < top; ++i) HLine(dc, rect.left, rect.right, rect.top + i);
  for (int i = 0; i < right; ++i) VLine(dc, rect.right - 1 - i, rect.top, rect.bottom);
  for (int i = 0; i < bottom; ++i) HLine(dc, rect.left, rect.right, rect.bottom - 1 - i);
  // The contents start inside the lines, so the background fill does not erase them.
  inner->left += left;
  inner->top += top;
  inner->right -= right;
  inner->bottom -= bottom;
}

// Returns the width used up, margins included, so the caller can move the text past the bitmap. A
// missing, unreadable or empty bitmap uses 0.
int CUGCellType::DrawBitmap(CDC* dc, CBitmap* bitmap, RECT* rect, COLORREF back) {
  BITMAP info{};
  if (!bitmap || !bitmap->GetBitmap(&info) || info.bmWidth <= 0 || info.bmHeight <= 0) return 0;
  const double scale = dc->IsPrinting() ? m_printScale : 1.0;
  const int margin = static_cast<int>(kBitmapMargin * scale);
  int width = static_cast<int>(info.bmWidth * scale);
  int height = static_cast<int>(info.bmHeight * scale);
  const int rectHeight = rect->bottom - rect->top;
  bool stretch = false;
  // A bitmap too tall for the row shrinks in proportion. On screen, 32 by 32 in a row 20 high
  // gives 16 * 100 / 32 = 50 percent, so it is drawn 16 by 16 and takes up 20 pixels with margins.
  if (height + 2 * margin > rectHeight && info.bmHeight > 0) {
    const int percent = std::max(0, (rectHeight - 4) * 100 / std::max(1, height));
    height = std::max(0, rectHeight - 4);
    width = width * percent / 100;
    stretch = true;
  }
  width = std::min(width, std::max(0, static_cast<int>(rect->right - rect->left) - 2 * margin));
  if (!Themed()) dc->FillSolidRect(rect->left, rect->top, width + 2 * margin, rectHeight, back);
  CDC memory;
  if (memory.CreateCompatibleDC(dc)) {
    CBitmap* old = memory.SelectObject(bitmap);
    const int y = stretch ? rect->top + margin : rect->top + (rectHeight - height) / 2;
    if (stretch || dc->IsPrinting())
      dc->StretchBlt(rect->left + margin, y, width, height, &memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    else
      dc->BitBlt(rect->left + margin, y, width, height, &memory, 0, 0, SRCCOPY);
    // The bitmap belongs to the cell and must be deselected before the memory DC goes away.
    memory.SelectObject(old);
  }
  return width + 2 * margin;
}

// On entry size->cy is the row height, used to scale the bitmap's width; on return size holds the
// wanted size. A text 60 wide with a 32 by 32 bitmap in a row 20 high asks for 60 + 20 + 16 = 96.
void CUGCellType::GetBestSize(CDC* dc, CSize* size, CUGCell* cell) {
  CFont* font = cell->GetFont();
  if (!font && m_ctrl) font = m_ctrl->m_GI->m_defFont;
  CFont* old = font ? dc->SelectObject(font) : nullptr;
  int bitmapWidth = 0;
  if (CBitmap* bitmap = cell->GetBitmap()) {
    BITMAP info{};
    if (bitmap->GetBitmap(&info) && info.bmHeight > 0)
      bitmapWidth = size->cy > 0 ? info.bmWidth * size->cy / info.bmHeight : info.bmWidth;
  }
  const char* raw = cell->GetText();
  std::string text = Unescaped(raw);
  const bool breaks = text.find('\n') != std::string::npos;
  const long style = cell->GetCellTypeEx();
  UINT format = DT_CALCRECT | DT_NOPREFIX;
  // A text with line breaks must not be measured as a single line, or its height would be too
  // small.
  if ((style == 0 && !breaks) || ((style & UGCT_NORMALSINGLELINE) && !breaks)) format |= DT_SINGLELINE;
  if (style & UGCT_NORMALELLIPSIS) format |= DT_END_ELLIPSIS;
  RECT measured{0, 0, 0, 0};
  if (!text.empty()) dc->DrawText(text.c_str(), static_cast<int>(text.size()), &measured, format);
  size->cx = (measured.right - measured.left) + bitmapWidth + 16;
  size->cy = (measured.bottom - measured.top) + 2;
  if (old) dc->SelectObject(old);
}

// ---- drawing on paper -----------------------------------------------------------------------------

void CUGCellType::OnPrint(CDC* dc, RECT* rect, int col, long row, CUGCell* cell) {
  if (!m_ctrl) return;
  double height = rect->bottom - rect->top;
  int isStart = 0, joinCols = 0;
  long joinRows = 0;
  // The rect of a joined cell covers joinRows + 1 rows, while the scale compares the height of one
  // row.
  if (cell->GetJoinInfo(&isStart, &joinCols, &joinRows) == 0 && isStart && joinRows > 0) height /= (joinRows + 1);
  if (col < 0 && row < 0) height /= std::max(1, m_ctrl->m_GI->m_numberTopHdgRows);
  const int screenHeight = row < 0 ? m_ctrl->GetTH_RowHeight(static_cast<int>(row)) : m_ctrl->GetRowHeight(row);
  m_printScale = screenHeight > 0 ? height / screenHeight : 1.0;
  CFont* font = cell->GetFont();
  if (!font) font = m_ctrl->m_GI->m_defFont;
  LOGFONT lf{};
  if (font) font->GetLogFont(&lf);
  else if (CFont* current = dc->GetCurrentFont()) current->GetLogFont(&lf);
  lf.lfHeight = static_cast<LONG>(lf.lfHeight * m_printScale);
  CFont scaled;
  scaled.CreateFontIndirect(&lf);
  CFont* old = dc->SelectObject(&scaled);
  // The scaled font is local to this call, so it is set on a copy and the caller's cell never
  // points to it.
  CUGCell copy;
  copy.CopyInfoFrom(cell);
  copy.SetFont(&scaled);
  const double scale = m_printScale;
  OnDraw(dc, rect, col, row, &copy, 0, 0);
  m_printScale = scale;
  // Deselects the scaled font before it is destroyed at the end of this method.
  dc->SelectObject(old);
}

void CUGCellType::OnDrawPrint(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  // On paper an empty cell reached by a neighbour's text draws nothing, neither border nor
  // background.
  if (m_ctrl && m_ctrl->m_GI->m_enableCellOverLap && CanOverLap(cell) && cell->GetTextLength() == 0) {
    int source = 0;
    CUGCell overlap;
    if (GetCellOverlapInfo(dc, col, row, &source, &overlap) != 0) return;
  }
  RECT inner = *rect;
  DrawPrintBorder(dc, rect, &inner, col, row, cell);
  DrawText(dc, &inner, 0, col, row, cell, selected, current);
}

void CUGCellType::DrawPrintBorder(CDC* dc, RECT* rect, RECT* inner, int col, long row, CUGCell* cell) {
  *inner = *rect;
  const int w = std::max(1, static_cast<int>(m_printScale * 0.5));
  COLORREF color = RGB(220, 220, 220);
  LOGPEN lp{};
  CPen* source = cell->GetBorderColor();
  if (!source && m_ctrl) source = &m_ctrl->m_GI->m_defBorderPen;
  if (source && source->GetLogPen(&lp)) color = lp.lopnColor;
  LOGBRUSH brush{BS_SOLID, color, 0};
  CPen pen(PS_GEOMETRIC | PS_SOLID | PS_JOIN_BEVEL | PS_ENDCAP_SQUARE, w, &brush);
  PenScope scope(dc, &pen);
  RECT box = *rect;
  // A geometric pen is centred on its line, so the box moves in by about half the width to keep
  // the strokes inside the cell. A width of 3 moves it by 1, and a width of 4 moves left and top
  // by 2 and right and bottom by 1.
  if (w % 2 == 0) {
    box.left += w / 2;
    box.top += w / 2;
    box.right -= w / 2 - 1;
    box.bottom -= w / 2 - 1;
  } else {
    InflateRect(&box, -(w - 1) / 2, -(w - 1) / 2);
  }
  const short border = cell->GetBorder();
  const bool frames = m_ctrl && m_ctrl->m_GI->m_enableExcelBorders;
  int isStart = 0, joinCols = 0;
  long joinRows = 0;
  const bool joined = cell->GetJoinInfo(&isStart, &joinCols, &joinRows) == 0 && isStart;
  int lastCol = (m_ctrl ? m_ctrl->GetNumberCols() : 0) - 1;
  long lastRow = (m_ctrl ? m_ctrl->GetNumberRows() : 0) - 1;
  // While a page is printing, its last column and row close the grid, even if the sheet goes on.
  if (const CUGPrint::Page* page = m_ctrl && m_ctrl->m_CUGPrint ? m_ctrl->m_CUGPrint->GetPrintingPage() : nullptr) {
    lastCol = std::min(lastCol, page->endCol);
    lastRow = std::min(lastRow, page->endRow);
  }
  // A joined cell reaches the edge with its last column or row, not with the one it starts in.
  const bool atLastCol = col + (joined ? joinCols : 0) >= lastCol;
  const bool atLastRow = row + (joined ? joinRows : 0) >= lastRow;
  // With grid lines on, each cell draws its left and top line and leaves the right one to its
  // neighbour, except in the last column. The bottom line is limited to heading rows and the last
  // row in either mode, so shared edges are not drawn twice.
  if ((border & UG_BDR_LTHIN) || frames) {
    VLine(dc, box.left, box.top, box.bottom);
    inner->left += w;
  }
  if ((border & UG_BDR_TTHIN) || frames) {
    HLine(dc, box.left, box.right, box.top);
    inner->top += w;
  }
  if (frames ? atLastCol : (border & UG_BDR_RTHIN) != 0) {
    VLine(dc, box.right, box.top, box.bottom);
    inner->right -= w;
  }
  if (((border & UG_BDR_BTHIN) || frames) && (row < 0 || atLastRow)) {
    HLine(dc, box.left, box.right, box.bottom);
    inner->bottom -= w;
  }
}
