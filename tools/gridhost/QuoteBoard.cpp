/*
 * Generates repeatable market quotes and shows them in a grid. FillQuotes writes rows into a data
 * source, and the grid keeps only a plain pointer to that source, so the caller must keep it
 * alive. SetQuotes records what to show and applies it at once if the window exists; otherwise
 * OnSetup does so later. Colours are not stored with the quotes: OnGetCell works them out from the
 * row's Change as a cell is fetched, so a changed value recolours its row at the next fetch. The
 * random values depend on the order of draws, which edits must preserve.
 */
#include "QuoteBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gridhost {

// The order is that of the source's columns. From the third entry on it must also match the order
// of `num` in FillQuotes.
const QuoteColumn kQuoteColumns[kQuoteCols] = {
    {"Code", 60, -1, false},     {"Name", 128, -1, false},       {"Last", 76, 0, true},    {"Change", 68, 0, true},
    {"Chg %", 60, 2, true},      {"Bid", 76, 0, true},           {"Ask", 76, 0, true},     {"Bid size", 68, 0, false},
    {"Ask size", 68, 0, false},  {"Volume", 88, 0, false},       {"Turnover (M)", 96, 0, false},
    {"Open", 76, 0, true},       {"High", 76, 0, true},          {"Low", 76, 0, true},     {"Prev close", 76, 0, false},
    {"VWAP", 84, 2, false},      {"Trades", 68, 0, false},       {"Bid total", 80, 0, false},
    {"Ask total", 80, 0, false}, {"Mkt cap (100M)", 96, 0, false},
};

namespace {

const COLORREF kUp = RGB(0xd0, 0x10, 0x10), kDown = RGB(0x10, 0x30, 0xd0);

// A cell holding only its text or number: the memory source keeps it in its small form.
void Put(CUGFeedwell& source, CUGCell& cell, int col, long row) { source.SetCell(col, row, &cell); }

}  // namespace

void FillQuotes(CUGFeedwell& source, long rows, bool korean, std::mt19937& rng) {
  static const char* latin[] = {"Han", "Dae", "Sam", "Kum", "Hyun", "Shin", "Seo", "Dong",
                                "Il",  "Jin", "Won", "Kyung", "Nam", "Tae", "Young", "Sung"};
  static const char* latinTail[] = {" Steel", " Chem", " Bio", " Motors", " Tech", " Elec",
                                    " Foods", " Ind", " Corp", " Pharm", " Energy", " Hldgs"};
  static const char* hangul[] = {"한", "대", "삼", "금", "현", "신", "서", "동",
                                 "일", "진", "원", "경", "남", "태", "영", "성"};
  static const char* hangulTail[] = {"제강", "화학", "바이오", "모터스", "테크", "전자",
                                     "식품", "산업", "물산", "제약", "에너지", "홀딩스"};
  // Both bounds are included, so they are the last indexes of the 16 syllables and the 12 endings.
  // They have to change with the tables.
  std::uniform_int_distribution<int> syl(0, 15), tail(0, 11);
  std::uniform_real_distribution<double> u(0, 1);
  CUGCell cell;
  for (long r = 0; r < rows; ++r) {
    char code[16];
    // Row 0 gets 005930 and row 1 gets 013849. 7919 shares no factor with 1000000, so codes do not
    // repeat within the first million rows, as long as the product fits a long.
    std::snprintf(code, sizeof code, "%06ld", (r * 7919 + 5930) % 1000000);
    // The draws are made in the peer's order, so that both boards show the same quotes.
    const int a = syl(rng), b = syl(rng), t = tail(rng);
    CString name;
    if (korean) {
      name = CString(hangul[a]) + hangul[b] + hangulTail[t];
    } else {
      // The second syllable joins the first in lower case: "Han", "Dae" and " Steel" give "Handae
      // Steel".
      CString second = latin[b];
      second.MakeLower();
      name = CString(latin[a]) + second + latinTail[t];
    }
    // Spreads prices evenly on a log scale from 1000 to 500000, in tens, so that low prices are as
    // common as high ones. A draw of 0.5 gives 22360.
    const double last = std::round(std::exp(std::log(1000.0) + u(rng) * std::log(500.0)) / 10) * 10;
    // At most about 5% of the price either way, in tens: 22360 with a draw of 0.75 gives 560,
    // hence a previous close of 21800. As the price is at least 1000, `prev` stays above zero and
    // can be divided by below.
    const double change = std::round(last * (u(rng) - 0.5) * 0.1 / 10) * 10;
    const double prev = last - change, volume = std::round(1000 + u(rng) * u(rng) * 5e7);
    // Within 2% of x, rounded to tens. Each call takes one draw.
    auto around = [&](double x) { return std::round(x * (1 + (u(rng) - 0.5) * 0.04) / 10) * 10; };
    // A braced list is evaluated from left to right, so the draws happen in column order. Moving
    // an entry changes the values of those after it.
    const double num[kQuoteCols - kQuoteFirstNumber] = {
        last, change, 100.0 * change / prev, last - 10, last + 10,
        std::round(1 + u(rng) * 50000), std::round(1 + u(rng) * 50000), volume,
        std::round(volume * last / 1e6), around(prev), std::max(last, around(prev)),
        std::min(last, around(prev)), prev, last * (1 + (u(rng) - 0.5) * 0.02),
        std::round(1 + u(rng) * 200000), std::round(u(rng) * 5e6),
        std::round(u(rng) * 5e6), std::round(100 + u(rng) * u(rng) * 5e6)};
    // One cell serves all rows, so each row first clears what the previous one left in it.
    cell.ClearAll();
    cell.SetPropertyFlags(0);
    cell._SetText(code);
    Put(source, cell, kQuoteCode, r);
    cell._SetText(name);
    Put(source, cell, kQuoteName, r);
    for (int c = kQuoteFirstNumber; c < kQuoteCols; ++c) {
      cell._SetNumber(num[c - kQuoteFirstNumber]);
      Put(source, cell, c, r);
    }
  }
}

// A failed read also gives 0, so the caller cannot tell it from a stored zero.
double QuoteValue(CUGFeedwell& source, int col, long row) {
  CUGCell cell;
  cell.SetPropertyFlags(0);
  return source.GetCell(col, row, &cell) == 0 ? cell.GetNumber() : 0;
}

double NextQuoteValue(double old, int col, std::mt19937& rng) {
  std::uniform_real_distribution<double> u(0, 1);
  const double sign = u(rng) < 0.5 ? -1 : 1;
  // Change moves by 10, 20 or 30 either way and may cross zero, which flips the row's colour.
  if (col == kQuoteChange) return old + sign * 10 * (1 + int(u(rng) * 3));
  const double unit = kQuoteColumns[col].decimals == 2 ? 0.01 : 1;
  // Between 0.05% and 0.3% of the value, rounded to the unit shown and never less than one unit.
  // 20000 with a draw of 0.5 moves by 35; 100 would round to no step at all, so it moves by 1.
  const double step = std::max(unit, std::round(std::fabs(old) * (0.0005 + u(rng) * 0.0025) / unit) * unit);
  const double v = old + sign * step;
  // Apart from the percentage after Change, a value may not fall to zero or below, so the step is
  // taken upwards instead: 1 with a step of -1 becomes 2.
  return v > 0 || col == kQuoteChange + 1 ? v : old + step;
}

void CQuoteGrid::SetQuotes(CUGFeedwell* source, long rows, long topRow) {
  m_source = source;
  m_rows = rows;
  m_topRow = topRow;
  // Without a window the values are only kept, for OnSetup to apply.
  if (!m_hWnd) return;
  ApplyQuotes();
  SetPaintMode(1);
}

void CQuoteGrid::OnSetup() {
  // A grid that was given no quotes, such as one used for the showcase, is left alone.
  if (m_source) ApplyQuotes();
}

void CQuoteGrid::ApplyQuotes() {
  // Nothing is laid out or painted until it is done (CreateGrid, or SetQuotes, turns painting
  // back on): one paint instead of one per setting.
  SetPaintMode(0);
  CUGFeedwell* source = m_source;
  const long rows = m_rows;
  const int id = AddFeedwell(source);
  // This makes the source the sheet's default, through which OnGetCell later reads the Change
  // value.
  SetDefFeedwell(id);
  SetUniformRowHeight(1);
  SetDefRowHeight(kQuoteRowHeight);
  SetNumberCols(kQuoteCols, 0);
  SetNumberRows(rows, 0);
  SetSH_Width(0);
  SetTT_Height(0);
  SetTH_Height(kQuoteRowHeight);
  SetDefFont(AddFont("DejaVu Sans", -12, FW_NORMAL));
  m_useOddColor = 1;
  m_oddRowColor = RGB(245, 245, 245);
  CUGCell cell;
  for (int c = 0; c < kQuoteCols; ++c) {
    const QuoteColumn& column = kQuoteColumns[c];
    SetColWidth(c, column.width);
    // The column's default is read, changed and written back, so its other settings survive. Text
    // columns, marked by decimals of -1, align left and get no number format.
    GetColDefault(c, &cell);
    cell.SetAlignment(column.decimals < 0 ? (UG_ALIGNLEFT | UG_ALIGNVCENTER) : (UG_ALIGNRIGHT | UG_ALIGNVCENTER));
    if (column.decimals >= 0) cell.SetNumberDecimals(column.decimals);
    SetColDefault(c, &cell);
    QuickSetText(c, -1, column.title);
  }
  m_GI->m_topRow = m_topRow;
}

void CQuoteGrid::OnGetCell(int col, long row, CUGCell* cell, int tail) {
  // Headings have negative indexes and are left alone, like any call with `tail` set.
  if (!m_source || tail || row < 0 || col < 0 || col >= GetNumberCols()) return;
  // A column moved by its heading keeps its quote: the translation names it.
  const int quote = GetColTranslation(col);
  if (quote < 0 || quote >= kQuoteCols || !kQuoteColumns[quote].coloured) return;
  // The cell is a member so that none has to be built for each fetch. The read goes straight to
  // the source by its own column number, so it works wherever the Change column has been moved.
  m_change.SetPropertyFlags(0);
  if (m_GI->m_defDataSource->GetCell(kQuoteChange, row, &m_change) != 0) return;
  const double change = m_change.GetNumber();
  // A change of exactly zero sets no colour, and the cell keeps the one it came with.
  if (change > 0)
    cell->SetTextColor(kUp);
  else if (change < 0)
    cell->SetTextColor(kDown);
}

}  // namespace gridhost
