// The styled edit's model: runs of character formats, the text with its lines, replacing the
// selection with the protection check, and undo.
#include <algorithm>

#include "platform/codepage.h"
#include "platform/cstring.h"
#include "styledit_private.h"

namespace orvex::controls {

// ---- Runs ----------------------------------------------------------------------------------

namespace {

// Takes base by value, so a run changes only when the caller stores the result. The automatic flag
// travels with the color, so setting a color also ends automatic color if with says so.
StyleFormat Merged(StyleFormat base, DWORD mask, const StyleFormat& with) {
  if (mask & CFM_COLOR) base.color = with.color, base.autoColor = with.autoColor;
  if (mask & CFM_BOLD) base.bold = with.bold;
  if (mask & CFM_ITALIC) base.italic = with.italic;
  if (mask & CFM_UNDERLINE) base.underline = with.underline;
  if (mask & CFM_STRIKEOUT) base.strikeout = with.strikeout;
  if (mask & CFM_PROTECTED) base.protect = with.protect;
  return base;
}

DWORD Agreeing(const StyleFormat& a, const StyleFormat& b) {
  DWORD mask = 0;
  // Two automatic colors agree whatever their stored color is, since that value counts only when
  // autoColor is off. operator== is stricter and compares color too, so such runs can stay
  // separate in Merge.
  if (a.autoColor == b.autoColor && (a.autoColor || a.color == b.color)) mask |= CFM_COLOR;
  if (a.bold == b.bold) mask |= CFM_BOLD;
  if (a.italic == b.italic) mask |= CFM_ITALIC;
  if (a.underline == b.underline) mask |= CFM_UNDERLINE;
  if (a.strikeout == b.strikeout) mask |= CFM_STRIKEOUT;
  if (a.protect == b.protect) mask |= CFM_PROTECTED;
  return mask;
}

constexpr DWORD kRunFields = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED;

}  // namespace

// Leaves one run even for length 0, so an empty text still has a format to type with. A negative
// length counts as 0.
void StyleRuns::Reset(int length, const StyleFormat& format) {
  m_runs = {Run{std::max(0, length), format}};
  Index();
}

// Rebuilds the running sums: lengths 3, 4, 2 give starts 0, 3, 7. SpanAt searches them, so they
// must be rebuilt after every change to m_runs before a position is looked up.
void StyleRuns::Index() {
  m_starts.resize(m_runs.size());
  int start = 0;
  for (size_t i = 0; i < m_runs.size(); ++i) {
    m_starts[i] = start;
    start += m_runs[i].length;
  }
}

int StyleRuns::Length() const {
  int n = 0;
  for (const Run& r : m_runs) n += r.length;
  return n;
}

StyleRuns::Span StyleRuns::SpanAt(int pos) const {
  if (m_runs.empty()) return Span{0, 0, StyleFormat{}};
  // Finds the first run that starts after pos and steps back one. With starts 0, 3, 7, position 3
  // lands on the run at 3. A negative pos gets the first run.
  auto it = std::upper_bound(m_starts.begin(), m_starts.end(), pos);
  size_t i = it == m_starts.begin() ? 0 : static_cast<size_t>(it - m_starts.begin()) - 1;
  // Past the end: the last run that has text.
  while (i > 0 && m_runs[i].length == 0) --i;
  return Span{m_starts[i], m_starts[i] + m_runs[i].length, m_runs[i].format};
}

// A run of 5 split at 2 becomes runs of 2 and 3, and the result is 1. A position already on a
// boundary splits nothing, and one at or past the end gives the run count. m_starts is stale
// afterwards, so the callers finish with Merge.
size_t StyleRuns::SplitAt(int pos) {
  int start = 0;
  for (size_t i = 0; i < m_runs.size(); ++i) {
    if (pos == start) return i;
    if (pos < start + m_runs[i].length) {
      Run tail{start + m_runs[i].length - pos, m_runs[i].format};
      m_runs[i].length = pos - start;
      m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
      return i + 1;
    }
    start += m_runs[i].length;
  }
  return m_runs.size();
}

// Drops empty runs and joins neighbours of equal format: 2 bold, 0 plain, 3 bold become 5 bold. It
// also refreshes m_starts, which makes it the closing step of each edit.
void StyleRuns::Merge() {
  std::vector<Run> merged;
  for (const Run& r : m_runs) {
    if (r.length == 0) continue;
    if (!merged.empty() && merged.back().format == r.format) merged.back().length += r.length;
    else merged.push_back(r);
  }
  // An empty text keeps the format its last run had, for what is typed next.
  if (merged.empty()) merged.push_back(Run{0, m_runs.empty() ? StyleFormat{} : m_runs.front().format});
  m_runs = std::move(merged);
  Index();
}

void StyleRuns::Insert(int pos, int length, const StyleFormat& format) {
  if (length <= 0) return;
  size_t at = SplitAt(pos);
  m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(at), Run{length, format});
  Merge();
}

void StyleRuns::Erase(int from, int to) {
  if (from >= to) return;
  // Read before the splits, while m_starts still matches m_runs; it is the format kept if the
  // erase removes all runs.
  StyleFormat first = At(from);
  // The split at from comes first: the one at to can then only add a run behind a, so both indexes
  // stay valid.
  size_t a = SplitAt(from), b = SplitAt(to);
  m_runs.erase(m_runs.begin() + static_cast<std::ptrdiff_t>(a), m_runs.begin() + static_cast<std::ptrdiff_t>(b));
  if (m_runs.empty()) m_runs.push_back(Run{0, first});
  Merge();
}

bool StyleRuns::Apply(int from, int to, DWORD mask, const StyleFormat& format) {
  // A mask without any run field, such as CFM_SIZE alone, changes nothing here.
  if (from >= to || !(mask & kRunFields)) return false;
  size_t a = SplitAt(from), b = SplitAt(to);
  bool changed = false;
  for (size_t i = a; i < b; ++i) {
    StyleFormat next = Merged(m_runs[i].format, mask, format);
    // Making bold text bold reports no change, even though the runs were split and joined again on
    // the way.
    changed |= !(next == m_runs[i].format);
    m_runs[i].format = next;
  }
  Merge();
  return changed;
}

// Compares each run that overlaps the range with the first byte's format. With plain on 0 to 3 and
// bold on 3 to 6, the range 1 to 5 loses CFM_BOLD while 0 to 3 keeps all fields.
DWORD StyleRuns::Common(int from, int to, StyleFormat* first) const {
  StyleFormat head = At(from);
  if (first) *first = head;
  DWORD mask = kRunFields;
  int start = 0;
  for (const Run& r : m_runs) {
    int end = start + r.length;
    if (end > from && start < to) mask &= Agreeing(head, r.format);
    start = end;
  }
  return mask;
}

bool StyleRuns::AnyProtected(int from, int to) const {
  int start = 0;
  for (const Run& r : m_runs) {
    int end = start + r.length;
    if (end > from && start < to && r.format.protect) return true;
    start = end;
  }
  return false;
}

// ---- Text ----------------------------------------------------------------------------------

namespace {

// Line breaks of any kind become the CR LF pairs the text keeps.
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // An existing pair is consumed as one break, so text that already has CR LF passes through
      // unchanged, while a lone CR or LF grows by one byte.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

enum class CharClass { Space, Break, Word, Other };

CharClass ClassOf(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (c == ' ' || c == '\t') return CharClass::Space;
  if (c == '\r' || c == '\n') return CharClass::Break;
  // Bytes from 0x80 up count as word characters, which keeps the bytes of a multibyte UTF-8
  // character in one class. Setting bit 0x20 folds ASCII capitals to lower case.
  if (u >= 0x80 || c == '_' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) return CharClass::Word;
  return CharClass::Other;
}

constexpr size_t kUndoSteps = 100;

}  // namespace

// The result can be shorter or longer than the input, so Replace and SetText compare with m_limit
// only after this. NULs have to go because SyncWindowText passes the text on as a C string, which
// would end at the first one.
std::string StyledEditControl::Prepare(std::string text) const {
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  if (!orvex::IsValidUtf8(text)) text = orvex::Utf16ToUtf8(orvex::Utf8ToUtf16(text));
  return WithCrLf(text);
}

// A pending format wins; otherwise typed text continues the byte before the selection, or takes
// the first run's format at the start of the text.
StyleFormat StyledEditControl::InsertionFormat() const {
  if (m_pending) return *m_pending;
  int at = SelMin();
  return m_runs.At(at > 0 ? at - 1 : 0);
}

bool StyledEditControl::MayChange(int from, int to, const Request& request) {
  if (!(m_eventMask & ENM_PROTECTED)) return true;
  // An empty range covers no byte, so an insertion is judged by the format the new text would get.
  bool touched = from < to ? m_runs.AnyProtected(from, to) : InsertionFormat().protect;
  if (!touched) return true;
  HWND parent = ::GetParent(m_hwnd);
  if (!parent) return true;
  ENPROTECTED nm{};
  nm.nmhdr = NMHDR{m_hwnd, static_cast<UINT_PTR>(ControlId(m_hwnd)), EN_PROTECTED};
  nm.msg = request.msg;
  nm.wParam = request.wParam;
  nm.lParam = request.lParam;
  nm.chrg = CHARRANGE{from, to};
  LRESULT refused = ::SendMessage(parent, WM_NOTIFY, nm.nmhdr.idFrom, reinterpret_cast<LPARAM>(&nm));
  // The parent refuses with a nonzero result. The control may also have died while the message was
  // handled, and then nothing may be changed either.
  return !refused && !m_dead;
}

// Must run before the text changes, as it saves the state to return to. Successive calls with the
// same group other than None share one snapshot, so letters typed in a row are undone together.
void StyledEditControl::Remember(Group group) {
  bool continues = group != Group::None && group == m_group;
  if (!continues) {
    m_undo.push_back(Snapshot{m_text, m_runs, m_anchor, m_caret});
    if (m_undo.size() > kUndoSteps) m_undo.erase(m_undo.begin());
  }
  m_group = group;
}

bool StyledEditControl::Replace(std::string insert, Group group, const Request& request, bool canUndo) {
  if (ReadOnly()) {
    ::MessageBeep(MB_OK);
    return false;
  }
  int from = SelMin(), to = SelMax();
  insert = Prepare(std::move(insert));
  // The selection is about to go, so its bytes count as free: limit 10, length 8 and a selection
  // of 3 leave room for 5. The result is 0 when the text already exceeds the limit.
  int room = std::max(0, m_limit - (Length() - (to - from)));
  bool cut = static_cast<int>(insert.size()) > room;
  if (cut) {
    int keep = CharStart(insert, room);
    // Never keep half of a line break.
    if (keep > 0 && insert[keep - 1] == '\r') --keep;
    insert.resize(static_cast<size_t>(keep));
  }
  if (cut) Notify(m_hwnd, EN_MAXTEXT);
  if (m_dead || (insert.empty() && from == to)) return false;
  if (!MayChange(from, to, request)) return false;
  // Taken before the pending format is cleared and the text replaced, because it depends on both.
  StyleFormat format = InsertionFormat();
  m_pending.reset();
  // Snapshots hold the whole text, so older ones would take this change back as well; a change
  // without undo therefore empties the list.
  if (canUndo) Remember(group);
  else m_undo.clear(), m_group = Group::None;
  m_text.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), insert);
  // Erasing and inserting the same byte counts as in m_text keeps the runs exactly as long as the
  // text.
  m_runs.Erase(from, to);
  m_runs.Insert(from, static_cast<int>(insert.size()), format);
  m_anchor = m_caret = from + static_cast<int>(insert.size());
  m_modified = true;
  m_goalX = -1;
  Changed();
  return true;
}

void StyledEditControl::SetText(std::string text) {
  m_text = Prepare(std::move(text));
  if (static_cast<int>(m_text.size()) > m_limit) m_text.resize(static_cast<size_t>(CharStart(m_text, m_limit)));
  // Has to follow the cut to m_limit, since the single run takes its length from the final text.
  m_runs.Reset(Length(), m_default);
  m_pending.reset();
  m_anchor = m_caret = 0;
  m_topLine = 0;
  m_xOffset = 0;
  m_goalX = -1;
  m_undo.clear();
  m_group = Group::None;
  m_modified = false;
  Changed();
}

bool StyledEditControl::DoUndo() {
  if (m_undo.empty() || ReadOnly()) return false;
  // A snapshot replaces everything, so the parent is asked about the whole text and one protected
  // byte anywhere is enough.
  if (!MayChange(0, Length(), Request{EM_UNDO, 0, 0})) return false;
  Snapshot back = std::move(m_undo.back());
  m_undo.pop_back();
  m_text = std::move(back.text);
  m_runs = std::move(back.runs);
  m_anchor = back.anchor;
  m_caret = back.caret;
  m_pending.reset();
  // Ends the group, so that the next typing saves a fresh snapshot.
  m_group = Group::None;
  m_modified = true;
  Changed();
  return true;
}

// Each line keeps its start, its length without the break, and the start of the next line.
// "ab\r\nc" gives 0, 2, 4 and then 4, 1, 5. An empty text, or one ending in a break, still gets a
// last empty line, so m_lines is never empty afterwards.
void StyledEditControl::Relayout() {
  m_lines.clear();
  int pos = 0, size = Length();
  for (;;) {
    size_t feed = m_text.find('\n', static_cast<size_t>(pos));
    if (feed == std::string::npos) {
      m_lines.push_back(Line{pos, size - pos, size});
      break;
    }
    int end = static_cast<int>(feed);
    int next = end + 1;
    if (end > pos && m_text[end - 1] == '\r') --end;
    m_lines.push_back(Line{pos, end - pos, next});
    pos = next;
  }
  // An empty entry marks a line as not measured; Advances fills it on demand.
  m_advances.assign(m_lines.size(), {});
  m_anchor = Snap(m_anchor);
  m_caret = Snap(m_caret);
  m_topLine = std::clamp(m_topLine, 0, std::max(0, static_cast<int>(m_lines.size()) - 1));
}

// Skips blanks to the left, then goes to the start of the run of one class before them. A line
// break met after the blanks is a stop of its own.
int StyledEditControl::WordLeft(int offset) const {
  while (offset > 0 && ClassOf(m_text[offset - 1]) == CharClass::Space) --offset;
  if (offset > 0 && ClassOf(m_text[offset - 1]) == CharClass::Break) return StepLeft(offset);
  CharClass c = offset > 0 ? ClassOf(m_text[offset - 1]) : CharClass::Space;
  while (offset > 0 && ClassOf(m_text[offset - 1]) == c) --offset;
  return Snap(offset);
}

// Passes the run under the offset and then the blanks behind it: in "ab  cd" offset 0 goes to 4.
// On a line break it only steps over the break.
int StyledEditControl::WordRight(int offset) const {
  int size = Length();
  if (offset < size && ClassOf(m_text[offset]) == CharClass::Break) return StepRight(offset);
  CharClass c = offset < size ? ClassOf(m_text[offset]) : CharClass::Space;
  while (offset < size && ClassOf(m_text[offset]) == c && c != CharClass::Space) ++offset;
  while (offset < size && ClassOf(m_text[offset]) == CharClass::Space) ++offset;
  return Snap(offset);
}

void StyledEditControl::WordAt(int offset, int* from, int* to) const {
  const Line& l = m_lines[LineOf(offset)];
  int end = l.start + l.length;
  offset = std::min(offset, end);
  // At the end of a line the character before decides, so a double click behind the last word can
  // still select it. The search stays inside the line.
  CharClass c = offset < end ? ClassOf(m_text[offset]) : (offset > l.start ? ClassOf(m_text[offset - 1]) : CharClass::Space);
  int a = offset, b = offset;
  while (a > l.start && ClassOf(m_text[a - 1]) == c) --a;
  while (b < end && ClassOf(m_text[b]) == c) ++b;
  *from = Snap(a);
  *to = Snap(b);
}

void StyledEditControl::SyncWindowText() {
  ::DefWindowProc(m_hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m_text.c_str()));
}

void StyledEditControl::NotifyCommand(UINT code, DWORD mask) {
  if (m_eventMask & mask) Notify(m_hwnd, code);
}

// The lines come first because scrolling and measuring rely on them, and the window text is
// synchronized before the parent hears of the change. Either notification may end the control,
// hence the checks of m_dead.
void StyledEditControl::Changed(bool scrollToCaret) {
  Relayout();
  if (scrollToCaret) ScrollCaretIntoView();
  UpdateScrollBars();
  SyncWindowText();
  NotifyCommand(EN_UPDATE, ENM_UPDATE);
  if (m_dead) return;
  Redraw();
  UpdateCaret();
  NotifyCommand(EN_CHANGE, ENM_CHANGE);
  if (m_dead) return;
  SelectionChanged();
}

void StyledEditControl::FormatChanged() {
  // Formats can alter character widths but not line breaks, so only the measurements are dropped.
  m_advances.assign(m_lines.size(), {});
  UpdateScrollBars();
  Redraw();
  UpdateCaret();
  NotifyCommand(EN_CHANGE, ENM_CHANGE);
}

void StyledEditControl::SelectionChanged() {
  if (!(m_eventMask & ENM_SELCHANGE)) return;
  HWND parent = ::GetParent(m_hwnd);
  if (!parent) return;
  SELCHANGE nm{};
  nm.nmhdr = NMHDR{m_hwnd, static_cast<UINT_PTR>(ControlId(m_hwnd)), EN_SELCHANGE};
  nm.chrg = CHARRANGE{SelMin(), SelMax()};
  nm.seltyp = SelMin() == SelMax() ? SEL_EMPTY : SEL_TEXT;
  ::SendMessage(parent, WM_NOTIFY, nm.nmhdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

}  // namespace orvex::controls
