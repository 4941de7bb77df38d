// Edits of an installation's configuration text for the tests that run the programs on a copy of
// it. Plain string work: <regex> would cost every unit that includes it more compile time than the
// tests' own code.
#pragma once

#include <cctype>
#include <string>

namespace orvex::test {

// `text` with every `from` replaced by `to`.
inline std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// `text` with the value of every <Value Key="`key`"> element set to `value`.
inline std::string SetConfigValue(std::string text, const std::string& key, const std::string& value) {
  const std::string open = "<Value Key=\"" + key + "\">";
  for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
    at += open.size();
    const std::size_t end = text.find('<', at);
    if (end == std::string::npos) break;
    text.replace(at, end - at, value);
    at += value.size();
  }
  return text;
}

// The number written right after the first " `name`=" of `line` that has one, or -1.
inline int NumberAfter(const std::string& line, const std::string& name) {
  const std::string label = " " + name + "=";
  for (std::size_t at = line.find(label); at != std::string::npos; at = line.find(label, at + 1)) {
    std::size_t end = at + label.size();
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
    if (end > at + label.size()) return std::stoi(line.substr(at + label.size(), end - at - label.size()));
  }
  return -1;
}

}  // namespace orvex::test
