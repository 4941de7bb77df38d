/*
 * Turns CSV text into rows of strings, within given limits. ReadCsvFile checks the size, loads the
 * whole file and hands it to ParseCsv, which walks the bytes once with a small state machine.
 * Fields collect into a record and records into a local table, which reaches the caller only when
 * the whole text has parsed.
 */
#include "GridCsv.h"

#include <fstream>
#include <iterator>

#include "platform/cstring.h"

namespace gridhost {

namespace {

// Returns false so that callers can set the error and leave in one statement.
bool Fail(std::string& error, std::size_t line, const char* why) {
  error = "line " + std::to_string(line) + ": " + why;
  return false;
}

}  // namespace

bool ParseCsv(std::string_view text, CsvRows& rows, std::string& error, const CsvLimits& limits) {
  rows.clear();
  if (text.size() > limits.maxBytes) {
    error = "the file is larger than " + std::to_string(limits.maxBytes) + " bytes";
    return false;
  }
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  CsvRows out;
  std::vector<std::string> record;
  std::string field;
  std::size_t line = 1;
  // `quoted` is true between the quotes; `wasQuoted` stays true until the field ends, which tells
  // "" from nothing at all.
  bool quoted = false, wasQuoted = false;
  auto endField = [&]() {
    if (record.size() >= limits.maxCols) return Fail(error, line, "too many columns");
    // Text that is not UTF-8 is shown with replacement characters rather than refused.
    record.push_back(orvex::IsValidUtf8(field) ? field : orvex::Utf16ToUtf8(orvex::Utf8ToUtf16(field)));
    field.clear();
    wasQuoted = false;
    return true;
  };
  auto endRecord = [&]() {
    if (!endField()) return false;
    if (out.size() >= limits.maxRows) return Fail(error, line, "too many rows");
    out.push_back(std::move(record));
    // A moved-from vector has no guaranteed contents, so it is emptied before reuse.
    record.clear();
    return true;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        // A doubled quote stands for one: "a""b" gives a"b.
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        // Line breaks inside quotes belong to the field, but still count for error messages.
        if (c == '\n') ++line;
        field += c;
      }
    } else if (c == '"') {
      if (!field.empty() || wasQuoted) return Fail(error, line, "a quote inside an unquoted field");
      quoted = wasQuoted = true;
    } else if (c == ',') {
      if (!endField()) return false;
    } else if (c == '\n' || c == '\r') {
      // CR LF is one line end. A blank line becomes a record with a single empty field.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (!endRecord()) return false;
      // Counted only after endRecord, so its errors name the line just read.
      ++line;
    } else {
      if (wasQuoted) return Fail(error, line, "text after a closing quote");
      field += c;
    }
    if (field.size() > limits.maxField) return Fail(error, line, "a field longer than the limit");
  }
  if (quoted) return Fail(error, line, "a quoted field is not closed");
  // Handles a last line without a line end. "a," gives two fields, the second empty, while text
  // ending in a line break adds no extra record.
  if (!field.empty() || wasQuoted || !record.empty())
    if (!endRecord()) return false;
  rows = std::move(out);
  return true;
}

bool ReadCsvFile(const char* path, CsvRows& rows, std::string& error, const CsvLimits& limits) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::string("cannot open ") + path;
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<std::size_t>(size) > limits.maxBytes) {
    error = "the file is larger than " + std::to_string(limits.maxBytes) + " bytes";
    return false;
  }
  in.seekg(0);
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), size);
  return ParseCsv(text, rows, error, limits);
}

}  // namespace gridhost
