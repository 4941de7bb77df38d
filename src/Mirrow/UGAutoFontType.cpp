/*
 * Draws a cell's text in a font sized so that the text fills the cell's width, within the cell's
 * height. OnDraw selects the cell's own font first, because the sizing code takes the typeface
 * from whatever font the device context holds. AutoSizeHeight estimates a height from one trial
 * font and then corrects it by measuring, and CreateAutoSizeFont builds the font that is drawn
 * with.
 */
#include "UGAutoFontType.h"

#include <algorithm>
#include <cstring>

#include "UGCtrl.h"

namespace {

constexpr UGID kAutoFontId = {0x45858880, 0xD9EB, 0x11D5, {0x9B, 0x37, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD}};
constexpr int kWeight = 600, kLargest = 500;

// The width of `text` in a font of `height` pixels of the face.
int WidthAt(CDC* dc, const CString& face, int height, const char* text, int length, int* textHeight = nullptr) {
  CFont font;
  // Weight and character set must match those in CreateAutoSizeFont, or the widths measured here
  // would not be those of the drawn text.
  font.CreateFont(height, 0, 0, 0, kWeight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
  CFont* old = dc->SelectObject(&font);
  const CSize size = dc->GetTextExtent(text, length);
  // The local font must be out of the device context before it is destroyed on return.
  dc->SelectObject(old);
  if (textHeight) *textHeight = size.cy;
  return size.cx;
}

}  // namespace

CUGAutoFontType::CUGAutoFontType() { m_canOverLap = 0; }

const UGID* CUGAutoFontType::GetUGID() { return &kAutoFontId; }

int CUGAutoFontType::AutoSizeHeight(CDC* dc, const RECT& rect, const char* text) {
  const int length = text ? static_cast<int>(std::strlen(text)) : 0;
  const int width = rect.right - rect.left;
  // Leaving here for empty text also keeps the division by length below from failing.
  if (length == 0 || width <= 0) return 1;
  CString face;
  dc->GetTextFace(face);
  // The trial height is one and a half times the room per character: 10 characters in 200 pixels
  // give a = 20 and a trial of 30.
  const int a = std::max(1, width / length);
  int firstHeight = 0;
  const int firstWidth = WidthAt(dc, face, a + a / 2, text, length, &firstHeight);
  // Scales the trial to the wanted width: 32 high and 128 wide, with 200 available, gives 50. Text
  // width does not grow quite evenly with font height, so the loops below correct this guess.
  int h = std::max(1, firstWidth > 0 ? static_cast<int>(static_cast<double>(firstHeight) / firstWidth * width) : 1);
  h = std::min(h, kLargest);
  const int measured = WidthAt(dc, face, h, text, length);
  int result = h;
  if (measured < width) {
    while (h < kLargest && WidthAt(dc, face, h, text, length) < width) ++h;
    // The loop stopped at the first height that no longer stays below the width, or at kLargest,
    // so the one before it is taken.
    result = h - 1;
  } else if (measured > width) {
    while (h > 1 && WidthAt(dc, face, h, text, length) > width) --h;
    result = h - 1;
  }
  result = std::max(1, result);
  const int rectHeight = rect.bottom - rect.top;
  if (result > rectHeight) result = std::max(2, rectHeight);
  return result;
}

std::unique_ptr<CFont> CUGAutoFontType::CreateAutoSizeFont(CDC* dc, const RECT& rect, const char* text) {
  CString face;
  dc->GetTextFace(face);
  auto font = std::make_unique<CFont>();
  font->CreateFont(AutoSizeHeight(dc, rect, text), 0, 0, 0, kWeight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
  return font;
}

void CUGAutoFontType::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (!m_themeOverride) m_useThemes = cell->UseThemes();
  RECT inner = *rect;
  DrawCellBorder(dc, rect, &inner, col, row, cell);
  CFont* before = dc->GetCurrentFont();
  if (CFont* own = cell->GetFont()) dc->SelectObject(own);
  const char* text = cell->GetText();
  if (!cell->IsPropertySet(UGCELL_TEXT_SET) || !text || !*text) {
    DrawText(dc, &inner, 0, col, row, cell, selected, current);
    if (before) dc->SelectObject(before);
    return;
  }
  const double scale = dc->IsPrinting() ? m_printScale : 1.0;
  RECT area = inner;
  // The left margin is taken off the width before sizing; without a control it counts as 4 pixels.
  area.left += static_cast<int>((m_ctrl ? m_ctrl->m_GI->m_margin : 4) * scale);
  std::unique_ptr<CFont> sized = CreateAutoSizeFont(dc, area, text);
  dc->SelectObject(sized.get());
  // The sized font stays selected: the cell's own font must not replace it while drawing.
  CUGCell copy;
  // A copy loses the font, so the caller's cell keeps its own.
  copy.CopyInfoFrom(cell);
  copy.SetFont(static_cast<CFont*>(nullptr));
  copy.ClearProperty(UGCELL_FONT_SET);
  DrawText(dc, &inner, 0, col, row, &copy, selected, current);
  // The earlier font goes back before `sized` is destroyed at the end of the method.
  if (before) dc->SelectObject(before);
}
