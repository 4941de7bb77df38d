// The lines where two texts differ: a saved file against the one it replaced, for tests that
// check a save changed only what it was asked to.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace orvex::test {

// What `after` has in place of `before`: both cut to the lines where they differ, "-" before
// each line only `before` holds and "+" before each line only `after` holds.
inline std::vector<std::string> ChangedLines(const std::string& before, const std::string& after) {
  const auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find('\n', at), text.size());
      out.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return out;
  };
  const std::vector<std::string> a = lines(before), b = lines(after);
  std::size_t head = 0, tail = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  std::vector<std::string> changed;
  for (std::size_t i = head; i < a.size() - tail; ++i) changed.push_back("-" + a[i]);
  for (std::size_t i = head; i < b.size() - tail; ++i) changed.push_back("+" + b[i]);
  return changed;
}

}  // namespace orvex::test
