// Dialog layouts: reading the layout text, dialog units from the font's average character size,
// and the dialog window with its controls, which CDialog gets through its template loader.
#include "platform/dialogtemplate.h"

#include <algorithm>
#include <cstring>

#include "dialogtemplate_internal.h"
#include "menu_internal.h"
#include "platform/stdcontrols.h"
#include "resourcetext.h"
#include "platform/workarea.h"

namespace orvex::dialog {

namespace {
// a * b / c rounded to the nearest integer, as dialog-unit arithmetic expects.
int MulDiv(int a, int b, int c) {
  long long p = static_cast<long long>(a) * b;
  return static_cast<int>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}
}  // namespace

SIZE BaseUnits(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{0, 0};
  GetTextExtentPoint32(dc, kAlphabet, 52, &extent);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // The average width of the letters, rounded to the nearest pixel.
  return SIZE{std::max<LONG>(1, (extent.cx / 26 + 1) / 2), std::max<LONG>(1, tm.tmHeight)};
}

RECT ToPixels(const RECT& units, SIZE base) {
  return RECT{MulDiv(units.left, base.cx, 4), MulDiv(units.top, base.cy, 8), MulDiv(units.right, base.cx, 4),
              MulDiv(units.bottom, base.cy, 8)};
}

HFONT MakeFont(const CString& face, int pointSize) {
  if (face.IsEmpty() || pointSize <= 0) return nullptr;
  LOGFONT lf{};
  lf.lfHeight = -MulDiv(pointSize, 96, 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

}  // namespace orvex::dialog

using namespace orvex::dialog;

namespace {

// One line of the layout text; false with *why set when it cannot be read.
bool ParseLine(const std::vector<orvex::res::Token>& t, DialogTemplate* out, CString* why) {
  const CString& word = t[0].text;
  auto number = [&](size_t i, long* v) { return i < t.size() && orvex::res::ToNumber(t[i].text, v); };
  auto style = [&](size_t i, DWORD* v) {
    CString bad;
    if (i >= t.size()) return true;
    if (orvex::res::ToStyle(t[i].text, v, &bad)) return true;
    *why = "unknown style " + bad;
    return false;
  };
  long a, b, c, d;
  if (word == "dialog") return true;  // the name line is for readers; the file name is the key
  if (word == "caption") {
    if (t.size() < 2) return *why = "caption needs a text", false;
    out->caption = t[1].text;
    return true;
  }
  if (word == "font") {
    if (t.size() < 3 || !number(2, &a)) return *why = "font needs a face and a point size", false;
    out->fontFace = t[1].text;
    out->pointSize = static_cast<int>(a);
    out->style |= DS_SETFONT;
    return true;
  }
  if (word == "style") {
    DWORD s = 0;
    if (!style(1, &s)) return false;
    out->style = s;
    if (!out->fontFace.IsEmpty()) out->style |= DS_SETFONT;
    return true;
  }
  if (word == "exstyle") return style(1, &out->exStyle);
  if (word == "menu") {
    if (t.size() < 2) return *why = "menu needs a resource name", false;
    out->menu = t[1].text;
    return true;
  }
  if (word == "size" || word == "rect") {
    bool withPos = word == "rect";
    if (withPos ? !(number(1, &a) && number(2, &b) && number(3, &c) && number(4, &d))
                : !(number(1, &c) && number(2, &d)))
      return *why = withPos ? "rect needs x y width height" : "size needs width height", false;
    if (!withPos) a = b = 0;
    out->rect = RECT{static_cast<LONG>(a), static_cast<LONG>(b), static_cast<LONG>(a + c), static_cast<LONG>(b + d)};
    return true;
  }
  if (word == "control") {
    // control <class> <id> <text> <x> <y> <width> <height> [style] [exstyle]
    DialogControl ctl;
    if (t.size() < 8 || !number(2, &a)) return *why = "control needs class, id, text, x, y, width, height", false;
    ctl.className = t[1].text;
    ctl.id = static_cast<int>(a);
    ctl.text = t[3].text;
    long x, y, w, h;
    if (!(number(4, &x) && number(5, &y) && number(6, &w) && number(7, &h)))
      return *why = "control position is not a number", false;
    ctl.rect = RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + w), static_cast<LONG>(y + h)};
    DWORD s = 0, ex = 0;
    if (!style(8, &s) || !style(9, &ex)) return false;
    // Controls are visible children unless the layout takes WS_VISIBLE away with "~WS_VISIBLE".
    bool hidden = t.size() > 8 && t[8].text.Find("~WS_VISIBLE") >= 0;
    ctl.style = s | WS_CHILD | (hidden ? 0 : WS_VISIBLE);
    ctl.exStyle = ex;
    out->controls.push_back(ctl);
    return true;
  }
  *why = "unknown line \"" + word + "\"";
  return false;
}

HWND FindDefaultButton(HWND dialog) {
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) return c;
  return nullptr;
}

POINT Origin(const DialogTemplate& layout, HWND owner, SIZE size) {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner) GetWindowRect(owner, &area);
  if (layout.style & DS_CENTER) {
    const RECT placed = orvex::CentredInWorkArea(RECT{0, 0, size.cx, size.cy}, area);
    return POINT{placed.left, placed.top};
  }
  POINT pt{0, 0};
  if (owner && !(layout.style & DS_ABSALIGN)) ClientToScreen(owner, &pt);
  return pt;
}

HWND Loader(CDialog*, LPCSTR name, UINT id, HWND owner) {
  LPCSTR key = name ? name : (id ? MAKEINTRESOURCE(id) : nullptr);
  if (!key) return nullptr;
  DialogTemplate layout;
  if (!LoadDialogTemplate(key, &layout)) return nullptr;
  return CreateDialogFromTemplate(layout, owner);
}

const bool g_loaderInstalled = (CDialog::SetTemplateLoader(&Loader), true);

}  // namespace

bool ParseDialogTemplate(const CString& text, DialogTemplate* out, CString* error) {
  *out = DialogTemplate{};
  orvex::res::Lines lines(text);
  std::vector<orvex::res::Token> tokens;
  while (lines.Next(&tokens)) {
    CString why;
    if (!ParseLine(tokens, out, &why)) {
      if (error) error->Format("line %d: %s", lines.Line(), why.GetString());
      return false;
    }
  }
  if (!lines.Error().IsEmpty()) {
    if (error) *error = lines.Error();
    return false;
  }
  return true;
}

bool LoadDialogTemplate(LPCSTR name, DialogTemplate* out) {
  CString path = orvex::res::Find(name, "dlg");
  CString text, error;
  if (path.IsEmpty() || !orvex::res::ReadText(path, &text)) {
    std::fprintf(stderr, "dialog template %s: not found on the resource path\n", orvex::res::NameOf(name).GetString());
    return false;
  }
  if (!ParseDialogTemplate(text, out, &error)) {
    std::fprintf(stderr, "%s: %s\n", path.GetString(), error.GetString());
    return false;
  }
  return true;
}

HWND CreateDialogFromTemplate(const DialogTemplate& layout, HWND owner) {
  HFONT font = MakeFont(layout.fontFace, layout.pointSize);
  SIZE base = BaseUnits(font);
  RECT client = ToPixels(RECT{0, 0, layout.rect.right - layout.rect.left, layout.rect.bottom - layout.rect.top}, base);
  DWORD exStyle = layout.exStyle | ((layout.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
  DWORD style = layout.style & ~WS_VISIBLE;
  RECT window = client;
  AdjustWindowRectEx(&window, style, FALSE, exStyle);
  HMENU menu = layout.menu.IsEmpty() ? nullptr : LoadMenu(nullptr, layout.menu);
  if (menu) window.bottom += orvex::menu::BarHeight();  // the bar sits above the laid-out client area
  SIZE size{window.right - window.left, window.bottom - window.top};
  RECT at = ToPixels(layout.rect, base);
  POINT origin = Origin(layout, owner, size);
  if (!(layout.style & DS_CENTER)) origin = POINT{origin.x + at.left, origin.y + at.top};
  HWND dialog = CreateWindowEx(exStyle, WC_DIALOG, layout.caption, style, origin.x, origin.y, size.cx, size.cy, owner,
                               nullptr, nullptr, nullptr);
  if (!dialog) {
    if (font) DeleteObject(font);
    if (menu) DestroyMenu(menu);
    return nullptr;
  }
  SetDialogFont(dialog, font, true);
  if (menu) SetMenu(dialog, menu);
  for (const DialogControl& c : layout.controls) {
    RECT r = ToPixels(c.rect, base);
    HWND ctl = CreateWindowEx(c.exStyle, c.className, c.text, c.style, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), nullptr,
                              nullptr);
    if (!ctl) {
      std::fprintf(stderr, "dialog \"%s\": control %d of class \"%s\" could not be created\n",
                   layout.caption.GetString(), c.id, c.className.GetString());
      if (layout.style & DS_NOFAILCREATE) continue;
      DestroyWindow(dialog);
      return nullptr;
    }
    SendMessage(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font : GetStockObject(SYSTEM_FONT)), FALSE);
  }
  if (HWND def = FindDefaultButton(dialog)) SendMessage(dialog, DM_SETDEFID, static_cast<WPARAM>(GetDlgCtrlID(def)), 0);
  if (layout.style & WS_VISIBLE) ShowWindow(dialog, SW_SHOWNORMAL);
  return dialog;
}

LONG GetDialogBaseUnits() {
  SIZE base = BaseUnits(nullptr);
  return MAKELONG(base.cx, base.cy);
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  if (!rect || !IsWindow(dialog)) return FALSE;
  *rect = ToPixels(*rect, BaseUnits(reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0))));
  return TRUE;
}
