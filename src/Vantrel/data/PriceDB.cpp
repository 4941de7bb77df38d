// The price database: bars of one table of the local SQLite file, newest first.
#include <sqlite3.h>

#include <vector>

#include "data/DataSet.h"
#include "data/SeriesStore.h"
#include "platform/input.h"
#include "platform/messagebox.h"

namespace {

// The table name as an SQL identifier: in double quotes, inner quotes doubled, so that the name
// can never become statement text.
std::string QuotedIdentifier(const char* name) {
  std::string quoted = "\"";
  for (const char* p = name ? name : ""; *p; ++p) {
    if (*p == '"') quoted += '"';
    quoted += *p;
  }
  return quoted + "\"";
}

// The wait cursor for the length of a scope.
class CWaitCursorScope {
 public:
  CWaitCursorScope() { ::SetCursor(::LoadCursor(nullptr, IDC_WAIT)); }
  ~CWaitCursorScope() { ::SetCursor(::LoadCursor(nullptr, IDC_ARROW)); }
};

}  // namespace

BOOL LoadPriceDB(sqlite3* db, CDataSet* data, const char* table, const char* code, int lastDate, int limit,
                 double multiplier) {
  if (!code || !*code || !data) return FALSE;
  if (!db) return FALSE;
  CWaitCursorScope wait;
  const std::string sql = "SELECT nDate,nOpen,nHigh,nLow,nClose,nVol,nMoney FROM " + QuotedIdentifier(table) +
                          " where nDate<=?1 order by nDate desc limit ?2";
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    ::MessageBox(nullptr, CString("Can't read prices: ") + sqlite3_errmsg(db), nullptr, MB_OK);
    return FALSE;
  }
  sqlite3_bind_int(statement, 1, lastDate);
  sqlite3_bind_int(statement, 2, limit);
  std::vector<double> columns[7];
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    for (int c = 0; c < 7; ++c) {
      // Whole numbers as atol reads the column's text; prices and amount are scaled.
      const double v = static_cast<double>(static_cast<long>(sqlite3_column_int64(statement, c)));
      const bool price = c >= 1 && c <= 4;
      columns[c].push_back(vantrel::ChartValue(price || c == 6 ? v * multiplier : v));
    }
  }
  sqlite3_finalize(statement);
  if (rc != SQLITE_DONE) {
    ::MessageBox(nullptr, CString("Can't read prices: ") + sqlite3_errmsg(db), nullptr, MB_OK);
    return FALSE;
  }
  data->Clear();
  CSeries* series[7] = {&data->m_arrDate,  &data->m_arrOpen,   &data->m_arrHigh, &data->m_arrLow,
                                       &data->m_arrClose, &data->m_arrVolume, &data->m_arrMoney};
  for (int c = 0; c < 7; ++c) {
    vantrel::SizeForWrite(*series[c], static_cast<INT_PTR>(columns[c].size()));
    for (std::size_t i = 0; i < columns[c].size(); ++i) series[c]->GetData()[i] = columns[c][i];
  }
  data->SetChangedNewest(-1);
  return TRUE;
}
