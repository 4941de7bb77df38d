// The styled edit: its messages, keys, mouse, clipboard and input-method composition.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/codepage.h"
#include "platform/cstring.h"
#include "styledit_private.h"

namespace orvex::controls {

namespace {

// Twips to pixels at the screen's 96 dots per inch.
int TwipsToPixels(LONG twips) { return static_cast<int>((static_cast<long long>(twips) * 96 + 720) / 1440); }
LONG PixelsToTwips(int pixels) { return static_cast<LONG>(pixels * 1440 / 96); }

StyleFormat FromCharFormat(const CHARFORMAT& cf) {
  StyleFormat f;
  f.autoColor = (cf.dwEffects & CFE_AUTOCOLOR) != 0;
  f.color = cf.crTextColor;
  f.bold = (cf.dwEffects & CFE_BOLD) != 0;
  f.italic = (cf.dwEffects & CFE_ITALIC) != 0;
  f.underline = (cf.dwEffects & CFE_UNDERLINE) != 0;
  f.strikeout = (cf.dwEffects & CFE_STRIKEOUT) != 0;
  f.protect = (cf.dwEffects & CFE_PROTECTED) != 0;
  return f;
}

void ToCharFormat(const StyleFormat& f, CHARFORMAT* cf) {
  cf->dwEffects = (f.autoColor ? CFE_AUTOCOLOR : 0) | (f.bold ? CFE_BOLD : 0) | (f.italic ? CFE_ITALIC : 0) |
                  (f.underline ? CFE_UNDERLINE : 0) | (f.strikeout ? CFE_STRIKEOUT : 0) | (f.protect ? CFE_PROTECTED : 0);
  cf->crTextColor = f.autoColor ? ::GetSysColor(COLOR_WINDOWTEXT) : f.color;
}

constexpr DWORD kRunMask = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED;

}  // namespace

StyledEditControl::StyledEditControl(HWND hwnd, const CREATESTRUCT* cs) : TextEditBase(hwnd) {
  m_measure = ::CreateCompatibleDC(nullptr);
  m_text = Prepare(cs->lpszName ? cs->lpszName : "");
  m_runs.Reset(Length(), m_default);
  MakeFonts();
  Relayout();
}

StyledEditControl::~StyledEditControl() {
  DropFonts();
  if (m_measure) ::DeleteDC(m_measure);
}

bool StyledEditControl::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  static const auto handlers = HandlerMap<StyledEditControl>({
      {WM_CREATE, &StyledEditControl::OnCreate},
      {WM_SETTEXT, &StyledEditControl::OnSetText},
      {WM_SETFONT, &StyledEditControl::OnSetFont},
      {WM_GETFONT, &StyledEditControl::OnGetFont},
      {WM_SIZE, &StyledEditControl::OnSize},
      {WM_ERASEBKGND, &StyledEditControl::OnEraseBkgnd},
      {WM_SETREDRAW, &StyledEditControl::OnSetRedraw},
      {WM_KEYDOWN, &StyledEditControl::OnKeyDown},
      {WM_CHAR, &StyledEditControl::OnChar},
      {WM_LBUTTONDBLCLK, &StyledEditControl::OnLButtonDblClk},
      {WM_HSCROLL, &StyledEditControl::OnHScroll},
      {WM_UNDO, &StyledEditControl::OnUndo},
      {EM_UNDO, &StyledEditControl::OnUndo},
      {EM_SETSEL, &StyledEditControl::OnSetSel},
      {EM_EXGETSEL, &StyledEditControl::OnExGetSel},
      {EM_EXSETSEL, &StyledEditControl::OnExSetSel},
      {EM_REPLACESEL, &StyledEditControl::OnReplaceSel},
      {EM_GETSELTEXT, &StyledEditControl::OnGetSelText},
      {EM_GETTEXTRANGE, &StyledEditControl::OnGetTextRange},
      {EM_FINDTEXT, &StyledEditControl::OnFindText},
      {EM_EXLINEFROMCHAR, &StyledEditControl::OnExLineFromChar},
      {EM_CANUNDO, &StyledEditControl::OnCanUndo},
      {EM_EMPTYUNDOBUFFER, &StyledEditControl::OnEmptyUndo},
      {EM_CANPASTE, &StyledEditControl::OnCanPaste},
      {EM_LIMITTEXT, &StyledEditControl::OnLimitText},
      {EM_EXLIMITTEXT, &StyledEditControl::OnExLimitText},
      {EM_GETLIMITTEXT, &StyledEditControl::OnGetLimitText},
      {EM_GETFIRSTVISIBLELINE, &StyledEditControl::OnFirstVisibleLine},
      {EM_LINESCROLL, &StyledEditControl::OnLineScroll},
      {EM_GETCHARFORMAT, &StyledEditControl::OnGetCharFormat},
      {EM_SETCHARFORMAT, &StyledEditControl::OnSetCharFormat},
      {EM_GETEVENTMASK, &StyledEditControl::OnGetEventMask},
      {EM_SETEVENTMASK, &StyledEditControl::OnSetEventMask},
      {EM_GETPARAFORMAT, &StyledEditControl::OnGetParaFormat},
      {EM_SETPARAFORMAT, &StyledEditControl::OnSetParaFormat},
      {EM_SETTABSTOPS, &StyledEditControl::OnSetTabStops},
      {EM_HIDESELECTION, &StyledEditControl::OnHideSelection},
      {EM_SETBKGNDCOLOR, &StyledEditControl::OnSetBkgndColor},
      {EM_SHOWLINENUMBERS, &StyledEditControl::OnShowLineNumbers},
  });
  return CallHandler(this, handlers, message, wParam, lParam, result);
}

// ---- Life cycle, text and font -------------------------------------------------------------

LRESULT StyledEditControl::OnCreate(WPARAM, LPARAM) {
  SyncWindowText();
  UpdateScrollBars();
  return 0;
}

LRESULT StyledEditControl::OnSetText(WPARAM, LPARAM lParam) {
  SetText(lParam ? Arg<const char>(lParam) : "");
  return TRUE;
}

LRESULT StyledEditControl::OnSetFont(WPARAM wParam, LPARAM lParam) {
  m_userFont = reinterpret_cast<HFONT>(wParam);
  LOGFONT lf{};
  if (m_userFont && ::GetObject(m_userFont, sizeof(lf), &lf)) {
    m_face = lf.lfFaceName;
    m_pixelHeight = lf.lfHeight ? std::abs(static_cast<int>(lf.lfHeight)) : 13;
    m_charSet = lf.lfCharSet;
  }
  MakeFonts();
  UpdateScrollBars();
  if (lParam) Redraw();
  if (m_focused) {
    ::DestroyCaret();
    ShowNewCaret();
  }
  return 0;
}

LRESULT StyledEditControl::OnSize(WPARAM, LPARAM) {
  ScrollCaretIntoView();
  UpdateScrollBars();
  Redraw();
  UpdateCaret();
  return 0;
}

LRESULT StyledEditControl::OnSetRedraw(WPARAM wParam, LPARAM) {
  m_redraw = wParam != 0;
  if (m_redraw) {
    UpdateScrollBars();
    Redraw();
    UpdateCaret();
  }
  return 0;
}

// ---- Keys ----------------------------------------------------------------------------------

void StyledEditControl::EndTypingRun() {
  m_group = Group::None;
  m_pending.reset();
}

// A deletion the parent refuses (EN_PROTECTED) leaves the selection as it was.
void StyledEditControl::DeleteAside(bool forward, const Request& request) {
  if (ReadOnly()) {
    ::MessageBeep(MB_OK);
    return;
  }
  int anchor = m_anchor, caret = m_caret;
  if (m_anchor == m_caret) {
    int other = forward ? StepRight(m_caret) : StepLeft(m_caret);
    if (other == m_caret) return;
    m_anchor = other;
  }
  if (!Replace("", Group::Deleting, request) && !m_dead) m_anchor = anchor, m_caret = caret;
}

// Backspace deletes on its key, not its character, so that EN_PROTECTED names the key the user
// pressed (WM_KEYDOWN with VK_BACK), as it does for Delete.
LRESULT StyledEditControl::OnKeyDown(WPARAM wParam, LPARAM lParam) {
  if (CommonKey(wParam)) return 0;
  if (wParam == VK_DELETE || wParam == VK_BACK) DeleteAside(wParam == VK_DELETE, Request{WM_KEYDOWN, wParam, lParam});
  return 0;
}

LRESULT StyledEditControl::OnChar(WPARAM wParam, LPARAM lParam) {
  char32_t ch = static_cast<char32_t>(wParam);
  if (CommandChar(ch)) return 0;
  if (ch == '\n' || ch == '\r') {
    Replace("\r\n", Group::Typing, Request{WM_CHAR, wParam, lParam});
    return 0;
  }
  if (Typable(ch)) Replace(orvex::Utf32ToUtf8(std::u32string(1, ch)), Group::Typing, Request{WM_CHAR, wParam, lParam});
  return 0;
}

// ---- Mouse and scrolling -------------------------------------------------------------------

LRESULT StyledEditControl::OnLButtonDblClk(WPARAM, LPARAM lParam) {
  int from, to;
  WordAt(HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), &from, &to);
  m_anchor = from;
  MoveCaret(to, true);
  return 0;
}

LRESULT StyledEditControl::OnHScroll(WPARAM wParam, LPARAM) {
  RECT r = TextRect();
  int x = m_xOffset, page = std::max(1, static_cast<int>(r.right - r.left));
  switch (LOWORD(wParam)) {
    case SB_LINELEFT: x -= m_charWidth; break;
    case SB_LINERIGHT: x += m_charWidth; break;
    case SB_PAGELEFT: x -= page; break;
    case SB_PAGERIGHT: x += page; break;
    case SB_LEFT: x = 0; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: x = HIWORD(wParam); break;
    default: return 0;
  }
  ScrollTo(m_topLine, x);
  return 0;
}

// ---- Clipboard, undo, composition ----------------------------------------------------------

bool StyledEditControl::ReplaceForClipboard(std::string text, UINT message, WPARAM wParam, LPARAM lParam) {
  return Replace(std::move(text), Group::None, Request{message, wParam, lParam});
}

LRESULT StyledEditControl::OnUndo(WPARAM, LPARAM) { return DoUndo(); }

// ---- Selection and text ranges -------------------------------------------------------------

LRESULT StyledEditControl::OnSetSel(WPARAM wParam, LPARAM lParam) {
  CHARRANGE range{ClampedInt(wParam), static_cast<LONG>(lParam)};
  return OnExSetSel(0, reinterpret_cast<LPARAM>(&range));
}

LRESULT StyledEditControl::OnExGetSel(WPARAM, LPARAM lParam) {
  if (auto* range = Arg<CHARRANGE>(lParam)) *range = CHARRANGE{SelMin(), SelMax()};
  return 0;
}

// {0, -1} selects everything, a negative start takes the selection away.
LRESULT StyledEditControl::OnExSetSel(WPARAM, LPARAM lParam) {
  auto* range = Arg<CHARRANGE>(lParam);
  if (!range) return SelMax();
  int start = range->cpMin, end = range->cpMax;
  if (start < 0) {
    MoveCaret(m_caret, false);
    return SelMax();
  }
  if (end < 0 || end > Length()) end = Length();
  int oldMin = SelMin(), oldMax = SelMax();
  m_anchor = Snap(std::min(start, Length()));
  m_caret = Snap(end);
  m_group = Group::None;
  m_goalX = -1;
  m_pending.reset();
  Redraw();
  UpdateCaret();
  if (SelMin() != oldMin || SelMax() != oldMax) SelectionChanged();
  return SelMax();
}

LRESULT StyledEditControl::OnReplaceSel(WPARAM wParam, LPARAM lParam) {
  Replace(lParam ? Arg<const char>(lParam) : "", Group::None, Request{EM_REPLACESEL, wParam, lParam}, wParam != 0);
  return 0;
}

LRESULT StyledEditControl::OnGetSelText(WPARAM, LPARAM lParam) {
  char* buffer = Arg<char>(lParam);
  int n = SelMax() - SelMin();
  if (!buffer) return n;
  std::memcpy(buffer, m_text.data() + SelMin(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

LRESULT StyledEditControl::OnGetTextRange(WPARAM, LPARAM lParam) {
  auto* range = Arg<TEXTRANGE>(lParam);
  if (!range || !range->lpstrText) return 0;
  int from = Snap(std::max(0, static_cast<int>(range->chrg.cpMin)));
  int to = range->chrg.cpMax < 0 ? Length() : Snap(static_cast<int>(range->chrg.cpMax));
  int n = std::max(0, to - from);
  std::memcpy(range->lpstrText, m_text.data() + from, static_cast<size_t>(n));
  range->lpstrText[n] = 0;
  return n;
}

// EM_FINDTEXT: wParam 1 (FR_DOWN) searches forward; lParam a FINDTEXT {chrg, text}.
LRESULT StyledEditControl::OnFindText(WPARAM, LPARAM lParam) {
  struct FindText {
    CHARRANGE chrg;
    LPCSTR lpstrText;
  };
  auto* find = Arg<FindText>(lParam);
  if (!find || !find->lpstrText || !*find->lpstrText) return -1;
  int from = std::clamp(static_cast<int>(find->chrg.cpMin), 0, Length());
  int to = find->chrg.cpMax < 0 ? Length() : std::clamp(static_cast<int>(find->chrg.cpMax), from, Length());
  size_t at = m_text.substr(0, static_cast<size_t>(to)).find(find->lpstrText, static_cast<size_t>(from));
  return at == std::string::npos ? -1 : static_cast<LRESULT>(at);
}

LRESULT StyledEditControl::OnExLineFromChar(WPARAM, LPARAM lParam) {
  return OnLineFromChar(static_cast<WPARAM>(lParam), 0);
}

LRESULT StyledEditControl::OnEmptyUndo(WPARAM, LPARAM) {
  m_undo.clear();
  m_group = Group::None;
  return 0;
}

LRESULT StyledEditControl::OnCanPaste(WPARAM, LPARAM) { return !ReadOnly() && !orvex::GetClipboardText().IsEmpty(); }

LRESULT StyledEditControl::OnLimitText(WPARAM wParam, LPARAM) {
  return OnExLimitText(0, static_cast<LPARAM>(wParam));
}

LRESULT StyledEditControl::OnExLimitText(WPARAM, LPARAM lParam) {
  // 0 asks for the default limit.
  m_limit = lParam > 0 ? static_cast<int>(std::min<LPARAM>(lParam, 0x7FFFFFFE)) : 32767;
  return 0;
}

LRESULT StyledEditControl::OnLineScroll(WPARAM wParam, LPARAM lParam) {
  ScrollTo(m_topLine + static_cast<int>(lParam), m_xOffset + ClampedInt(wParam) * m_charWidth);
  return TRUE;
}

// ---- Formats -------------------------------------------------------------------------------

LRESULT StyledEditControl::OnGetCharFormat(WPARAM wParam, LPARAM lParam) {
  auto* cf = Arg<CHARFORMAT>(lParam);
  if (!cf || cf->cbSize < sizeof(CHARFORMAT)) return 0;
  StyleFormat first;
  DWORD mask = kRunMask;
  if (wParam & SCF_SELECTION) {
    if (SelMin() == SelMax()) first = InsertionFormat();
    else mask = m_runs.Common(SelMin(), SelMax(), &first);
  } else {
    first = m_default;
  }
  ToCharFormat(first, cf);
  cf->yHeight = PixelsToTwips(m_pixelHeight);
  cf->yOffset = 0;
  cf->bCharSet = m_charSet;
  cf->bPitchAndFamily = FIXED_PITCH;
  std::memset(cf->szFaceName, 0, sizeof(cf->szFaceName));
  std::strncpy(cf->szFaceName, m_face.c_str(), sizeof(cf->szFaceName) - 1);
  cf->dwMask = mask | CFM_FACE | CFM_SIZE | CFM_CHARSET | CFM_OFFSET;
  return cf->dwMask;
}

LRESULT StyledEditControl::OnSetCharFormat(WPARAM wParam, LPARAM lParam) {
  auto* cf = Arg<CHARFORMAT>(lParam);
  if (!cf || cf->cbSize < sizeof(CHARFORMAT)) return FALSE;
  // The face and size are the whole control's, whatever the scope.
  bool fontChanged = false;
  if ((cf->dwMask & CFM_FACE) && cf->szFaceName[0] && m_face != cf->szFaceName) {
    m_face = std::string(cf->szFaceName, strnlen(cf->szFaceName, sizeof(cf->szFaceName)));
    fontChanged = true;
  }
  if ((cf->dwMask & CFM_SIZE) && cf->yHeight > 0 && TwipsToPixels(cf->yHeight) != m_pixelHeight) {
    m_pixelHeight = std::max(1, TwipsToPixels(cf->yHeight));
    fontChanged = true;
  }
  if ((cf->dwMask & CFM_CHARSET) && cf->bCharSet != m_charSet) {
    m_charSet = cf->bCharSet;
    fontChanged = true;
  }
  if (fontChanged) MakeFonts();
  DWORD mask = cf->dwMask & kRunMask;
  StyleFormat format = FromCharFormat(*cf);
  bool changed = fontChanged;
  if (!(wParam & (SCF_SELECTION | SCF_ALL))) {
    // The default format is what new text takes; it is the whole text's too.
    StyleRuns one;
    one.Reset(1, m_default);
    one.Apply(0, 1, mask, format);
    m_default = one.At(0);
    changed |= m_runs.Apply(0, std::max(1, Length()), mask, format) || Length() == 0;
    if (Length() == 0) m_runs.Reset(0, m_default);
  } else {
    int from = (wParam & SCF_ALL) ? 0 : SelMin(), to = (wParam & SCF_ALL) ? Length() : SelMax();
    if ((wParam & SCF_WORD) && from == to) WordAt(from, &from, &to);
    if (from == to && !(wParam & SCF_ALL)) {
      // An empty selection keeps the format for what is typed there next.
      StyleRuns one;
      one.Reset(1, InsertionFormat());
      one.Apply(0, 1, mask, format);
      m_pending = one.At(0);
      return TRUE;
    }
    // Changing how protected text looks is asked first, unless only the protection changes.
    if ((mask & ~static_cast<DWORD>(CFM_PROTECTED)) &&
        !MayChange(from, to, Request{EM_SETCHARFORMAT, wParam, lParam}))
      return FALSE;
    if (Length() == 0) {
      StyleRuns one;
      one.Reset(1, m_runs.At(0));
      one.Apply(0, 1, mask, format);
      m_runs.Reset(0, one.At(0));
      changed = true;
    } else {
      changed |= m_runs.Apply(from, to, mask, format);
    }
  }
  if (fontChanged) Changed(false);
  else if (changed) FormatChanged();
  return TRUE;
}

LRESULT StyledEditControl::OnSetEventMask(WPARAM, LPARAM lParam) {
  LRESULT old = m_eventMask;
  m_eventMask = static_cast<DWORD>(lParam);
  return old;
}

LRESULT StyledEditControl::OnGetParaFormat(WPARAM, LPARAM lParam) {
  auto* pf = Arg<PARAFORMAT>(lParam);
  if (!pf || pf->cbSize < sizeof(PARAFORMAT)) return 0;
  pf->dwMask = PFM_TABSTOPS;
  pf->cTabCount = static_cast<SHORT>(m_tabs.size());
  for (size_t i = 0; i < m_tabs.size(); ++i) pf->rgxTabs[i] = PixelsToTwips(m_tabs[i]);
  return pf->dwMask;
}

LRESULT StyledEditControl::OnSetParaFormat(WPARAM, LPARAM lParam) {
  auto* pf = Arg<PARAFORMAT>(lParam);
  if (!pf || pf->cbSize < sizeof(PARAFORMAT)) return FALSE;
  if (!(pf->dwMask & PFM_TABSTOPS)) return TRUE;
  m_tabs.clear();
  int count = std::clamp<int>(pf->cTabCount, 0, MAX_TAB_STOPS);
  for (int i = 0; i < count; ++i) {
    int stop = TwipsToPixels(pf->rgxTabs[i] & 0x00FFFFFF);
    if (stop > 0 && (m_tabs.empty() || stop > m_tabs.back())) m_tabs.push_back(stop);
  }
  FormatChanged();
  return TRUE;
}

// EM_SETTABSTOPS as "Edit" takes it: stops in dialog units (four to an average character).
LRESULT StyledEditControl::OnSetTabStops(WPARAM wParam, LPARAM lParam) {
  auto* stops = Arg<const int>(lParam);
  m_tabs.clear();
  if (wParam == 1 && stops) {
    m_defaultTab = std::max(1, stops[0] * m_charWidth / 4);
  } else if (wParam == 0) {
    m_defaultTab = 8 * m_charWidth;
  } else if (stops) {
    for (WPARAM i = 0; i < std::min<WPARAM>(wParam, MAX_TAB_STOPS); ++i) m_tabs.push_back(stops[i] * m_charWidth / 4);
  }
  FormatChanged();
  return TRUE;
}

LRESULT StyledEditControl::OnHideSelection(WPARAM wParam, LPARAM) {
  m_hideSelection = wParam != 0;
  Redraw();
  return 0;
}

LRESULT StyledEditControl::OnSetBkgndColor(WPARAM wParam, LPARAM lParam) {
  COLORREF old = m_systemBackground ? ::GetSysColor(COLOR_WINDOW) : m_background;
  m_systemBackground = wParam != 0;
  m_background = static_cast<COLORREF>(lParam);
  Redraw();
  return static_cast<LRESULT>(old);
}

LRESULT StyledEditControl::OnShowLineNumbers(WPARAM wParam, LPARAM) {
  m_lineNumbers = wParam != 0;
  ScrollCaretIntoView();
  UpdateScrollBars();
  Redraw();
  UpdateCaret();
  return 0;
}

namespace {
LRESULT StyledEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl<StyledEditControl>(hwnd, message, wParam, lParam);
}
const bool g_registered = (RegisterStyledEditClass(), true);
}  // namespace

void RegisterStyledEditClass() { RegisterControlClass(WC_STYLEDEDIT, StyledEditProc, CS_DBLCLKS, IDC_IBEAM); }

}  // namespace orvex::controls
