// The text of the trace record that reports one script error, the same for every engine:
//   <description>\nSrc: <source>\nLine:<line> Error:<code> Scode:<scode> Column:<column>\nText: <line's text>
// Line and column count from 0; the line's text is the script line the error is on. The record
// carries at most 512 bytes of text, so the description and the line's text are cut to leave
// room for the numbers. The host program reads the text back to show where the error is.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

struct ScriptErrorReport {
  std::string description;
  std::string source;  // what raised it: "Microsoft VBScript runtime error", "NameError"...
  int line = -1;
  int column = -1;
  int code = 0;
  unsigned scode = 0;
  std::string lineText;
};

namespace script_error_text {
constexpr std::size_t kMaxDescription = 280;
constexpr std::size_t kMaxSource = 60;
constexpr std::size_t kMaxLineText = 100;

// Cut at a character boundary of UTF-8 text, with line breaks made blanks.
inline std::string Piece(const std::string& text, std::size_t limit) {
  std::string out = text.size() > limit ? text.substr(0, limit) : text;
  if (text.size() > limit)
    while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
  if (text.size() > limit && !out.empty() && (static_cast<unsigned char>(out.back()) & 0x80)) out.pop_back();
  for (char& c : out)
    if (c == '\n' || c == '\r') c = ' ';
  return out;
}
}  // namespace script_error_text

inline std::string FormatScriptError(const ScriptErrorReport& report) {
  using namespace script_error_text;
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, "Line:%d Error:%d Scode:%x Column:%d", report.line, report.code, report.scode,
                report.column);
  return Piece(report.description, kMaxDescription) + "\nSrc: " + Piece(report.source, kMaxSource) + "\n" + numbers +
         "\nText: " + Piece(report.lineText, kMaxLineText);
}

// False for a text of another shape (a piece of a traceback).
inline bool ParseScriptError(const char* text, ScriptErrorReport& report) {
  if (!text) return false;
  const char* src = std::strstr(text, "\nSrc: ");
  const char* numbers = src ? std::strstr(src + 6, "\nLine:") : nullptr;
  if (!numbers) return false;
  report = ScriptErrorReport{};
  report.description.assign(text, src);
  report.source.assign(src + 6, numbers);
  ++numbers;
  report.line = std::atoi(numbers + 5);
  if (const char* error = std::strstr(numbers, " Error:")) report.code = std::atoi(error + 7);
  if (const char* scode = std::strstr(numbers, " Scode:")) report.scode = static_cast<unsigned>(std::strtoul(scode + 7, nullptr, 16));
  const char* end = std::strchr(numbers, '\n');
  const char* column = std::strstr(numbers, " Column:");
  if (column && (!end || column < end)) report.column = std::atoi(column + 8);
  if (end && std::strncmp(end, "\nText: ", 7) == 0) report.lineText = end + 7;
  return true;
}
