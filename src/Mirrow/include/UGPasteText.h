// How the grid reads text pasted or dropped into it: fields separated by tabs, rows ended by a
// carriage return, a line feed or the pair of them. The walker hands every field to the caller
// with its column and row counted from the first field (0, 0); an empty run between two
// separators, or before a leading one, is an empty field; nothing follows a final separator.
#pragma once

#include <cstddef>
#include <string_view>

namespace mirrow {

template <class Field>
void ForEachPastedField(std::string_view text, Field&& field) {
  int col = 0;
  long row = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\t' && c != '\r' && c != '\n') continue;
    field(col, row, text.substr(start, i - start));
    if (c == '\t') {
      ++col;
    } else {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++row;
      col = 0;
    }
    start = i + 1;
  }
  if (start < text.size()) field(col, row, text.substr(start));
}

}  // namespace mirrow
