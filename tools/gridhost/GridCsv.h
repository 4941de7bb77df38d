// Reading comma-separated text into rows of fields for the grid host: quoted fields with ""
// inside, line ends LF or CR LF, a leading UTF-8 byte-order mark skipped. Input from any file is
// bounded (rows, columns, field and file sizes) and refused with a reason, never trusted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gridhost {

struct CsvLimits {
  std::size_t maxBytes = 256u << 20;
  std::size_t maxRows = 1000000;
  std::size_t maxCols = 1000;
  std::size_t maxField = 64u << 10;
};

using CsvRows = std::vector<std::vector<std::string>>;

// False with a reason ("line 3: ...") for input that breaks the format or the limits; `rows`
// then holds nothing.
bool ParseCsv(std::string_view text, CsvRows& rows, std::string& error, const CsvLimits& limits = {});
bool ReadCsvFile(const char* path, CsvRows& rows, std::string& error, const CsvLimits& limits = {});

}  // namespace gridhost
