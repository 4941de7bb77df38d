// The grid host's CSV reader: any bytes are either refused with a reason and no rows, or read
// into rows within the limits; rows written back as CSV read back the same.
#include <string>

#include "FuzzSupport.h"
#include "GridCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gridhost::CsvLimits limits;
  limits.maxBytes = 1u << 16;
  limits.maxRows = 300;
  limits.maxCols = 40;
  limits.maxField = 2000;
  gridhost::CsvRows rows;
  std::string error;
  if (!gridhost::ParseCsv(fuzz::Bytes(data, size), rows, error, limits)) {
    if (!rows.empty() || error.empty()) fuzz::Finding("a refusal without a reason, or with rows");
    return 0;
  }
  if (rows.size() > limits.maxRows) fuzz::Finding("more rows than the limit");
  std::string again;
  for (const auto& row : rows) {
    if (row.size() > limits.maxCols) fuzz::Finding("more columns than the limit");
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (row[c].size() > limits.maxField * 3) fuzz::Finding("a field past the limit");
      again += c ? ",\"" : "\"";
      for (char ch : row[c]) again += ch == '"' ? std::string("\"\"") : std::string(1, ch);
      again += '"';
    }
    again += '\n';
  }
  limits.maxBytes = again.size();
  limits.maxField *= 3;  // text repaired to UTF-8 may grow
  gridhost::CsvRows twice;
  if (!gridhost::ParseCsv(again, twice, error, limits) || twice != rows) fuzz::Finding("rows written back read differently");
  return 0;
}
