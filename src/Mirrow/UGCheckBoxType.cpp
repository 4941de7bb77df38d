#include "UGCheckBoxType.h"

#include <algorithm>
#include <cstdlib>

#include "UGCtrl.h"

namespace {

constexpr UGID kCheckBoxId = {0x93AAB8D0, 0xF749, 0x11D0, {0x9C, 0x7F, 0x00, 0x80, 0xC8, 0x3F, 0x71, 0x2F}};
constexpr long kRecessed = 256, kRaised = 512, kCircular = 1024, kNoLabel = 2048, kAlternateMark = 4096,
               kThreeState = 8192, kDisabled = 16384;
constexpr int kCheckNotify = 53;

long StyleOf(CUGCell* cell) { return cell->IsPropertySet(UGCELL_CELLTYPEEX_SET) ? cell->GetCellTypeEx() : 0; }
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

void CUGCheckBoxType::AdjustRect(RECT* rect, int alignment, long style, int offset, int size) {
  int left = rect->left + 3, top = rect->top + offset;
  if (style & kNoLabel) {
    if (alignment & UG_ALIGNCENTER)
      left = rect->left + (rect->right - rect->left) / 2 - size / 2;
    else if (alignment & UG_ALIGNRIGHT)
      left = rect->right - size - 6;
    if (alignment & UG_ALIGNTOP)
      top = rect->top + 3;
    else if (alignment & UG_ALIGNBOTTOM)
      top = rect->bottom - size - 6;
  }
  const int width = (!(style & kNoLabel) && (style & kCircular)) ? size + 1 : size;
  *rect = RECT{left, top, left + width, top + size};
}

// The box of a cell drawn on screen: height less 6, at most 12 pixels.
static RECT BoxOf(const RECT& cell, CUGCell* data, int size) {
  RECT box = cell;
  const int offset = ((cell.bottom - cell.top) - size) / 2;
  CUGCheckBoxType::AdjustRect(&box, data->GetAlignment(), StyleOf(data), offset, size);
  return box;
}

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

int CUGCheckBoxType::OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) {
  if (!updn) return 0;
  CUGCell cell;
  m_ctrl->GetCellIndirect(col, row, &cell);
  if (cell.GetReadOnly() || (StyleOf(&cell) & kDisabled)) return 0;
  const int size = std::min(12, static_cast<int>(rect->bottom - rect->top) - 6);
  const RECT box = BoxOf(*rect, &cell, size);
  if (!PtInRect(&box, *point)) return 0;
  return Toggle(col, row, &cell, true);
}

int CUGCheckBoxType::OnCharDown(int col, long row, UINT* key) {
  if (*key != ' ') return 0;
  CUGCell cell;
  m_ctrl->GetCellIndirect(col, row, &cell);
  if (!cell.GetReadOnly() && !(StyleOf(&cell) & kDisabled)) Toggle(col, row, &cell, false);
  return 1;
}

void CUGCheckBoxType::FillDitheredRect(CDC* dc, const CRect& rect) {
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) dc->SetPixelV(x, y, ((x + y) & 1) ? light : face);
}

void CUGCheckBoxType::DrawBox(CDC* dc, const RECT& box, long style, bool highlighted) {
  const int l = box.left, t = box.top, r = box.right, b = box.bottom;
  CPen* old = dc->GetCurrentPen();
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
  CPen black(PS_SOLID, 1, RGB(0, 0, 0)), white(PS_SOLID, 1, RGB(255, 255, 255));
  if (style & kRecessed) {
    frame(&m_shadowPen, &m_lightPen, &m_facePen, &black);
  } else if (style & kRaised) {
    frame(&m_lightPen, &black, &m_shadowPen, &m_facePen);
  } else {
    dc->SelectObject(highlighted ? &white : &black);
    dc->SelectStockObject(NULL_BRUSH);
    if (style & kCircular)
      dc->Ellipse(&box);
    else
      dc->Rectangle(&box);
  }
  dc->SelectObject(old);
}

void CUGCheckBoxType::DrawMark(CDC* dc, const RECT& box, long style, int value, bool highlighted, int size) {
  CPen black(PS_SOLID, 1, RGB(0, 0, 0)), white(PS_SOLID, 1, RGB(255, 255, 255));
  CPen* pen = value == 2 ? &m_shadowPen : (highlighted ? &white : &black);
  CPen* old = dc->SelectObject(pen);
  const int l = box.left, t = box.top, r = box.right, b = box.bottom;
  const int strokes = size >= 10 ? 3 : 1;
  if (style & kCircular) {
    LOGPEN lp{};
    pen->GetLogPen(&lp);
    CBrush fill(lp.lopnColor);
    CBrush* oldBrush = dc->SelectObject(&fill);
    dc->Ellipse(l + 2, t + 2, r - 2, b - 2);
    dc->SelectObject(oldBrush);
  } else if (style & kAlternateMark) {
    for (int i = 0; i < strokes; ++i) {
      dc->MoveTo(l + 2, b - 4 - i);
      dc->LineTo(l + 4, b - 2 - i);
      dc->LineTo(r - 2, t + 2 - i);
    }
  } else {
    const int middle = t + (b - t) / 2, bend = l + (r - l) * 2 / 5;
    for (int i = 0; i < strokes; ++i) {
      dc->MoveTo(l + 2, middle - 1 + i);
      dc->LineTo(bend, b - 4 + i);
      dc->LineTo(r - 2, t + 2 + i);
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
  const bool highlighted = selected > 0 || (current > 0 && (m_ctrl->m_GI->m_currentCellMode & 2));
  const COLORREF back = GetBackColor(row, cell, selected, current);
  DrawBackground(dc, &inner, back, static_cast<int>(row), col, cell, current > 0, selected > 0);
  const int size = std::min(static_cast<int>(12 * scale), static_cast<int>((rect->bottom - rect->top) - 6 * scale));
  const RECT box = BoxOf(*rect, cell, size);
  if (size > 5) {
    DrawBox(dc, box, style, highlighted);
    const bool dithered = (value == 2 && !(style & kCircular)) || cell->GetReadOnly();
    if (dithered) FillDitheredRect(dc, CRect(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1));
    if (value > 0) DrawMark(dc, box, style, value, highlighted, size);
  }
  if (style & kNoLabel) return;
  RECT label = inner;
  label.left = rect->left + size + 6;
  if (label.right <= label.left) return;
  const int saved = m_drawLabelText;
  m_drawLabelText = 1;
  DrawText(dc, &label, 0, col, row, cell, selected, current);
  m_drawLabelText = saved;
}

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
