// The edit's text model: preparing inserted text, the limit and the room the window gives,
// replacing the selection, undo, and breaking the text into lines.
#include <algorithm>

#include "edit_control.h"
#include "platform/codepage.h"
#include "platform/cstring.h"

namespace orvex::controls {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string CaseFolded(std::string text, DWORD style) {
  if (style & ES_UPPERCASE) {
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  } else if (style & ES_LOWERCASE) {
    for (char& c : text)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return text;
}

// Lone line feeds (text from this system's clipboard) become the CR LF pairs the edit keeps.
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += c;
    if (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) out += '\n';
  }
  return out;
}

}  // namespace

bool EditControl::Wraps() const {
  return m_multiline && !(Style() & (ES_AUTOHSCROLL | WS_HSCROLL));
}

std::string EditControl::Prepare(std::string text, bool typed) const {
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  if (!orvex::IsValidUtf8(text)) text = orvex::Utf16ToUtf8(orvex::Utf8ToUtf16(text));
  if (typed && !m_multiline) {
    // A single-line edit takes the first line of what is pasted into it.
    size_t cut = text.find_first_of("\r\n");
    if (cut != std::string::npos) text.resize(cut);
  }
  if (m_multiline && typed) text = WithCrLf(text);
  return CaseFolded(std::move(text), Style());
}

// Whether the window has room for `text` when it cannot scroll to show more.
bool EditControl::Fits(const std::string& text) const {
  DWORD style = Style();
  if (!m_multiline) {
    if (style & ES_AUTOHSCROLL) return true;
    return ShownOf(text, 0, static_cast<int>(text.size())).width <= FormatWidth();
  }
  if (style & (ES_AUTOVSCROLL | WS_VSCROLL)) return true;
  int rows = std::max(1, (m_format.bottom - m_format.top) / LineHeight());
  return static_cast<int>(LayoutOf(text).size()) <= rows;
}

// Whether the first character of `typed` would be kept in place of the selection: the limit and
// the room in the window leave space for it.
bool EditControl::HasRoomFor(const std::string& typed) const {
  if (typed.empty()) return true;
  const std::string first = typed.substr(0, NextChar(typed, 0));
  const int from = SelMin(), to = SelMax();
  const long long kept = orvex::CodePageLength(m_text) - orvex::CodePageLength(std::string_view(m_text).substr(from, to - from));
  if (orvex::CodePageLength(first) > m_limit - kept) return false;
  std::string next = m_text;
  next.replace(from, to - from, first);
  return Fits(next);
}

// The longest prefix of `insert` (whole characters) that still fits when it replaces [from, to).
std::string EditControl::LongestFitting(int from, int to, const std::string& insert) const {
  std::vector<int> ends{0};
  for (int i = 0; i < static_cast<int>(insert.size());) ends.push_back(i = NextChar(insert, i));
  auto candidate = [&](int chars) {
    std::string text = m_text;
    text.replace(from, to - from, insert.substr(0, ends[chars]));
    return text;
  };
  int lo = 0, hi = static_cast<int>(ends.size()) - 1;
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    if (Fits(candidate(mid))) lo = mid;
    else hi = mid - 1;
  }
  return insert.substr(0, ends[lo]);
}

void EditControl::RememberUndo(Change kind) {
  bool continues = (kind == Change::Typing || kind == Change::Deleting) && kind == m_group;
  if (!continues) m_undo = Undo{true, m_text, m_anchor, m_caret};
  m_group = kind;
}

// Replaces the selection as the user (or EM_REPLACESEL) does: the limit and the room in the
// window cut what does not fit, and EN_MAXTEXT reports the cut.
bool EditControl::Replace(std::string insert, Change kind, bool canUndo) {
  int from = SelMin(), to = SelMax();
  insert = Prepare(std::move(insert), true);
  bool cut = false;
  long long kept = orvex::CodePageLength(m_text) - orvex::CodePageLength(std::string_view(m_text).substr(from, to - from));
  long long room = std::max<long long>(0, m_limit - kept);
  if (orvex::CodePageLength(insert) > room) {
    insert = orvex::TruncateToCodePageBytes(insert, static_cast<int>(std::min<long long>(room, 0x7FFFFFFF))).GetString();
    cut = true;
  }
  std::string next = m_text;
  next.replace(from, to - from, insert);
  if (!Fits(next)) {
    insert = LongestFitting(from, to, insert);
    cut = true;
  }
  // A paste the limit cuts is refused in part, and heard as a refused key is; the program's own
  // replacements stay quiet.
  if (cut && kind == Change::Paste) Beep();
  if (insert.empty() && from == to) {
    if (cut) Notify(m_hwnd, EN_MAXTEXT);
    return false;
  }
  if (canUndo) RememberUndo(kind);
  else m_undo = Undo{};
  m_text.replace(from, to - from, insert);
  m_anchor = m_caret = from + static_cast<int>(insert.size());
  m_modified = true;
  m_goalX = -1;
  if (cut) Notify(m_hwnd, EN_MAXTEXT);
  if (m_dead) return true;
  TextChanged(true);
  return true;
}

// Text set by the program (WM_SETTEXT): no undo, the caret at the start. With `limited` the limit
// holds as it does for typing, and what is cut makes the result false. Only a single-line edit
// reports it as a change; callers rely on multi-line edits staying silent.
bool EditControl::SetText(std::string text, bool limited) {
  text = Prepare(std::move(text), false);
  const bool cut = limited && orvex::CodePageLength(text) > m_limit;
  if (cut) text = orvex::TruncateToCodePageBytes(text, static_cast<int>(std::min<long long>(m_limit, 0x7FFFFFFF))).GetString();
  m_text = std::move(text);
  m_anchor = m_caret = 0;
  m_topLine = 0;
  m_xOffset = 0;
  m_goalX = -1;
  m_undo = Undo{};
  m_group = Change::Program;
  m_modified = false;
  TextChanged(!m_multiline);
  return !cut;
}

bool EditControl::DoUndo() {
  if (!m_undo.can) return false;
  std::swap(m_text, m_undo.text);
  std::swap(m_anchor, m_undo.anchor);
  std::swap(m_caret, m_undo.caret);
  m_anchor = Snap(m_anchor);
  m_caret = Snap(m_caret);
  m_group = Change::Program;
  m_modified = true;
  TextChanged(true);
  return true;
}

void EditControl::SyncWindowText() {
  // The stored window text is what other threads and processes read: never a password.
  ::DefWindowProc(m_hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Password() ? "" : m_text.c_str()));
}

std::vector<EditControl::Line> EditControl::LayoutOf(const std::string& text) const {
  std::vector<Line> lines;
  int size = static_cast<int>(text.size());
  int pos = 0;
  for (;;) {
    size_t feed = m_multiline ? text.find('\n', pos) : std::string::npos;
    int end = feed == std::string::npos ? size : static_cast<int>(feed);
    int next = feed == std::string::npos ? size : end + 1;
    if (feed != std::string::npos && end > pos && text[end - 1] == '\r') --end;
    if (Wraps()) WrapInto(lines, text, pos, end, next);
    else lines.push_back(Line{pos, end - pos, next});
    if (feed == std::string::npos) break;
    pos = next;
  }
  return lines;
}

// Breaks one hard line into lines that fit the formatting width, after spaces where it can.
void EditControl::WrapInto(std::vector<Line>& lines, const std::string& text, int from, int to, int next) const {
  int width = FormatWidth();
  // The hard line is measured once and cut where its advances pass the width: measuring what
  // is left after each cut again would cost a long paragraph the square of its length.
  std::vector<int> dx(width > 0 ? to - from : 0);
  if (!dx.empty()) ::GetTextExtentExPoint(m_measure, text.data() + from, to - from, 0, nullptr, dx.data(), nullptr);
  int start = from;
  while (true) {
    int fit = to - start;
    if (width > 0 && fit > 0) {
      const auto first = dx.begin() + (start - from);
      const int base = start > from ? dx[start - from - 1] : 0;
      fit = static_cast<int>(std::upper_bound(first, dx.end(), base + width) - first);
    }
    if (width <= 0 || start + fit >= to) {
      lines.push_back(Line{start, to - start, next});
      return;
    }
    int cut = start + fit;
    int space = cut;
    while (space > start && text[space - 1] != ' ') --space;
    if (space > start) cut = space;
    if (cut <= start) cut = NextChar(text, start);
    while (cut < to && text[cut] == ' ') ++cut;  // spaces hang at the end of the line
    if (cut >= to) {
      lines.push_back(Line{start, to - start, next});
      return;
    }
    lines.push_back(Line{start, cut - start, cut});
    start = cut;
  }
}

int EditControl::WordLeft(int offset) const {
  while (offset > 0 && IsSpace(m_text[offset - 1])) --offset;
  while (offset > 0 && !IsSpace(m_text[offset - 1])) --offset;
  return Snap(offset);
}

int EditControl::WordRight(int offset) const {
  int size = Length();
  while (offset < size && !IsSpace(m_text[offset])) ++offset;
  while (offset < size && IsSpace(m_text[offset])) ++offset;
  return Snap(offset);
}

}  // namespace orvex::controls
