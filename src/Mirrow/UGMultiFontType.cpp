/*
 * Draws and measures cell text that changes font and colour on the way, through commands written
 * inside the text itself. Split cuts the text into plain and command pieces, and Run walks them,
 * handing commands to ParseCommand and advancing past plain text. OnDraw runs that walk twice,
 * first to measure and then to paint at the aligned position, while GetBestSize only measures. The
 * fonts a command creates are held in m_font and m_previousFont and released once the device
 * context no longer uses them.
 */
#include "UGMultiFontType.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "CellTypeParts.h"
#include "UGCtrl.h"

namespace {

constexpr UGID kMultiFontId = {0x45858888, 0xD9EB, 0x11D5, {0x9B, 0x37, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD}};
constexpr int kMostCommas = 29;

// Returns the fields behind the command letter: "F,Arial,12,700" gives "Arial", "12" and "700". An
// empty field stays as an empty string so that later ones keep their index, and reading stops
// after thirty fields.
std::vector<std::string> Arguments(const std::string& command) {
  std::vector<std::string> out;
  std::size_t start = 1;
  for (int commas = 0; commas <= kMostCommas && start <= command.size(); ++commas) {
    const std::size_t comma = command.find(',', start);
    if (comma == std::string::npos) break;
    const std::size_t next = command.find(',', comma + 1);
    out.push_back(command.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1));
    start = comma + 1;
  }
  return out;
}

}  // namespace

CUGMultiFontType::CUGMultiFontType() { m_canOverLap = 0; }

const UGID* CUGMultiFontType::GetUGID() { return &kMultiFontId; }

// "a<:C,255,0,0>b" becomes text "a", command "C,255,0,0" and text "b". A "<:" without a closing
// '>' is kept as plain text up to the end, and null text gives no pieces.
std::vector<CUGMultiFontType::Piece> CUGMultiFontType::Split(const char* text) {
  std::vector<Piece> pieces;
  const std::string all = text ? text : "";
  std::size_t at = 0;
  while (at < all.size()) {
    const std::size_t open = all.find("<:", at);
    const std::size_t close = open == std::string::npos ? std::string::npos : all.find('>', open + 2);
    if (close == std::string::npos) {
      pieces.push_back({false, all.substr(at)});
      break;
    }
    if (open > at) pieces.push_back({false, all.substr(at, open - at)});
    pieces.push_back({true, all.substr(open + 2, close - open - 2)});
    at = close + 1;
  }
  return pieces;
}

void CUGMultiFontType::ParseCommand(CDC* dc, const char* command) {
  std::string text = command ? command : "";
  if (text.empty()) return;
  const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  const std::vector<std::string> args = Arguments(text);
  // A missing or empty field takes the fallback, but one that holds no number counts as 0, as atoi
  // reads it.
  auto number = [&](std::size_t i, int fallback) { return i < args.size() && !args[i].empty() ? std::atoi(args[i].c_str()) : fallback; };
  if (kind == 'F') {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::vector<std::string> upper = Arguments(text);
    auto font = std::make_unique<CFont>();
    const int size = static_cast<int>(number(1, 12) * m_printFactorY);
    if (!font->CreateFont(size, 0, 0, 0, number(2, 400), 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                          upper.empty() ? "" : upper[0].c_str()))
      return;
    // The new font is selected before m_font changes hands, so the font that the next line frees
    // is no longer in use by the device context.
    dc->SelectObject(font.get());
    m_previousFont = std::move(m_font);
    m_font = std::move(font);
  } else if (kind == 'C') {
    dc->SetTextColor(RGB(std::clamp(number(0, 255), 0, 255), std::clamp(number(1, 255), 0, 255),
                         std::clamp(number(2, 255), 0, 255)));
  }
}

// Returns the width and raises ascent and descent to the largest of the fonts met, so callers
// start both at 0. Measuring also applies the commands to the device context, which callers must
// undo.
int CUGMultiFontType::Run(CDC* dc, const std::vector<Piece>& pieces, int x, int baseline, bool draw, int* ascent,
                          int* descent) {
  const int start = x;
  auto measure = [&]() {
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    *ascent = std::max<int>(*ascent, tm.tmAscent);
    *descent = std::max<int>(*descent, tm.tmDescent);
  };
  // Counts the starting font, which gives even an empty text a line height.
  measure();
  for (const Piece& piece : pieces) {
    if (piece.command) {
      ParseCommand(dc, piece.text.c_str());
      measure();
      continue;
    }
    const int length = static_cast<int>(piece.text.size());
    if (draw) dc->TextOut(x, baseline, piece.text.c_str(), length);
    x += dc->GetTextExtent(piece.text.c_str(), length).cx;
  }
  return x - start;
}

void CUGMultiFontType::OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) {
  if (!m_themeOverride) m_useThemes = cell->UseThemes();
  RECT inner = *rect;
  DrawCellBorder(dc, rect, &inner, col, row, cell);
  const bool marked = mirrow::Marked(m_ctrl, selected, current);
  DrawBackground(dc, &inner, marked ? cell->GetHBackColor() : cell->GetBackColor(), static_cast<int>(row), col, cell,
                 current > 0, selected > 0);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(marked ? cell->GetHTextColor() : cell->GetTextColor());
  m_printFactorX = m_printFactorY = dc->IsPrinting() ? m_printScale : 1.0;
  if (CBitmap* bitmap = cell->GetBitmap()) inner.left += DrawBitmap(dc, bitmap, &inner, cell->GetBackColor());
  CFont* before = dc->GetCurrentFont();
  if (CFont* own = cell->GetFont()) dc->SelectObject(own);
  const std::vector<Piece> pieces = Split(cell->GetText());
  const int saved = dc->SaveDC();
  int ascent = 0, descent = 0;
  const int width = Run(dc, pieces, 0, 0, false, &ascent, &descent);
  // Drops the fonts and colours left by measuring, so painting starts from the same state.
  dc->RestoreDC(saved);
  if (CFont* own = cell->GetFont()) dc->SelectObject(own);
  dc->SetTextColor(marked ? cell->GetHTextColor() : cell->GetTextColor());
  const short alignment = cell->GetAlignment();
  // With inner from 0 to 100 and a width of 40, x is 3 by default, 30 centred and 57 at the right.
  int x = inner.left + 3;
  if (alignment & UG_ALIGNCENTER)
    x = inner.left + (inner.right - inner.left - width) / 2;
  else if (alignment & UG_ALIGNRIGHT)
    x = inner.right - width - 3;
  int baseline = inner.top + 1 + ascent;
  if (alignment & UG_ALIGNVCENTER)
    baseline = inner.top + (inner.bottom - inner.top - ascent - descent) / 2 + ascent;
  else if (alignment & UG_ALIGNBOTTOM)
    baseline = inner.bottom - 6;
  dc->IntersectClipRect(&inner);
  const UINT oldAlign = dc->SetTextAlign(TA_BASELINE | TA_LEFT);
  Run(dc, pieces, x, baseline, true, &ascent, &descent);
  dc->SetTextAlign(oldAlign);
  if (before) dc->SelectObject(before);
  // Freed only after the earlier font is selected back.
  m_font.reset();
  m_previousFont.reset();
}

void CUGMultiFontType::GetBestSize(CDC* dc, CSize* size, CUGCell* cell) {
  const int saved = dc->SaveDC();
  if (CFont* font = mirrow::CellFont(m_ctrl, cell)) dc->SelectObject(font);
  int ascent = 0, descent = 0;
  const int width = Run(dc, Split(cell->GetText()), 0, 0, false, &ascent, &descent);
  dc->RestoreDC(saved);
  m_font.reset();
  m_previousFont.reset();
  size->cx = width + 6;
  size->cy = ascent + descent + 2;
  if (CBitmap* bitmap = cell->GetBitmap()) {
    BITMAP info{};
    // The bitmap is counted as if scaled to the text height: 32 by 32 beside 16 pixels of text
    // adds 16 + 6.
    if (bitmap->GetBitmap(&info) && info.bmHeight > 0) size->cx += info.bmWidth * (ascent + descent) / info.bmHeight + 6;
  }
}
