// Reading our resource text files (dialog layouts, menus): lines of words and quoted texts, with
// '#' comments, and style expressions of names and numbers joined by '|'.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

namespace orvex::res {

struct Token {
  CString text;
  bool quoted = false;
};

// Splits a text into lines of tokens. A token is a run of characters up to a blank, or a text in
// double quotes with \" \\ \t \r \n escapes. Empty lines and '#' comments are skipped.
class Lines {
 public:
  explicit Lines(const CString& text) : m_text(text.str()) {}
  bool Next(std::vector<Token>* tokens);
  int Line() const { return m_line; }
  const CString& Error() const { return m_error; }

 private:
  std::string m_text;
  size_t m_pos = 0;
  int m_line = 0;
  CString m_error;
};

// Decimal or 0x hex, with an optional sign.
bool ToNumber(const CString& text, long* value);
// "WS_CHILD|WS_VISIBLE|0x10": every part a known style name or a number; false names the bad part.
bool ToStyle(const CString& text, DWORD* style, CString* bad);

}  // namespace orvex::res
