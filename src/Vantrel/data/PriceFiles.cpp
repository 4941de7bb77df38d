// The price CSV and DAT files: readers that check the whole file before they change the data set,
// and the CSV writer.
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "data/DataSet.h"
#include "data/SeriesStore.h"
#include "platform/file.h"
#include "platform/messagebox.h"
#include "platform/savefile.h"

namespace {

// The eight series in the order of a CSV line.
std::array<CSeries*, 8> CsvColumns(CDataSet& data) {
  // The order matches kColumnNames and the header text in SavePriceCSV, so one column index serves
  // for reading, range checks, messages and writing.
  return {&data.m_arrDate, &data.m_arrTime, &data.m_arrOpen,   &data.m_arrHigh,
          &data.m_arrLow,  &data.m_arrClose, &data.m_arrVolume, &data.m_arrMoney};
}

// SizeForWrite may trade the series for a spare array from the series store, so its old contents
// do not survive; the copy then fills every element. An empty vector clears the series and skips
// the copy.
void Store(const std::vector<double>& values, CSeries& series) {
  vantrel::SizeForWrite(series, static_cast<INT_PTR>(values.size()));
  if (!values.empty()) std::memcpy(series.GetData(), values.data(), values.size() * sizeof(double));
}

const char* const kColumnNames[8] = {"date", "time", "open", "high", "low", "close", "volume", "amount"};

// One field of a CSV line: a number with optional blanks around it and nothing else.
bool ReadNumber(const char* begin, const char* end, double& value) {
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
  // std::from_chars takes a minus sign but no plus, so a leading plus is stepped over first.
  if (begin < end && *begin == '+') ++begin;
  // A blank field and a lone plus both end here.
  if (begin == end) return false;
  // The number must use up the whole field: "12x" stops at the x and is refused. from_chars
  // ignores the locale, and it also reads "inf" and "nan", which isfinite turns away.
  const auto [stop, ec] = std::from_chars(begin, end, value);
  return ec == std::errc() && stop == end && std::isfinite(value);
}

// Dates are yyyymmdd and times hhmmss (0 for undated bars); prices, volumes and amounts within
// what a chart draws.
bool InRange(int column, double v) {
  // Fractions pass here; ParsePriceCSV cuts them off afterwards.
  if (column == 0) return v >= 0 && v < 100000000;
  if (column == 1) return v >= 0 && v < 1000000;
  return vantrel::IsChartValue(v);
}

// Looks only at the first character after blanks and a sign. A damaged first line such as
// "2024x,..." therefore counts as data and gets an error message instead of being skipped as a
// header.
bool StartsWithNumber(const char* p, const char* end) {
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  if (p < end && (*p == '+' || *p == '-')) ++p;
  // isdigit is undefined for negative values, hence the cast for bytes above 127.
  return p < end && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.');
}

// Cuts the text at 20 characters, so that a file without commas cannot fill the message box.
CString Shown(const char* begin, const char* end) {
  const int length = static_cast<int>(end - begin > 20 ? 20 : end - begin);
  return CString(begin, length) + (end - begin > 20 ? "..." : "");
}

// Reads the whole file; FALSE when it cannot be opened or read.
bool ReadFile(const char* path, std::string& bytes) {
  CFile file;
  if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return false;
  const ULONGLONG length = file.GetLength();
  // Anything above 4 GiB is refused before a buffer of that size is allocated.
  if (length > (1ull << 32)) return false;
  bytes.resize(static_cast<std::size_t>(length));
  std::size_t done = 0;
  while (done < bytes.size()) {
    // One request covers at most 1 GiB, so the count fits the UINT that Read takes; the loop
    // collects the rest.
    const UINT n = file.Read(bytes.data() + done, static_cast<UINT>(std::min<std::size_t>(bytes.size() - done, 1u << 30)));
    if (n == 0) break;
    done += n;
  }
  // Cuts off the unread tail when the file ended before the length it reported.
  bytes.resize(done);
  return true;
}

}  // namespace

namespace vantrel {

// On FALSE, error names the line and, where one is at fault, the column. Blank lines are skipped
// but still counted, so the number agrees with a text editor.
BOOL ParsePriceCSV(const char* bytes, std::size_t length, CDataSet& data, CString& error) {
  error.Empty();
  std::vector<double> columns[8];
  // A null buffer is read as an empty one and ends in the "no price lines" error.
  const char* p = bytes ? bytes : "";
  const char* const end = p + (bytes ? length : 0);
  bool first = true;
  double previousKey = 0;
  bool ordered = false;
  for (int line = 1; p < end; ++line) {
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* stop = eol ? eol : end;
    const char* next = eol ? eol + 1 : end;
    // Takes both CRLF and LF line ends; without this the last field would end in a carriage return
    // and fail as a number.
    if (stop > p && stop[-1] == '\r') --stop;
    const char* q = p;
    while (q < stop && (*q == ' ' || *q == '\t')) ++q;
    if (q == stop) {
      p = next;
      continue;
    }
    // A first line that does not start with a number is the header the writer puts there.
    if (first && !StartsWithNumber(p, stop)) {
      first = false;
      p = next;
      continue;
    }
    first = false;
    // Tested before the line is parsed: exactly kMaxPriceBars bars are accepted, and the next line
    // with data is refused.
    if (static_cast<std::int64_t>(columns[0].size()) >= kMaxPriceBars) {
      error.Format("more than %lld bars", static_cast<long long>(kMaxPriceBars));
      return FALSE;
    }
    double values[8];
    const char* field = p;
    for (int c = 0; c < 8; ++c) {
      // A comma after the eighth field merely ends that field; the rest of the line is ignored.
      const char* comma = static_cast<const char*>(std::memchr(field, ',', static_cast<std::size_t>(stop - field)));
      const char* fieldEnd = comma ? comma : stop;
      if (c < 7 && !comma) {
        error.Format("line %d has %d of the 8 columns (date, time, open, high, low, close, volume, amount)", line,
                     c + 1);
        return FALSE;
      }
      if (!ReadNumber(field, fieldEnd, values[c])) {
        error.Format("line %d: the %s column holds \"%s\", not a number", line, kColumnNames[c],
                     Shown(field, fieldEnd).GetString());
        return FALSE;
      }
      if (!InRange(c, values[c])) {
        error.Format("line %d: the %s column holds %s, %s", line, kColumnNames[c], Shown(field, fieldEnd).GetString(),
                     c == 0 ? "not a date from 0 to 99991231" : c == 1 ? "not a time from 0 to 999999"
                                                              : "beyond the 1E15 a chart can draw");
        return FALSE;
      }
      field = comma ? comma + 1 : stop + 1;
    }
    // Date and time become whole numbers, so that the key below is exact: 20240105.7 is kept as
    // 20240105.
    values[0] = std::trunc(values[0]);
    values[1] = std::trunc(values[1]);
    // Newest bar first: a later line is never dated after an earlier one (undated bars aside).
    if (values[0] != 0) {
      // For 20240105 and 93000 the key is 20240105093000. Keys stay below 1E14, which a double
      // holds exactly.
      const double key = values[0] * 1000000.0 + values[1];
      // Equal keys pass, so several bars may share one date and time.
      if (ordered && key > previousKey) {
        error.Format("line %d: %.0f %06.0f comes after the older bar above it; a price file lists the newest bar first",
                     line, values[0], values[1]);
        return FALSE;
      }
      previousKey = key;
      ordered = true;
    }
    for (int c = 0; c < 8; ++c) columns[c].push_back(values[c]);
    p = next;
  }
  if (columns[0].empty()) {
    error = "it holds no price lines";
    return FALSE;
  }
  data.Clear();
  const auto targets = CsvColumns(data);
  for (int c = 0; c < 8; ++c) Store(columns[c], *targets[c]);
  // After a reload there is no count of changed newest bars: CGraphBase::RTUpdate hands this -1 to
  // Calc for a full run.
  data.SetChangedNewest(-1);
  return TRUE;
}

// Layout: row count and field count as little-endian 32-bit integers, 20 bytes per field that are
// skipped, then rows times fields 32-bit integers.
BOOL ParsePriceDAT(const unsigned char* bytes, std::size_t length, CDataSet& data, CString& error) {
  error.Empty();
  // Built byte by byte, so neither alignment nor the machine's byte order matters. It checks no
  // bounds; the length tests below must come before each use.
  auto int32At = [bytes](std::size_t at) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
                                     static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
                                     static_cast<std::uint32_t>(bytes[at + 3]) << 24);
  };
  if (!bytes || length < 8) {
    error = "File Read Fail";
    return FALSE;
  }
  // Held in 64 bits so that the size products below do not overflow.
  const std::int64_t rows = int32At(0), fields = int32At(4);
  // Zero rows are accepted and leave an empty data set.
  if (rows < 0 || fields < 0 || (rows > 0 && fields == 0) || rows > kMaxPriceBars) {
    error.Format("File Read Fail: the header gives %lld rows of %lld values", static_cast<long long>(rows),
                 static_cast<long long>(fields));
    return FALSE;
  }
  // With 7 fields the values start at 8 + 140 = 148.
  const std::int64_t start = 8 + 20 * fields;
  if (start > static_cast<std::int64_t>(length)) {
    error = "File Read Fail";
    return FALSE;
  }
  // 100 rows of 7 fields need 148 + 2800 = 2948 bytes. Bytes beyond that are ignored.
  if (start + 4 * fields * rows > static_cast<std::int64_t>(length)) {
    error.Format("File read fail!! (%lld rows of %lld values need %lld bytes; the file has %llu)",
                 static_cast<long long>(rows), static_cast<long long>(fields),
                 static_cast<long long>(start + 4 * fields * rows), static_cast<unsigned long long>(length));
    return FALSE;
  }
  // Values are dealt in turn to these seven series, running on across rows.
  std::vector<double> series[7];
  // Slots that the dealing below does not reach keep this 0.
  for (auto& s : series) s.assign(static_cast<std::size_t>(rows), 0.0);
  std::int64_t at = start;
  int next = 0;
  for (std::int64_t row = 0; row < rows; ++row)
    for (std::int64_t f = 0; f < fields; ++f, at += 4) {
      // Rows are stored in reverse: of 3 rows, row 0 goes to index 2 and the last row to index 0,
      // where the newest bar belongs.
      series[next][static_cast<std::size_t>(rows - 1 - row)] = int32At(static_cast<std::size_t>(at));
      next = (next + 1) % 7;
    }
  data.Clear();
  // Times are not among the seven, so m_arrTime stays as Clear left it.
  CSeries* order[7] = {&data.m_arrDate, &data.m_arrOpen,   &data.m_arrHigh, &data.m_arrLow,
                                      &data.m_arrClose, &data.m_arrVolume, &data.m_arrMoney};
  for (int s = 0; s < 7; ++s) Store(series[s], *order[s]);
  data.SetChangedNewest(-1);
  return TRUE;
}

}  // namespace vantrel

// Null arguments end in the same message as a file that cannot be opened; a refused file shows the
// parser's reason.
BOOL LoadPriceCSV(CDataSet* data, const char* path) {
  std::string bytes;
  if (!data || !ReadFile(path, bytes)) {
    ::MessageBox(nullptr, CString("File Open Error(") + (path ? path : "") + ")", nullptr, MB_OK);
    return FALSE;
  }
  CString error;
  if (!vantrel::ParsePriceCSV(bytes.data(), bytes.size(), *data, error)) {
    ::MessageBox(nullptr, CString("Price file not loaded(") + path + "): " + error, nullptr, MB_OK);
    return FALSE;
  }
  return TRUE;
}

BOOL LoadPriceDAT(CDataSet* data, const char* path) {
  std::string bytes;
  if (!data || !ReadFile(path, bytes)) {
    ::MessageBox(nullptr, "File Open Error.", nullptr, MB_OK);
    return FALSE;
  }
  CString error;
  if (!vantrel::ParsePriceDAT(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), *data, error)) {
    ::MessageBox(nullptr, error, nullptr, MB_OK);
    return FALSE;
  }
  return TRUE;
}

BOOL SavePriceCSV(CDataSet* data, const char* path) {
  // The dates give the number of bars, or the times when there are no dates.
  const INT_PTR n = !data ? 0 : data->m_arrDate.GetSize() ? data->m_arrDate.GetSize() : data->m_arrTime.GetSize();
  // Checked before the file is made, so that an existing file is not emptied for nothing.
  if (n == 0) {
    ::MessageBox(nullptr, "No Data to save", nullptr, MB_OK);
    return FALSE;
  }
  CSaveFile file;
  if (!path || !file.Open(path)) {
    ::MessageBox(nullptr, CString("File Create Error(") + (path ? path : "") + "): " + file.GetErrorReason(), nullptr,
                 MB_OK);
    return FALSE;
  }
  const auto columns = CsvColumns(*data);
  // The header begins with a letter, which is how ParsePriceCSV knows to skip it when the file is
  // read back.
  std::string text = "DATE,TIME,OPEN,HIGH,LOW,CLOSE,VOLUME,MONEY\r\n";
  // Room for any double in full ("%.2f" of 1e308 has 312 digits).
  char cell[400];
  for (INT_PTR i = 0; i < n; ++i) {
    for (int c = 0; c < 8; ++c) {
      const CSeries& series = *columns[c];
      // A series of another length cannot be matched to the bars and is written as 0. Dates and
      // times get no decimals, the other columns two: 1.239 is saved as 1.24.
      if (series.GetSize() != n) std::snprintf(cell, sizeof cell, "0");
      else std::snprintf(cell, sizeof cell, c < 2 ? "%.f" : "%.2f", series.GetData()[i]);
      if (c) text += ',';
      text += cell;
    }
    text += "\r\n";
    // Written out in pieces of about 1 MiB, so that a long series is not held in memory as text;
    // the remainder goes out after the loop.
    if (text.size() > (1u << 20)) {
      file.Write(text.data(), static_cast<UINT>(text.size()));
      text.clear();
    }
  }
  // Commit runs only when the last write succeeded.
  if (file.Write(text.data(), static_cast<UINT>(text.size())) && file.Commit()) return TRUE;
  ::MessageBox(nullptr, CString("File Write Error(") + path + "): " + file.GetErrorReason() + "; the old file is kept",
               nullptr, MB_OK);
  return FALSE;
}
