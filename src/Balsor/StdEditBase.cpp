/*
 * Holds what edit controls share: property storage, window style, colours, field writing and
 * clipboard keys. The window itself is reached through EditWindow, and setters that touch it first
 * check that it exists. Align, Case, Password and MultiLine are only stored, and EditStyle turns
 * them into style bits. MaxLen and Border also act on a live window, while the read-only,
 * essential and colour setters redraw so that LookState is read again. FinishCreate applies the
 * font, alignment and length limit that need an existing window.
 */
#include "StdEditBase.h"

#include <algorithm>

#include "Field.h"
#include "platform/edit.h"
#include "platform/win.h"

namespace {
// Theme entries of the essential and focus colours.
constexpr int kEssentialColorId = 17;
constexpr int kFocusColorId = 18;
}  // namespace

CStdEditBase::CStdEditBase(const char* classId, const char* progId) {
  DefineClass(classId, progId);
  AddBindable("TextField", 1);
  m_szDefault.cx = 80;
  // Both colours start as theme entries until a property string replaces them.
  m_EssentialColor.FromID(kEssentialColorId);
  m_FocusColor.FromID(kFocusColorId);
}

void CStdEditBase::AddShapeProperties(const char* caseDescription) {
  using C = CStdEditBase;
  const char* kCat = "Appearance";
  // The order of the list entries must match the numbers EditStyle tests: for Align 1 is centre
  // and 2 is right, for Case 1 is upper and 2 is lower.
  AddProperty("Align", kCat, "i", EDITOR_LIST, "Left\nCenter\nRight", "", &C::getAlign, &C::setAlign, "Text Alignment");
  AddProperty("Case", kCat, "i", EDITOR_LIST, "Any\nUpper\nLower", "", &C::getCase, &C::setCase, caseDescription);
  AddProperty("MaxLen", kCat, "i", EDITOR_TEXT, "", "", &C::getMaxLen, &C::setMaxLen, "Max Length");
  AddProperty("Border", kCat, "b", EDITOR_CHECK, "", "", &C::getBorder, &C::setBorder, "Border");
}

void CStdEditBase::AddEntryPropertiesAndEvents() {
  using C = CStdEditBase;
  const char* kCat = "Appearance";
  AddProperty("Essential", kCat, "b", EDITOR_CHECK, "", "", &C::getEssential, &C::setEssential, "Essential");
  AddProperty("EssentialColor", kCat, "s", EDITOR_COLOR, "", "", &C::getEssentialColor, &C::setEssentialColor,
              "color if edit is Essential");
  AddProperty("WhenEnterMoveToNext", kCat, "b", EDITOR_CHECK, "", "", &C::getWhenEnterMoveToNext,
              &C::setWhenEnterMoveToNext, "if user press enter key, move to next tabstop control");
  AddEvent("OnEnter", "(self)", "Invoked when enter key is pressed");
  AddEvent("OnSetFocus", "(self)", "Invoked when edit get focus");
  AddEvent("OnKillFocus", "(self)", "Invoked when edit lose focus");
  AddEvent("OnChange", "(self, strText)", "Invoked when text is changed");
  AddEvent("OnMaxLen", "(self)", "Invoked when text reached max length");
}

// ---- properties ----

int CStdEditBase::getAlign(std::u16string& out) { return ReturnInt(out, m_nAlign); }
int CStdEditBase::setAlign(const std::u16string& text) {
  m_nAlign = ToInt(text);
  return 1;
}

int CStdEditBase::getCase(std::u16string& out) { return ReturnInt(out, m_nCase); }
int CStdEditBase::setCase(const std::u16string& text) {
  m_nCase = ToInt(text);
  return 1;
}

int CStdEditBase::getMaxLen(std::u16string& out) { return ReturnInt(out, m_nMaxLen); }
int CStdEditBase::setMaxLen(const std::u16string& text) {
  m_nMaxLen = ToInt(text);
  CEdit& edit = EditWindow();
  // Zero tells Windows to use its own maximum, so MaxLen 0 or below means no limit of ours. The
  // limit governs typing and does not shorten text already present. Without a window the value
  // waits for FinishCreate.
  if (edit.m_hWnd) edit.SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(std::max(0, m_nMaxLen)));
  return 1;
}

int CStdEditBase::getBorder(std::u16string& out) { return ReturnBool(out, m_bBorder); }
int CStdEditBase::setBorder(const std::u16string& text) {
  m_bBorder = ToBool(text);
  CEdit& edit = EditWindow();
  // The first argument removes style bits and the second adds them. Windows caches the frame, so
  // SWP_FRAMECHANGED is needed for the new edge to appear.
  if (edit.m_hWnd)
    edit.ModifyStyleEx(m_bBorder ? 0 : WS_EX_CLIENTEDGE, m_bBorder ? WS_EX_CLIENTEDGE : 0, SWP_FRAMECHANGED);
  return 1;
}

int CStdEditBase::getPassword(std::u16string& out) { return ReturnBool(out, m_bPassword); }
int CStdEditBase::setPassword(const std::u16string& text) {
  // ClipboardKey reads this flag at each key press, whereas the hidden characters come from the
  // style EditStyle builds.
  m_bPassword = ToBool(text);
  return 1;
}

int CStdEditBase::getReadOnly(std::u16string& out) { return ReturnBool(out, m_bReadOnly); }
int CStdEditBase::setReadOnly(const std::u16string& text) {
  m_bReadOnly = ToBool(text);
  // The flag is part of LookState, so the colours may change with it.
  ReDraw();
  return 1;
}

int CStdEditBase::getEssential(std::u16string& out) { return ReturnBool(out, m_bEssential); }
int CStdEditBase::setEssential(const std::u16string& text) {
  m_bEssential = ToBool(text);
  ReDraw();
  return 1;
}

int CStdEditBase::getMultiLine(std::u16string& out) { return ReturnBool(out, m_bMultiLine); }
int CStdEditBase::setMultiLine(const std::u16string& text) {
  m_bMultiLine = ToBool(text);
  return 1;
}

int CStdEditBase::getFocusColor(std::u16string& out) { return ReturnStr(out, m_FocusColor.ToPropertyString()); }
int CStdEditBase::setFocusColor(const std::u16string& text) {
  m_FocusColor.FromPropertyString(CString(text));
  ReDraw();
  return 1;
}

int CStdEditBase::getEssentialColor(std::u16string& out) { return ReturnStr(out, m_EssentialColor.ToPropertyString()); }
int CStdEditBase::setEssentialColor(const std::u16string& text) {
  m_EssentialColor.FromPropertyString(CString(text));
  ReDraw();
  return 1;
}

int CStdEditBase::getWhenEnterMoveToNext(std::u16string& out) { return ReturnBool(out, m_bWhenEnterMoveToNext); }
int CStdEditBase::setWhenEnterMoveToNext(const std::u16string& text) {
  m_bWhenEnterMoveToNext = ToBool(text);
  return 1;
}

int CStdEditBase::setBackColor(const std::u16string& text) {
  m_BackColor.FromPropertyString(CString(text));
  ReDraw();
  return 1;
}

// ---- window ----

DWORD CStdEditBase::EditStyle() const {
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  // Values other than 1 and 2 add no bits, which leaves the text left-aligned and its case as
  // typed.
  if (m_nAlign == 1) style |= ES_CENTER;
  if (m_nAlign == 2) style |= ES_RIGHT;
  if (m_nCase == 1) style |= ES_UPPERCASE;
  if (m_nCase == 2) style |= ES_LOWERCASE;
  // A password edit is always a single-line window with hidden characters, also when MultiLine
  // is on: a multi-line window would show the secret in the clear. Every other edit is a
  // multi-line window, which lets VerticalAlign set its formatting rectangle.
  if (m_bPassword) {
    style |= ES_PASSWORD;
  } else {
    style |= ES_MULTILINE;
    // Without these bits a dialog keeps Enter for its default button, and the text does not scroll
    // down by itself, so the window behaves like a single line.
    if (m_bMultiLine) style |= ES_WANTRETURN | ES_AUTOVSCROLL;
  }
  if (m_bReadOnly) style |= ES_READONLY;
  if (!m_bEnable) style |= WS_DISABLED;
  // A control with Show off still appears in design mode, where it has to be selectable.
  if (m_bShow || IsDesignMode()) style |= WS_VISIBLE;
  if (m_bTabStop) style |= WS_TABSTOP;
  return style;
}

// The window must already exist. The font is set before VerticalAlign because the formatting
// rectangle has to suit the height of that font.
void CStdEditBase::FinishCreate() {
  CEdit& edit = EditWindow();
  edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  VerticalAlign();
  edit.SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(std::max(0, m_nMaxLen)));
  m_hCtrlWnd = edit.m_hWnd;
}

void CStdEditBase::ReposWindow(const CRealRect& rect) {
  CCtrlBase::ReposWindow(rect);
  // Has to follow the base call, since the formatting rectangle depends on the window's new size.
  VerticalAlign();
}

void CStdEditBase::WriteField(const CString& text) {
  // An unbound control writes nowhere; a bound one writes to entry 0 of its field.
  if (m_pField) m_pField->SetAtValid(0, text);
}

// ---- keys ----

BOOL CStdEditBase::ClipboardKey(WPARAM key) {
  // GetKeyState is negative while a key is down, so zero or above means Ctrl is up and the key is
  // not ours.
  if (::GetKeyState(VK_CONTROL) >= 0) return FALSE;
  CEdit& edit = EditWindow();
  switch (key) {
    case 'A':
      edit.SetSel(0, -1);
      edit.SendMessage(EM_SCROLLCARET);
      return TRUE;
    case 'C':
      // A password is not copied, yet the key still counts as handled.
      if (!m_bPassword) edit.SendMessage(WM_COPY);
      return TRUE;
    case 'V': edit.SendMessage(WM_PASTE); return TRUE;
    case 'X': edit.SendMessage(WM_CUT); return TRUE;
    default: return FALSE;
  }
}

// ---- colours ----

CEditLook::State CStdEditBase::LookState() const {
  // Built afresh on each call, so a setter only has to store its value and redraw. The values are
  // positional and must follow the member order of State.
  return {m_bEnable, m_bReadOnly, m_bEssential, m_BackColor.GetColor(), m_ForeColor.GetColor(),
          m_EssentialColor.GetColor()};
}

COLORREF CStdEditBase::FaceColor() const { return CEditLook::FaceColor(LookState()); }

// Uses the same state as FaceColor, so both follow one set of flags and colours.
HBRUSH CStdEditBase::CtlColor(CDC* dc) { return m_Look.CtlColor(dc, LookState()); }
