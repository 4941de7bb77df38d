/*
 * Turns layout entries and the main window's position into UTF-16LE XML bytes and back, without
 * touching the disk. A form layout is read as XML first; if that fails, the closed entries are cut
 * out of the decoded text, and either way each text goes through ParseFormLine. Both kinds of file
 * share one run of ten placement numbers, which FormatPlacement writes and StorePlacement takes by
 * position, so a change of order in one needs the same change in the other and makes existing
 * files unreadable.
 */
#include "FormLayoutFile.h"

#include <climits>
#include <cstdio>

#include "platform/xmldocument.h"
#include "platform/xmllinewriter.h"

namespace castimer {

namespace {

constexpr char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n";
// Farther than any screen reaches; a window placed beyond would be lost to its user.
constexpr int kFarthest = 1 << 20;
constexpr int kMinZoom = 10, kMaxZoom = 200;
constexpr int kShowDefault = 1, kLastShowCommand = 11;

// Plain comparisons also take bytes above 0x7F, which are negative where char is signed and which
// isdigit must not be given.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// The file's text as UTF-8: UTF-16 by its byte-order mark (a last odd byte is dropped), else as it is.
CString DecodeText(std::string_view bytes) {
  const bool little = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
  const bool big = bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF';
  if (!little && !big) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return CString(bytes);
  }
  std::u16string units;
  // Starts behind the two mark bytes. The pair 3C 00 in a little-endian file and 00 3C in a
  // big-endian one both give 0x003C, "<".
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
    const auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
    units.push_back(static_cast<char16_t>(lo | (hi << 8)));
  }
  return CString::FromUtf16(units);
}

// The ampersand comes last: "&amp;lt;" must end as "&lt;", and replacing it first would turn that
// into "<".
CString Unescape(CString text) {
  text.Replace("&lt;", "<");
  text.Replace("&gt;", ">");
  text.Replace("&amp;", "&");
  return text;
}

// The texts of the root's child elements; false when the bytes are no well-formed XML.
bool ElementTexts(std::string_view bytes, std::vector<CString>& texts) {
  orvex::XmlDocument document;
  if (!document.LoadBytes(bytes.data(), bytes.size())) return false;
  const orvex::XmlNode root = document.GetDocumentElement();
  // Element names are not checked; a child whose text is no form line is counted as skipped by
  // ReadFormLayout.
  for (orvex::XmlNode child = root.GetFirstChildElement(); child; child = child.GetNextSiblingElement())
    texts.push_back(child.GetText());
  return true;
}

// What a file cut short still holds: the text of every "<form>" entry that is closed.
std::vector<CString> SalvagedTexts(const CString& text) {
  std::vector<CString> texts;
  int at = 0;
  while ((at = text.Find("<form>", at)) >= 0) {
    // 6 is the length of "<form>" and 7, below, that of "</form>". An entry with no closing tag
    // after it ends the search, so a half-written last line is not taken for a whole one.
    const int start = at + 6;
    const int end = text.Find("</form>", start);
    if (end < 0) break;
    texts.push_back(Unescape(text.Mid(start, end - start)));
    at = end + 7;
  }
  return texts;
}

// Count numbers from the cursor into `values`; how many had digits.
int ReadNumbers(const char*& cursor, int* values, int count) {
  int found = 0;
  for (int i = 0; i < count; ++i) {
    bool digit = false;
    // At the end of the text the cursor stays put and the remaining values become 0, so a short
    // line cannot read past its end.
    values[i] = ReadLayoutNumber(cursor, &digit);
    if (digit) ++found;
  }
  return found;
}

void StorePlacement(const int* v, LayoutPlacement& placement) {
  placement.flags = v[0];
  // A stored 0 is SW_HIDE, which would bring the window back unseen; it becomes 1, as do negative
  // values and those above 11.
  placement.showCmd = v[1] <= 0 || v[1] > kLastShowCommand ? kShowDefault : v[1];
  placement.minPosition = POINT{Clamp(v[2], -kFarthest, kFarthest), Clamp(v[3], -kFarthest, kFarthest)};
  placement.maxPosition = POINT{Clamp(v[4], -kFarthest, kFarthest), Clamp(v[5], -kFarthest, kFarthest)};
  placement.normal = RECT{Clamp(v[6], -kFarthest, kFarthest), Clamp(v[7], -kFarthest, kFarthest),
                          Clamp(v[8], -kFarthest, kFarthest), Clamp(v[9], -kFarthest, kFarthest)};
}

// Gives for example "0 1 (-1,-1) (-1,-1) (10,20,410,320)". The brackets and commas are for the
// eye: ReadLayoutNumber passes over them like blanks.
CString FormatPlacement(const LayoutPlacement& p) {
  CString text;
  text.Format("%d %d (%d,%d) (%d,%d) (%d,%d,%d,%d)", p.flags, p.showCmd, static_cast<int>(p.minPosition.x),
              static_cast<int>(p.minPosition.y), static_cast<int>(p.maxPosition.x), static_cast<int>(p.maxPosition.y),
              static_cast<int>(p.normal.left), static_cast<int>(p.normal.top), static_cast<int>(p.normal.right),
              static_cast<int>(p.normal.bottom));
  return text;
}

}  // namespace

// The cursor must already stand on the number: at "(5" this gives 0 with no digit found and moves
// on to the 5, which is why callers skip ahead first. A "-" ends the skipping, so "12-5" reads as
// 12 and then -5.
int ReadLayoutNumber(const char*& cursor, bool* found) {
  if (found) *found = false;
  if (!cursor) return 0;
  const bool negative = *cursor == '-';
  if (negative) ++cursor;
  long long value = 0;
  bool digits = false;
  for (; IsDigit(*cursor); ++cursor) {
    digits = true;
    // Growth stops once the value passes INT_MAX, so it stays far inside a long long however many
    // digits follow; the rest are still consumed. 9999999999 ends as INT_MAX.
    if (value <= INT_MAX) value = value * 10 + (*cursor - '0');
  }
  while (*cursor && !IsDigit(*cursor) && *cursor != '-') ++cursor;
  if (found) *found = digits;
  if (negative) value = -value;
  return static_cast<int>(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
}

bool ParseFormLine(const char* line, FormLayoutEntry& entry) {
  const char* cursor = line ? line : "";
  while (IsSpace(*cursor)) ++cursor;
  const char* start = cursor;
  // Screen codes are printable ASCII; anything else is damage.
  while (*cursor > ' ' && *cursor < 0x7F) ++cursor;
  entry.trCode = CString(start, static_cast<int>(cursor - start));
  // The code must end at a blank or at the end of the line. On failure the entry may already hold
  // the part that was read.
  if (entry.trCode.IsEmpty() || (*cursor && !IsSpace(*cursor))) return false;
  bool numeric = true;
  for (int i = 0; i < entry.trCode.GetLength(); ++i) numeric = numeric && IsDigit(entry.trCode[i]);
  // Older files kept the codes as numbers: 12 stands for 0012.
  if (numeric && entry.trCode.GetLength() < 4) entry.trCode = CString('0', 4 - entry.trCode.GetLength()) + entry.trCode;
  while (*cursor && !IsDigit(*cursor) && *cursor != '-') ++cursor;

  int v[12] = {};
  // Eleven of twelve are enough, so a line that ends before the zoom still loads, with v[11] at 0.
  // In "12 2 0 1 (-1,-1) (-1,-1) (10,20,410,320) 100", v[0] is the screen 2, v[1] to v[10] the
  // placement and v[11] the zoom 100.
  if (ReadNumbers(cursor, v, 12) < 11) return false;
  // Only an exact -1 means a form dialog; 0 or -3 becomes screen 1, and 9 becomes 4.
  entry.screen = v[0] == -1 ? -1 : Clamp(v[0], 1, 4);
  StorePlacement(v + 1, entry.placement);
  const RECT& r = entry.placement.normal;
  // Tested after clamping: a rectangle wholly beyond the limit, say from 2000000 to 2000400, has
  // both edges at 1048576 and counts as empty.
  entry.hasRect = r.right > r.left && r.bottom > r.top;
  // A zoom out of range is dropped rather than brought to the nearest limit: 300 gives 0, not 200.
  entry.zoom = v[11] >= kMinZoom && v[11] <= kMaxZoom ? v[11] : 0;
  return true;
}

CString FormatFormLine(const FormLayoutEntry& entry) {
  CString line;
  line.Format("%s %d %s %d", entry.trCode.GetString(), entry.screen, FormatPlacement(entry.placement).GetString(),
              entry.zoom);
  return line;
}

bool ReadFormLayout(std::string_view bytes, FormLayoutRead& out) {
  out = FormLayoutRead();
  std::vector<CString> texts;
  if (!ElementTexts(bytes, texts)) {
    out.damaged = true;
    texts = SalvagedTexts(DecodeText(bytes));
  }
  for (const CString& text : texts) {
    FormLayoutEntry entry;
    if (ParseFormLine(text, entry)) out.entries.push_back(entry);
    else ++out.skipped;
  }
  // Well-formed XML without entries is a valid, empty layout; damaged bytes pass only if at least
  // one entry was recovered.
  return !out.damaged || !out.entries.empty();
}

std::string WriteFormLayout(const std::vector<FormLayoutEntry>& entries) {
  std::string text = kHeader;
  text += "<layouts>\n";
  for (const FormLayoutEntry& entry : entries)
    text += std::string("\t<form>") + orvex::XmlEscapeText(FormatFormLine(entry).GetString()).GetString() + "</form>\n";
  text += "</layouts>\n";
  // The byte-order mark is put in front after the conversion, as raw bytes; DecodeText needs it to
  // recognise UTF-16 if the file is later cut short.
  return "\xFF\xFE" + orvex::Utf8ToUtf16LeBytes(text);
}

bool ReadMainWindowPosition(std::string_view bytes, MainWindowPosition& out) {
  orvex::XmlDocument document;
  if (!document.LoadBytes(bytes.data(), bytes.size())) return false;
  const CString text = document.GetDocumentElement().GetText();
  const char* cursor = text.GetString();
  while (*cursor && !IsDigit(*cursor) && *cursor != '-') ++cursor;
  int v[11] = {};
  // Here all eleven numbers are required and nothing is salvaged; `out` is unchanged on failure.
  if (ReadNumbers(cursor, v, 11) < 11) return false;
  StorePlacement(v, out.placement);
  // The screen comes last here, not first as in a form line, and -1 has no meaning: it becomes 1.
  out.screen = Clamp(v[10], 1, 4);
  return true;
}

std::string WriteMainWindowPosition(const MainWindowPosition& position) {
  CString line;
  // Only numbers go into the element, so nothing needs escaping.
  line.Format("%s<position>%s %d</position>", kHeader, FormatPlacement(position.placement).GetString(), position.screen);
  return "\xFF\xFE" + orvex::Utf8ToUtf16LeBytes(line.GetString());
}

}  // namespace castimer
