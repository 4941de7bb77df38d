// The font dialog: faces from the drawing layer's list, styles, sizes in points, effects and a
// colour, a sample drawn with the choice, queued answers, and CFontDialog.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "messagebox_internal.h"
#include "platform/dialogtemplate.h"
#include "platform/fontalias.h"
#include "platform/fontdialog.h"
#include "platform/stdcontrols.h"

// Lets the user or a queued answer pick a font and writes it back to the caller's CHOOSEFONT.
// ChooseFont turns the incoming LOGFONT into a Choice, the neutral form that both ways work on. A
// queued text edits a copy of it through ApplyAnswer, while the window reads its controls back
// with ReadChoice. Either result must pass Check before Finish converts it to a LOGFONT, so a
// cancelled or refused choice leaves the caller's structure alone. CFontDialog supplies the
// buffers and the owner.
IMPLEMENT_DYNAMIC(CFontDialog, CDialog)

namespace {

// These are suggestions: the size box also takes typed values, such as 10.5.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// The order is a code: 2 for bold plus 1 for italic. StyleName, Fill and ReadChoice all rely on
// it, so a change here must be made there too.
const char* const kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};

struct NamedColor {
  const char* name;
  COLORREF color;
};
constexpr NamedColor kColors[] = {
    {"Black", RGB(0, 0, 0)},       {"Maroon", RGB(128, 0, 0)},    {"Green", RGB(0, 128, 0)},
    {"Olive", RGB(128, 128, 0)},   {"Navy", RGB(0, 0, 128)},      {"Purple", RGB(128, 0, 128)},
    {"Teal", RGB(0, 128, 128)},    {"Gray", RGB(128, 128, 128)},  {"Silver", RGB(192, 192, 192)},
    {"Red", RGB(255, 0, 0)},       {"Lime", RGB(0, 255, 0)},      {"Yellow", RGB(255, 255, 0)},
    {"Blue", RGB(0, 0, 255)},      {"Fuchsia", RGB(255, 0, 255)}, {"Aqua", RGB(0, 255, 255)},
    {"White", RGB(255, 255, 255)},
};

constexpr int kWidth = 400, kHeight = 300;
// The painted area in client coordinates. It has to stay inside the "Sample" group box, which
// CreateUi places from 196 to 392 across and from 184 to 260 down.
constexpr RECT kSample{206, 202, 384, 252};

// Sizes are kept as whole tenths of a point, so 10.5 points is 105 and compares exactly.
struct Choice {
  CString face;
  bool bold = false, italic = false, underline = false, strikeout = false;
  int tenths = 100;  // tenths of a point
  COLORREF color = RGB(0, 0, 0);
};

// Lives on the stack of ChooseFont while the window points to it. choice is the starting state
// until Confirm replaces it, and result stays 0 until then or until a cancel.
struct Session {
  LPCHOOSEFONT cf = nullptr;
  std::vector<FontFaceInfo> faces;
  Choice choice;
  int dpi = 96;
  HFONT sample = nullptr;
  int result = 0;
  HWND hwnd = nullptr;
  WNDPROC next = nullptr;
};

Session* SessionOf(HWND hwnd) { return reinterpret_cast<Session*>(GetWindowLongPtr(hwnd, DWLP_USER)); }

// Ignores case. The pointer leads into s.faces and is null for a face that is not listed, which
// callers must allow for.
const FontFaceInfo* FindFace(const Session& s, const CString& face) {
  for (const FontFaceInfo& f : s.faces)
    if (strcasecmp(f.name.GetString(), face.GetString()) == 0) return &f;
  return nullptr;
}

std::string StyleName(const Choice& c) { return kStyles[(c.bold ? 2 : 0) + (c.italic ? 1 : 0)]; }

// Builds the font from nothing, so fields that a Choice does not cover start at zero. before is
// the caller's earlier font, or null when there is none to respect.
LOGFONT LogFontOf(const Session& s, const Choice& c, const LOGFONT* before) {
  LOGFONT lf{};
  // 720 is 72 points to the inch times ten. 12 points at 96 dots per inch give 120 * 96 / 720 =
  // 16, stored as -16, since a negative height means character height and not cell height.
  lf.lfHeight = -static_cast<LONG>(std::lround(c.tenths * s.dpi / 720.0));
  lf.lfWeight = c.bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = c.italic;
  lf.lfUnderline = c.underline;
  lf.lfStrikeOut = c.strikeout;
  // A face kept keeps its character set.
  bool sameFace = before && strcasecmp(before->lfFaceName, c.face.GetString()) == 0;
  lf.lfCharSet = sameFace ? before->lfCharSet : DEFAULT_CHARSET;
  const FontFaceInfo* info = FindFace(s, c.face);
  lf.lfPitchAndFamily = info && info->fixedPitch ? FIXED_PITCH : VARIABLE_PITCH;
  CString face = c.face;
  int n = std::min(face.GetLength(), static_cast<int>(sizeof(lf.lfFaceName)) - 1);
  // Never cut a name inside a character.
  while (n > 0 && n < face.GetLength() && (static_cast<unsigned char>(face[n]) & 0xC0) == 0x80) --n;
  // At most the array size less one is copied; the NUL after it comes from lf having been zeroed.
  std::memcpy(lf.lfFaceName, face.GetString(), static_cast<size_t>(n));
  return lf;
}

// Returns the message for the user, or an empty text when the choice is acceptable. An unlisted
// face is allowed unless CF_FORCEFONTEXIST is set.
std::string Check(const Session& s, const Choice& c) {
  const DWORD flags = s.cf->Flags;
  if (c.face.IsEmpty()) return "Choose a font from the list of fonts.";
  if ((flags & CF_FORCEFONTEXIST) && !FindFace(s, c.face)) return "There is no font with that name.\nChoose a font from the list of fonts.";
  // ReadChoice reports an unreadable size as 0, which ends up here. The upper bound is 1638
  // points.
  if (c.tenths <= 0 || c.tenths > 16380) return "Size must be a number.";
  // The caller's limits are whole points and are multiplied by ten to match: with a maximum of 72,
  // 720 passes and 721 does not.
  if ((flags & CF_LIMITSIZE) && (c.tenths < s.cf->nSizeMin * 10 || c.tenths > s.cf->nSizeMax * 10)) {
    char text[96];
    std::snprintf(text, sizeof(text), "Size must be between %d and %d points.", s.cf->nSizeMin, s.cf->nSizeMax);
    return text;
  }
  return "";
}

// Writes an accepted choice into the caller's structure; it must run after Check. iPointSize is in
// tenths, so 12 points are returned as 120.
void Finish(Session& s) {
  LPCHOOSEFONT cf = s.cf;
  const Choice& c = s.choice;
  LOGFONT before{};
  if (cf->lpLogFont) before = *cf->lpLogFont;
  if (cf->lpLogFont) *cf->lpLogFont = LogFontOf(s, c, &before);
  cf->iPointSize = c.tenths;
  if (cf->Flags & CF_EFFECTS) cf->rgbColors = c.color;
  cf->nFontType = static_cast<WORD>((c.bold ? BOLD_FONTTYPE : 0) | (c.italic ? ITALIC_FONTTYPE : 0) |
                                    (!c.bold && !c.italic ? REGULAR_FONTTYPE : 0) |
                                    (cf->hDC ? PRINTER_FONTTYPE : SCREEN_FONTTYPE));
  // The longest name, "Bold Italic", needs 12 bytes with its NUL, and the caller's style buffer
  // has to hold that.
  if ((cf->Flags & CF_USESTYLE) && cf->lpszStyle) std::strcpy(cf->lpszStyle, StyleName(c).c_str());
}

// Returns whether the word was understood and puts its meaning in *out, which is left alone
// otherwise.
bool Truth(const std::string& v, bool* out) {
  if (!strcasecmp(v.c_str(), "yes") || !strcasecmp(v.c_str(), "true") || v == "1") return *out = true, true;
  if (!strcasecmp(v.c_str(), "no") || !strcasecmp(v.c_str(), "false") || v == "0") return *out = false, true;
  return false;
}

bool ParseColor(const std::string& v, COLORREF* out) {
  unsigned r, g, b;
  char tail;
  // "#FF8000" gives 255, 128 and 0. The extra %c must find nothing, so a count of exactly 3 means
  // that the digits used up the whole text.
  if (v.size() == 7 && v[0] == '#' && std::sscanf(v.c_str() + 1, "%2x%2x%2x%c", &r, &g, &b, &tail) == 3) {
    *out = RGB(r, g, b);
    return true;
  }
  for (const NamedColor& c : kColors)
    if (!strcasecmp(c.name, v.c_str())) return *out = c.color, true;
  return false;
}

std::string Trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Applies items such as "face=Arial; size=10.5; bold=yes" in order, a later item replacing an
// earlier one. Keys must be in lower case. It stops at the first item it cannot read, with the
// earlier ones already applied, so the caller passes a copy.
bool ApplyAnswer(const CString& answer, Choice* c, std::string* why) {
  std::string text = answer.str();
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find(';', pos);
    std::string item = Trimmed(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    // Going one past the end finishes the loop after the last item. Empty items, as in
    // "bold=yes;;size=9", are skipped.
    pos = end == std::string::npos ? text.size() + 1 : end + 1;
    if (item.empty()) continue;
    size_t eq = item.find('=');
    std::string key = eq == std::string::npos ? item : Trimmed(item.substr(0, eq));
    std::string value = eq == std::string::npos ? "" : Trimmed(item.substr(eq + 1));
    bool ok = false;
    if (key == "face") c->face = value.c_str(), ok = !value.empty();
    else if (key == "size") {
      char* stop = nullptr;
      double points = std::strtod(value.c_str(), &stop);
      // strtod must have used the whole value, so "12pt" is refused.
      ok = !value.empty() && !*stop;
      c->tenths = static_cast<int>(std::lround(points * 10));
    } else if (key == "bold") ok = Truth(value, &c->bold);
    else if (key == "italic") ok = Truth(value, &c->italic);
    else if (key == "underline") ok = Truth(value, &c->underline);
    else if (key == "strikeout") ok = Truth(value, &c->strikeout);
    else if (key == "color") ok = ParseColor(value, &c->color);
    if (!ok) return *why = "\"" + item + "\" is not understood", false;
  }
  return true;
}

// ---- The window ----------------------------------------------------------------------------

using orvex::modal::Control;

CString TextOf(HWND hwnd) {
  char buffer[256];
  GetWindowText(hwnd, buffer, sizeof(buffer));
  return CString(buffer).Trim();
}

// What the controls say; the size is 0 when it is not a number.
Choice ReadChoice(const Session& s) {
  // Starting from the session's choice keeps the old style and colour when their lists have no
  // selection.
  Choice c = s.choice;
  c.face = TextOf(GetDlgItem(s.hwnd, cmb1));
  int style = static_cast<int>(SendDlgItemMessage(s.hwnd, cmb2, CB_GETCURSEL, 0, 0));
  // Undoes the order of kStyles: 2 is bold, and 3 is both bold and italic.
  if (style >= 0) c.bold = style >= 2, c.italic = style % 2 == 1;
  CString size = TextOf(GetDlgItem(s.hwnd, cmb3));
  char* stop = nullptr;
  double points = std::strtod(size.GetString(), &stop);
  c.tenths = (!size.IsEmpty() && !*stop) ? static_cast<int>(std::lround(points * 10)) : 0;
  c.strikeout = IsDlgButtonChecked(s.hwnd, chx1) == BST_CHECKED;
  c.underline = IsDlgButtonChecked(s.hwnd, chx2) == BST_CHECKED;
  int color = static_cast<int>(SendDlgItemMessage(s.hwnd, cmb4, CB_GETCURSEL, 0, 0));
  // The colour comes from the item's data and not its name, which makes the "Custom" entry work
  // like the others.
  if (color >= 0) c.color = static_cast<COLORREF>(SendDlgItemMessage(s.hwnd, cmb4, CB_GETITEMDATA, static_cast<WPARAM>(color), 0));
  return c;
}

void UpdateSample(Session& s) {
  Choice c = ReadChoice(s);
  // While a size is half typed and not yet valid, the sample falls back to the size in the
  // session.
  if (c.tenths <= 0 || c.tenths > 16380) c.tenths = s.choice.tenths;
  if (s.sample) DeleteObject(s.sample);
  LOGFONT lf = LogFontOf(s, c, nullptr);
  // Replaces the height computed for s.dpi. For a printer with 600 dots per inch, 12 points would
  // be 100 pixels high; on the screen the sample uses 16.
  lf.lfHeight = -static_cast<LONG>(std::lround(c.tenths * 96 / 720.0));  // shown at screen size
  s.sample = CreateFontIndirect(&lf);
  InvalidateRect(s.hwnd, &kSample, TRUE);
}

void PaintSample(Session& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(s.hwnd, &ps);
  RECT r = kSample;
  // BF_ADJUST shrinks r to the inside of the edge, so the fill, the clipping and the text below
  // leave the border intact.
  DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ old = SelectObject(dc, s.sample ? s.sample : orvex::modal::UiFont());
  SetBkMode(dc, TRANSPARENT);
  Choice c = ReadChoice(s);
  SetTextColor(dc, (s.cf->Flags & CF_EFFECTS) ? c.color : GetSysColor(COLOR_WINDOWTEXT));
  // A large size would draw outside the box, so the clip is narrowed for the text and then
  // restored. The old font is put back as well, which leaves the sample font free for UpdateSample
  // to delete.
  int saved = SaveDC(dc);
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  DrawText(dc, "AaBbYyZz 가나다", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  RestoreDC(dc, saved);
  SelectObject(dc, old);
  EndPaint(s.hwnd, &ps);
}

// A refused choice shows its reason and leaves result at 0, so the window stays open for a
// correction. The choice is stored only once it has passed.
void Confirm(Session& s) {
  Choice c = ReadChoice(s);
  std::string why = Check(s, c);
  if (!why.empty()) {
    MessageBox(s.hwnd, why.c_str(), "Font", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  s.choice = c;
  s.result = IDOK;
}

LRESULT FontProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Session* s = SessionOf(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_PAINT: PaintSample(*s); return 0;
    case WM_CLOSE: s->result = IDCANCEL; return 0;
    case WM_COMMAND: {
      int id = LOWORD(wp), code = HIWORD(wp);
      if (code == BN_CLICKED && id == IDOK) Confirm(*s);
      else if (code == BN_CLICKED && id == IDCANCEL) s->result = IDCANCEL;
      else if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE || (code == BN_CLICKED && (id == chx1 || id == chx2)))
        UpdateSample(*s);
      return 0;
    }
  }
  return CallWindowProc(s->next, hwnd, msg, wp, lp);
}

void Fill(Session& s) {
  HWND face = GetDlgItem(s.hwnd, cmb1);
  bool fixedOnly = (s.cf->Flags & CF_FIXEDPITCHONLY) != 0;
  for (const FontFaceInfo& f : s.faces)
    if (!fixedOnly || f.fixedPitch) SendMessage(face, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.name.GetString()));
  // The face list sorts itself, so the position has to be asked for. The text is set afterwards in
  // any case, which shows a face that the list does not hold.
  int at = static_cast<int>(SendMessage(face, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(s.choice.face.GetString())));
  if (at >= 0) SendMessage(face, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  SetWindowText(face, s.choice.face);
  for (const char* style : kStyles) SendDlgItemMessage(s.hwnd, cmb2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(style));
  SendDlgItemMessage(s.hwnd, cmb2, CB_SETCURSEL, static_cast<WPARAM>((s.choice.bold ? 2 : 0) + (s.choice.italic ? 1 : 0)), 0);
  for (int size : kSizes) {
    if ((s.cf->Flags & CF_LIMITSIZE) && (size < s.cf->nSizeMin || size > s.cf->nSizeMax)) continue;
    char text[16];
    std::snprintf(text, sizeof(text), "%d", size);
    SendDlgItemMessage(s.hwnd, cmb3, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  char size[16];
  // 105 is shown as "10.5" and 120 as "12"; ReadChoice parses the same form back.
  if (s.choice.tenths % 10) std::snprintf(size, sizeof(size), "%d.%d", s.choice.tenths / 10, s.choice.tenths % 10);
  else std::snprintf(size, sizeof(size), "%d", s.choice.tenths / 10);
  SetDlgItemText(s.hwnd, cmb3, size);
  CheckDlgButton(s.hwnd, chx1, s.choice.strikeout ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(s.hwnd, chx2, s.choice.underline ? BST_CHECKED : BST_UNCHECKED);
  HWND colors = GetDlgItem(s.hwnd, cmb4);
  bool known = false;
  for (const NamedColor& c : kColors) {
    int i = static_cast<int>(SendMessage(colors, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.name)));
    SendMessage(colors, CB_SETITEMDATA, static_cast<WPARAM>(i), c.color);
    if (c.color == s.choice.color) SendMessage(colors, CB_SETCURSEL, static_cast<WPARAM>(i), 0), known = true;
  }
  // A colour outside the table gets its own entry, so confirming without a change returns it
  // exactly.
  if (!known) {
    int i = static_cast<int>(SendMessage(colors, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Custom")));
    SendMessage(colors, CB_SETITEMDATA, static_cast<WPARAM>(i), s.choice.color);
    SendMessage(colors, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  }
}

HWND CreateUi(Session& s, HWND owner) {
  HWND hwnd = orvex::modal::CreateFrame("Font", kWidth, kHeight, owner, &s, &FontProc, &s.next);
  if (!hwnd) return nullptr;
  // Must be set before Fill and UpdateSample, which reach the controls through it.
  s.hwnd = hwnd;
  Control(hwnd, WC_STATIC, "&Font:", 0, -1, 8, 8, 180, 16);
  Control(hwnd, WC_COMBOBOX, "", WS_TABSTOP | WS_VSCROLL | CBS_SIMPLE | CBS_SORT | CBS_AUTOHSCROLL, cmb1, 8, 26, 180, 150);
  Control(hwnd, WC_STATIC, "Font st&yle:", 0, -1, 196, 8, 110, 16);
  Control(hwnd, WC_COMBOBOX, "", WS_TABSTOP | WS_VSCROLL | CBS_SIMPLE, cmb2, 196, 26, 110, 150);
  Control(hwnd, WC_STATIC, "&Size:", 0, -1, 314, 8, 78, 16);
  Control(hwnd, WC_COMBOBOX, "", WS_TABSTOP | WS_VSCROLL | CBS_SIMPLE, cmb3, 314, 26, 78, 150);
  bool effects = (s.cf->Flags & CF_EFFECTS) != 0;
  Control(hwnd, WC_BUTTON, "Effects", BS_GROUPBOX, -1, 8, 184, 180, 108);
  HWND strike = Control(hwnd, WC_BUTTON, "Stri&keout", WS_TABSTOP | BS_AUTOCHECKBOX, chx1, 18, 202, 160, 20);
  HWND under = Control(hwnd, WC_BUTTON, "&Underline", WS_TABSTOP | BS_AUTOCHECKBOX, chx2, 18, 226, 160, 20);
  Control(hwnd, WC_STATIC, "&Color:", 0, -1, 18, 259, 44, 16);
  HWND colors = Control(hwnd, WC_COMBOBOX, "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, cmb4, 64, 256, 114, 200);
  // Without CF_EFFECTS the effects are shown but cannot be changed, and Finish then leaves the
  // caller's colour alone.
  for (HWND effect : {strike, under, colors}) EnableWindow(effect, effects);
  Control(hwnd, WC_BUTTON, "Sample", BS_GROUPBOX, -1, 196, 184, kWidth - 196 - 8, 76);
  Control(hwnd, WC_BUTTON, "OK", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, IDOK, kWidth - 172, 266, 78, 25);
  Control(hwnd, WC_BUTTON, "Cancel", WS_TABSTOP, IDCANCEL, kWidth - 88, 266, 78, 25);
  SendMessage(hwnd, DM_SETDEFID, IDOK, 0);
  Fill(s);
  UpdateSample(s);
  SetFocus(GetDlgItem(hwnd, cmb1));
  return hwnd;
}

// Writes the choice in the syntax that ApplyAnswer reads, so the text shown with the question can
// serve as a pattern for an answer.
std::string Describe(const Choice& c) {
  char text[192];
  std::snprintf(text, sizeof(text), "face=%s; size=%g; bold=%s; italic=%s; underline=%s; strikeout=%s; color=#%02X%02X%02X",
                c.face.GetString(), c.tenths / 10.0, c.bold ? "yes" : "no", c.italic ? "yes" : "no",
                c.underline ? "yes" : "no", c.strikeout ? "yes" : "no", GetRValue(c.color), GetGValue(c.color),
                GetBValue(c.color));
  return text;
}

}  // namespace

// Returns TRUE once a choice has been written to *cf. A null or too small structure, a cancel and
// a refused queued answer all return FALSE without changing it.
BOOL ChooseFont(LPCHOOSEFONT cf) {
  if (!cf || cf->lStructSize < sizeof(CHOOSEFONT)) return FALSE;
  Session s;
  s.cf = cf;
  s.faces = ListFontFaces();
  // Heights are converted for the target device. The lower bound of 1 keeps the division by s.dpi
  // below from dividing by zero.
  s.dpi = cf->hDC ? std::max(1, GetDeviceCaps(cf->hDC, LOGPIXELSY)) : 96;
  Choice& c = s.choice;
  c.face = "Arial";
  if ((cf->Flags & CF_INITTOLOGFONTSTRUCT) && cf->lpLogFont) {
    const LOGFONT& lf = *cf->lpLogFont;
    // The name may fill the array without a NUL, so its length is bounded by LF_FACESIZE.
    if (lf.lfFaceName[0]) c.face = CString(lf.lfFaceName, static_cast<int>(strnlen(lf.lfFaceName, LF_FACESIZE)));
    // Weights from FW_SEMIBOLD up count as bold, and LogFontOf later writes them back as FW_BOLD.
    c.bold = lf.lfWeight >= FW_SEMIBOLD;
    c.italic = lf.lfItalic != 0;
    c.underline = lf.lfUnderline != 0;
    c.strikeout = lf.lfStrikeOut != 0;
    // The reverse of LogFontOf: a height of -16 at 96 dots per inch gives 16 * 720 / 96 = 120
    // tenths. A height of 0 keeps the default of 10 points.
    if (lf.lfHeight) c.tenths = static_cast<int>(std::lround(std::abs(static_cast<double>(lf.lfHeight)) * 720.0 / s.dpi));
  }
  if (cf->Flags & CF_EFFECTS) c.color = cf->rgbColors;
  std::string start = Describe(c);
  orvex::ModalQuestion question{"Font", "Font", start.c_str(), "", ""};
  CString answer;
  if (orvex::TakeQueuedAnswer(question, &answer)) {
    int id = orvex::AnswerToId(answer);
    if (id == IDCANCEL) return FALSE;
    Choice chosen = c;
    std::string why;
    // A queued OK takes the starting choice unchanged, but it still has to pass Check like any
    // other.
    if (id != IDOK && !ApplyAnswer(answer, &chosen, &why)) {
      std::fprintf(stderr, "font dialog: the queued answer \"%s\": %s\n", answer.GetString(), why.c_str());
      return FALSE;
    }
    why = Check(s, chosen);
    if (!why.empty()) {
      std::fprintf(stderr, "font dialog: the queued answer \"%s\": %s\n", answer.GetString(), why.c_str());
      return FALSE;
    }
    c = chosen;
    Finish(s);
    return TRUE;
  }
  if (orvex::modal::Unanswerable(question)) return FALSE;
  HWND owner = orvex::modal::OwnerFor(cf->hwndOwner);
  if (!CreateUi(s, owner)) return FALSE;
  orvex::modal::Run(s.hwnd, owner, question, [&] { return s.result != 0; }, [&] { s.result = IDCANCEL; });
  DestroyWindow(s.hwnd);
  // Deleted after the window, when no paint can need it any more.
  if (s.sample) DeleteObject(s.sample);
  if (s.result != IDOK) return FALSE;
  Finish(s);
  return TRUE;
}

// The initial font is copied, so the caller's LOGFONT is neither kept nor changed. CF_USESTYLE is
// always set, so that the style name comes back in m_szStyleName.
CFontDialog::CFontDialog(const LOGFONT* initial, DWORD flags, CDC* printer, CWnd* parent) {
  m_pParentWnd = parent;
  m_cf.lStructSize = sizeof(m_cf);
  m_cf.Flags = flags | CF_USESTYLE;
  if (initial) {
    m_lf = *initial;
    m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
  }
  m_cf.lpLogFont = &m_lf;
  m_cf.lpszStyle = m_szStyleName;
  if (printer) {
    // The attribute context is preferred because ChooseFont asks this handle for its resolution.
    m_cf.hDC = printer->m_hAttribDC ? printer->m_hAttribDC : printer->m_hDC;
    m_cf.Flags |= CF_PRINTERFONTS;
  }
}

INT_PTR CFontDialog::DoModal() {
  if (!m_cf.hwndOwner && m_pParentWnd) m_cf.hwndOwner = m_pParentWnd->m_hWnd;
  if (!m_cf.hwndOwner)
    if (CWnd* main = AfxGetMainWnd()) m_cf.hwndOwner = main->m_hWnd;
  // The pointers are set again before each run, so the result lands in this object's members even
  // if m_cf has been overwritten since construction.
  m_cf.lpLogFont = &m_lf;
  m_cf.lpszStyle = m_szStyleName;
  return ChooseFont(&m_cf) ? IDOK : IDCANCEL;
}
