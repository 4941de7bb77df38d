// CDataSet: the price history of one chart request as eight parallel series of doubles (CSeries), newest
// bar first (element 0). Dates are yyyymmdd and times hhmmss held as doubles; CHART_NODATA marks
// a bar without a value and is recognised by its bit pattern. The free functions below select a
// series by its bit, and read and write the three price file formats.
#pragma once

#include <cstdint>
#include <cstring>

#include "data/Series.h"
#include "platform/array.h"
#include "platform/cstring.h"
#include "platform/types.h"

struct sqlite3;

// The value that marks a bar without data (bit pattern 0xFFB99999999999AA).
constexpr double CHART_NODATA = -1.79769313486232e307;

// Compares the two halves of the stored double, never the floating value.
inline bool IsNoData(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return static_cast<std::uint32_t>(bits) == 0x999999AAu && static_cast<std::uint32_t>(bits >> 32) == 0xFFB99999u;
}

// Series bits of which-data masks (and the names the analysis functions give them: o h l c v m d t).
enum : unsigned {
  SERIES_OPEN = 1,
  SERIES_HIGH = 2,
  SERIES_LOW = 4,
  SERIES_CLOSE = 8,
  SERIES_VOLUME = 16,
  SERIES_MONEY = 32,
  SERIES_DATE = 64,
  SERIES_TIME = 128
};

class CDataSet {
 public:
  CDataSet() = default;
  // The series' storage goes to the store of spare arrays (data/SeriesStore.h) for the next load.
  virtual ~CDataSet();
  CDataSet(const CDataSet&) = delete;
  CDataSet& operator=(const CDataSet&) = delete;

  void Clear();
  // Every series becomes a copy of the other's.
  void Copy(const CDataSet& other);

  // How many of the newest bars the last change touched: -1 when any bar may have changed (a
  // load or a full reload), else the count of bars inserted or replaced at the front. Graphs
  // recompute and rescan only that much after a real-time update.
  int GetChangedNewest() const { return m_nChangedNewest; }
  void SetChangedNewest(int count) {
    m_nChangedNewest = count;
    ++m_nChanges;
  }
  // How many changes the data set has seen: what is kept from its values is kept while this is
  // what it was, or one more with a count of the newest bars changed.
  unsigned GetChanges() const { return m_nChanges; }
  // What changed since `seen` changes: the count of newest bars the one change since touched, or
  // -1 when more than one came (what each touched is not known).
  int ChangedSince(unsigned seen) const { return m_nChanges == seen + 1 ? m_nChangedNewest : -1; }

  CSeries m_arrOpen;
  CSeries m_arrHigh;
  CSeries m_arrLow;
  CSeries m_arrClose;
  CSeries m_arrVolume;
  CSeries m_arrMoney;
  CSeries m_arrDate;
  CSeries m_arrTime;

 private:
  int m_nChangedNewest = -1;
  unsigned m_nChanges = 0;
};

// The series whose bit equals `bit`; null for any other value (several bits included).
CSeries* GetDataSeries(CDataSet* data, unsigned bit);

// Price files. Each loader fills the data set only when the whole file reads; otherwise it tells
// the user why in a message box, returns FALSE and leaves the data set as it was.
BOOL LoadPriceCSV(CDataSet* data, const char* path);
BOOL SavePriceCSV(CDataSet* data, const char* path);
BOOL LoadPriceDAT(CDataSet* data, const char* path);
// The newest bars up to and including lastDate from a table of the open price database, at most
// `limit` of them, prices and amount times the multiplier. An empty code reads nothing.
BOOL LoadPriceDB(sqlite3* db, CDataSet* data, const char* table, const char* code, int lastDate, int limit,
                 double multiplier);

// Appends the pieces of `text` between the one-character separator: two separators in a row give
// an empty piece, and an empty text gives one empty piece.
void SplitString(const char* separator, const char* text, CStringArray* out);

namespace vantrel {

// The readers behind the price loaders, over bytes in memory. On success the data set holds the
// file's bars (FALSE leaves it untouched) and `error` is empty; otherwise `error` says what is
// wrong and where.
BOOL ParsePriceCSV(const char* bytes, std::size_t length, CDataSet& data, CString& error);
BOOL ParsePriceDAT(const unsigned char* bytes, std::size_t length, CDataSet& data, CString& error);

// How many bars a price file may hold: a file beyond it is refused before anything is allocated.
constexpr std::int64_t kMaxPriceBars = 10000000;

// The largest size of a price, volume or amount a chart draws: its scales count in whole price
// steps in 64 bits, and a value beyond this would blank every pane that shows it.
constexpr double kMaxChartValue = 1e15;

// A value a chart can draw: a finite number within kMaxChartValue, or the no-data mark.
inline bool IsChartValue(double v) { return IsNoData(v) || (v >= -kMaxChartValue && v <= kMaxChartValue); }
// A value from outside as a series keeps it: one that cannot be drawn reads as no data.
inline double ChartValue(double v) { return IsChartValue(v) ? v : CHART_NODATA; }

}  // namespace vantrel
