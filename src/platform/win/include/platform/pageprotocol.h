// The lines the web view and its page host program (src/platform/webhost) exchange over their
// socket: a word, then after one blank an optional argument in which a backslash, a line end,
// a carriage return and a NUL travel escaped. Both ends bound a line, so a page's address can
// neither run on without end nor pass for a second line. Standard library only: the host program
// shares it without the window system.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvex::page {

// The longest line either end takes, escapes counted; an address longer than a quarter of it is
// refused before it is sent.
constexpr std::size_t kMaxLine = 256 * 1024;
constexpr std::size_t kMaxAddress = kMaxLine / 4;

// The browser's commands
inline constexpr std::string_view kGo = "go";  // go ADDRESS
inline constexpr std::string_view kBack = "back";
inline constexpr std::string_view kForward = "forward";
inline constexpr std::string_view kReload = "reload";
inline constexpr std::string_view kStop = "stop";

// The host's reports
inline constexpr std::string_view kReady = "ready";        // its window is in the site
inline constexpr std::string_view kComplete = "complete";  // complete ADDRESS: a document finished loading
inline constexpr std::string_view kFailed = "failed";      // failed ADDRESS: a navigation failed
inline constexpr std::string_view kClick = "click";        // a button went down in the page
inline constexpr std::string_view kTabNext = "tabnext";    // the keyboard leaves the page forward
inline constexpr std::string_view kTabPrev = "tabprev";    // ... and backward
inline constexpr std::string_view kCrashed = "crashed";    // the page's process ended
inline constexpr std::string_view kHung = "hung";          // the page stopped answering; its process is ended

inline std::string EncodeLine(std::string_view word, std::string_view arg = {}) {
  std::string line(word);
  if (!arg.empty()) line += ' ';
  for (char c : arg) {
    switch (c) {
      case '\\': line += "\\\\"; break;
      case '\n': line += "\\n"; break;
      case '\r': line += "\\r"; break;
      case '\0': line += "\\0"; break;
      default: line += c;
    }
  }
  line += '\n';
  return line;
}

// One line without its line end; false for a line too long, without a word or with an escape
// that is not one of the four.
inline bool DecodeLine(std::string_view line, std::string* word, std::string* arg) {
  if (line.size() > kMaxLine) return false;
  const std::size_t blank = line.find(' ');
  *word = std::string(line.substr(0, blank));
  arg->clear();
  if (word->empty()) return false;
  if (blank == std::string_view::npos) return true;
  for (std::size_t i = blank + 1; i < line.size(); ++i) {
    if (line[i] != '\\') {
      *arg += line[i];
      continue;
    }
    if (++i == line.size()) return false;
    switch (line[i]) {
      case '\\': *arg += '\\'; break;
      case 'n': *arg += '\n'; break;
      case 'r': *arg += '\r'; break;
      case '0': *arg += '\0'; break;
      default: return false;
    }
  }
  return true;
}

// Takes the complete lines off the front of `buffer`, calling `take(line)` for each; false when
// what is left without a line end is already longer than a line may be.
template <class Take>
bool SplitLines(std::string& buffer, Take take) {
  std::size_t start = 0;
  for (std::size_t end; (end = buffer.find('\n', start)) != std::string::npos; start = end + 1)
    take(std::string_view(buffer).substr(start, end - start));
  buffer.erase(0, start);
  return buffer.size() <= kMaxLine;
}

}  // namespace orvex::page
