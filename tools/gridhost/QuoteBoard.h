// The quote board the grid host shows and the grid benchmark measures: 20 columns of market
// quotes (code, name and 18 numbers) in the layout of the peer's quote board, filled with the
// same values for the same seed, and a grid that colours prices by the sign of the change.
#pragma once

#include <random>

#include "UGCtrl.h"
#include "UGMem.h"

namespace gridhost {

struct QuoteColumn {
  const char* title;
  int width;
  int decimals;   // places after the point; -1 for the two text columns
  bool coloured;  // red when the row's Change is above 0, blue below
};

constexpr int kQuoteCols = 20;
constexpr int kQuoteCode = 0;
constexpr int kQuoteName = 1;
constexpr int kQuoteFirstNumber = 2;
constexpr int kQuoteChange = 3;
constexpr int kQuoteRowHeight = 22;
extern const QuoteColumn kQuoteColumns[kQuoteCols];

// Rows of quotes into the source: row r gets code, name and the 18 numbers the peer draws for
// its row r from the same generator.
void FillQuotes(CUGFeedwell& source, long rows, bool korean, std::mt19937& rng);
// The value of a number cell of the source (0 when it holds none).
double QuoteValue(CUGFeedwell& source, int col, long row);
// A new value the way the peer's updates make them: a small step that changes the shown text.
double NextQuoteValue(double old, int col, std::mt19937& rng);

// A grid showing quotes: prices red or blue by the sign of the row's Change.
class CQuoteGrid : public CUGCtrl {
 public:
  // Columns, widths, heading, number formats, odd rows and font, with `source` serving every
  // column and `topRow` shown first. Given before the grid's window is made, they are set up in
  // OnSetup, so that the grid paints once, when it is created.
  void SetQuotes(CUGFeedwell* source, long rows, long topRow = 0);
  void OnSetup() override;
  void OnGetCell(int col, long row, CUGCell* cell, int tail) override;

 private:
  void ApplyQuotes();

  CUGCell m_change;
  CUGFeedwell* m_source = nullptr;
  long m_rows = 0;
  long m_topRow = 0;
};

}  // namespace gridhost
