#include "StdEditCtrl.h"

#include <algorithm>

#include "EditMenu.h"
#include "Field.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"
#include "platform/codepage.h"
#include "platform/win.h"

namespace {
const char kClassId[] = "{1C339A9C-1EB2-4158-9F72-6CA822C52A6C}";
const char kProgId[] = "Standard.EditCtrl.1";
// Theme entries of the essential and focus colours.
constexpr int kEssentialColorId = 17;
constexpr int kFocusColorId = 18;
}  // namespace

CStdEditCtrl::CStdEditCtrl() {
  DefineClass(kClassId, kProgId);
  AddBindable("TextField", 1);
  m_szDefault.cx = 80;
  m_EssentialColor.FromID(kEssentialColorId);
  m_FocusColor.FromID(kFocusColorId);
}

CStdEditCtrl::~CStdEditCtrl() {
  // Destroyed here, while the whole object still answers its messages.
  if (m_hWnd) DestroyWindow();
}

void CStdEditCtrl::InitTypeLibrary() {
  CCtrlBindableBase::InitTypeLibrary();
  using C = CStdEditCtrl;
  const char* kCat = "Appearance";
  AddProperty("Text", kCat, "s", EDITOR_TEXT, "", "", &C::getText, &C::setText, "Text");
  AddProperty("Align", kCat, "i", EDITOR_LIST, "Left\nCenter\nRight", "", &C::getAlign, &C::setAlign, "Text Alignment");
  AddProperty("Case", kCat, "i", EDITOR_LIST, "Any\nUpper\nLower", "", &C::getCase, &C::setCase,
              "Letter case the edit turns typed text into");
  AddProperty("MaxLen", kCat, "i", EDITOR_TEXT, "", "", &C::getMaxLen, &C::setMaxLen, "Max Length");
  AddProperty("Border", kCat, "b", EDITOR_CHECK, "", "", &C::getBorder, &C::setBorder, "Border");
  AddProperty("Password", kCat, "b", EDITOR_CHECK, "", "", &C::getPassword, &C::setPassword, "Password");
  AddProperty("ReadOnly", kCat, "b", EDITOR_CHECK, "", "", &C::getReadOnly, &C::setReadOnly, "ReadOnly");
  AddProperty("MultiLine", kCat, "b", EDITOR_CHECK, "", "", &C::getMultiLine, &C::setMultiLine, "MultiLine");
  AddProperty("AutoHScroll", kCat, "b", EDITOR_CHECK, "", "", &C::getAutoHScroll, &C::setAutoHScroll, "AutoHScroll");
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
  if (m_bPassword) SetPropertySecret("Text", TRUE);
}

// ---- properties ----

int CStdEditCtrl::getText(std::u16string& out) {
  if (m_hWnd) GetWindowText(m_strText);
  return ReturnStr(out, m_strText);
}

int CStdEditCtrl::setText(const std::u16string& text) {
  m_strText = CString(text);
  if (m_hWnd) SetWindowText(m_strText);
  WriteField(m_strText);
  return 1;
}

int CStdEditCtrl::getAlign(std::u16string& out) { return ReturnInt(out, m_nAlign); }
int CStdEditCtrl::setAlign(const std::u16string& text) {
  m_nAlign = ToInt(text);
  return 1;
}

int CStdEditCtrl::getCase(std::u16string& out) { return ReturnInt(out, m_nCase); }
int CStdEditCtrl::setCase(const std::u16string& text) {
  m_nCase = ToInt(text);
  return 1;
}

int CStdEditCtrl::getMaxLen(std::u16string& out) { return ReturnInt(out, m_nMaxLen); }
int CStdEditCtrl::setMaxLen(const std::u16string& text) {
  m_nMaxLen = ToInt(text);
  if (m_hWnd) SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(std::max(0, m_nMaxLen)));
  return 1;
}

int CStdEditCtrl::getBorder(std::u16string& out) { return ReturnBool(out, m_bBorder); }
int CStdEditCtrl::setBorder(const std::u16string& text) {
  m_bBorder = ToBool(text);
  if (m_hWnd)
    ModifyStyleEx(m_bBorder ? 0 : WS_EX_CLIENTEDGE, m_bBorder ? WS_EX_CLIENTEDGE : 0, SWP_FRAMECHANGED);
  return 1;
}

int CStdEditCtrl::getPassword(std::u16string& out) { return ReturnBool(out, m_bPassword); }
int CStdEditCtrl::setPassword(const std::u16string& text) {
  m_bPassword = ToBool(text);
  MarkSecret();
  return 1;
}

int CStdEditCtrl::getReadOnly(std::u16string& out) { return ReturnBool(out, m_bReadOnly); }
int CStdEditCtrl::setReadOnly(const std::u16string& text) {
  m_bReadOnly = ToBool(text);
  return 1;
}

int CStdEditCtrl::getEssential(std::u16string& out) { return ReturnBool(out, m_bEssential); }
int CStdEditCtrl::setEssential(const std::u16string& text) {
  m_bEssential = ToBool(text);
  ReDraw();
  return 1;
}

int CStdEditCtrl::getMultiLine(std::u16string& out) { return ReturnBool(out, m_bMultiLine); }
int CStdEditCtrl::setMultiLine(const std::u16string& text) {
  m_bMultiLine = ToBool(text);
  return 1;
}

int CStdEditCtrl::getFocusColor(std::u16string& out) { return ReturnStr(out, m_FocusColor.ToPropertyString()); }
int CStdEditCtrl::setFocusColor(const std::u16string& text) {
  m_FocusColor.FromPropertyString(CString(text));
  ReDraw();
  return 1;
}

int CStdEditCtrl::getEssentialColor(std::u16string& out) {
  return ReturnStr(out, m_EssentialColor.ToPropertyString());
}
int CStdEditCtrl::setEssentialColor(const std::u16string& text) {
  m_EssentialColor.FromPropertyString(CString(text));
  ReDraw();
  return 1;
}

int CStdEditCtrl::getWhenEnterMoveToNext(std::u16string& out) { return ReturnBool(out, m_bWhenEnterMoveToNext); }
int CStdEditCtrl::setWhenEnterMoveToNext(const std::u16string& text) {
  m_bWhenEnterMoveToNext = ToBool(text);
  return 1;
}

int CStdEditCtrl::getAutoHScroll(std::u16string& out) { return ReturnBool(out, m_bAutoHScroll); }
int CStdEditCtrl::setAutoHScroll(const std::u16string& text) {
  m_bAutoHScroll = ToBool(text);
  return 1;
}

int CStdEditCtrl::setBackColor(const std::u16string& text) {
  m_BackColor.FromPropertyString(CString(text));
  ReDraw();
  return 1;
}

int CStdEditCtrl::fnCopyCut(int command, const char*, CPoint&) {
  if (!m_hWnd) return 0;
  switch (command) {
    case kCmdCopy: SendMessage(WM_COPY); break;
    case kCmdCut: SendMessage(WM_CUT); break;
    case kCmdPaste: SendMessage(WM_PASTE); break;
    default: break;
  }
  return 1;
}

// No design entries for an edit; at run time its own Cut, Copy, Paste and Select All.
void CStdEditCtrl::OnContextMenu(CContextMenu* menu, CPoint&) {
  if (IsRunTime()) AddEditMenuEntries(menu, m_hWnd, this);
}

// The secret flag follows the password flag on the Text property and on the bound field, so that
// neither dumps nor field logs ever show what was typed.
void CStdEditCtrl::MarkSecret() {
  SetPropertySecret("Text", m_bPassword);
  if (m_pField && m_bPassword) m_pField->SetSecret(1);
}

// ---- window ----

BOOL CStdEditCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_hWnd) DestroyWindow();
  m_hCtrlWnd = nullptr;

  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  if (m_bAutoHScroll) style |= ES_AUTOHSCROLL;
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
    if (m_bMultiLine) style |= WS_VSCROLL | ES_WANTRETURN | ES_AUTOVSCROLL;
  }
  if (m_bReadOnly) style |= ES_READONLY;
  if (!m_bEnable) style |= WS_DISABLED;
  if (m_bShow || IsDesignMode()) style |= WS_VISIBLE;
  if (m_bTabStop) style |= WS_TABSTOP;
  const DWORD exStyle = m_bBorder ? WS_EX_CLIENTEDGE : 0;

  if (form) form->AdjustZoom(m_rcRect);
  if (!CreateEx(exStyle, WC_EDIT, m_strText, style, m_rcRect.left(), m_rcRect.top(), m_rcRect.Width(),
                m_rcRect.Height(), parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    ORVEX_LOG(CLog::Error, "StdEditCtrl: cannot create the edit window of %s", m_strName.c_str());
    return FALSE;
  }
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  VerticalAlign();
  SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(std::max(0, m_nMaxLen)));
  m_hCtrlWnd = m_hWnd;
  return TRUE;
}

void CStdEditCtrl::ReposWindow(const CRealRect& rect) {
  CCtrlBase::ReposWindow(rect);
  VerticalAlign();
}

void CStdEditCtrl::VerticalAlign() {
  if (m_bMultiLine || !m_hWnd) return;
  const CRect line = CEditLook::CenteredLine(*this, m_ZoomFont);
  SetRectNP(&line);
}

void CStdEditCtrl::FindBindables() {
  CCtrlBindableBase::FindBindables();
  if (!IsRunTime()) return;
  m_pField = GetBind("TextField");
  if (!m_pField) return;
  MarkSecret();
  m_pField->SetAtValid(0, m_strText);
}

int CStdEditCtrl::Update() {
  if (!m_hWnd || !m_pField || m_pField->GetCount() <= 0) return 1;
  SetWindowText(m_pField->GetFmtAt(0));
  return 1;
}

void CStdEditCtrl::WriteField(const CString& text) {
  if (m_pField) m_pField->SetAtValid(0, text);
}

void CStdEditCtrl::SetWindowTextQuiet(const CString& text) {
  ++m_nQuiet;
  SetWindowText(text);
  --m_nQuiet;
}

BOOL CStdEditCtrl::IsCtrlDown() const { return ::GetKeyState(VK_CONTROL) < 0; }

int CStdEditCtrl::LimitLength() {
  CString shown;
  if (m_hWnd) GetWindowText(shown);
  return orvex::CodePageLength(std::string_view(shown.GetString(), shown.GetLength()));
}

// ---- keys ----

BOOL CStdEditCtrl::PreTranslateMessage(MSG* msg) {
  if (!m_hWnd || msg->hwnd != m_hWnd) return CEdit::PreTranslateMessage(msg);
  if (msg->message == WM_KEYDOWN) {
    const BOOL ctrl = IsCtrlDown();
    switch (msg->wParam) {
      case VK_RETURN:
        if (ctrl) return m_bMultiLine ? FALSE : TRUE;
        if (m_bMultiLine) return FALSE;
        EventCall("OnEnter", nullptr, "");
        if (m_bWhenEnterMoveToNext && m_pFormCtrl) m_pFormCtrl->GoNextTab();
        return TRUE;
      case 'A':
        if (!ctrl) break;
        SetSel(0, -1);
        SendMessage(EM_SCROLLCARET);
        return TRUE;
      case 'C':
        if (!ctrl) break;
        // A password edit's own processing refuses to copy; the control never asks for it.
        if (m_bPassword) return FALSE;
        SendMessage(WM_COPY);
        return TRUE;
      case 'V':
        if (!ctrl) break;
        SendMessage(WM_PASTE);
        return TRUE;
      case 'X':
        if (!ctrl) break;
        SendMessage(WM_CUT);
        return TRUE;
      default: break;
    }
  } else if (msg->message == WM_CHAR && msg->wParam != VK_BACK && !m_bReadOnly && !IsCtrlDown()) {
    // Typing into a full edit is refused before the window sees it, also where a selection
    // would have been replaced; the refusal is reported like the window's own.
    if (LimitLength() >= m_nMaxLen) {
      EventCall("OnMaxLen", nullptr, "");
      return TRUE;
    }
  }
  return CEdit::PreTranslateMessage(msg);
}

// Every one-line edit is a multi-line window, only so that its text can be centred: it has no
// lines to scroll, and the wheel belongs to what it sits in.
BOOL CStdEditCtrl::OnMouseWheel(UINT flags, short delta, CPoint point) {
  const HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  if (m_bMultiLine || !parent) return CEdit::OnMouseWheel(flags, delta, point);
  return static_cast<BOOL>(::SendMessage(parent, WM_MOUSEWHEEL, MAKEWPARAM(flags, static_cast<WORD>(delta)),
                                         MAKELPARAM(point.x, point.y)));
}

// ---- notifications ----

BOOL CStdEditCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    switch (HIWORD(wParam)) {
      case EN_CHANGE:
        if (!m_nQuiet) OnChange();
        return TRUE;
      case EN_KILLFOCUS: OnKillfocus(); return TRUE;
      case EN_MAXTEXT: OnMaxtext(); return TRUE;
      case EN_SETFOCUS: OnSetfocus(); return TRUE;
      default: break;
    }
  } else if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
    CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
    *result = reinterpret_cast<LRESULT>(CtlColor(dc));
    return TRUE;
  }
  return CEdit::OnChildNotify(message, wParam, lParam, result);
}

void CStdEditCtrl::OnChange() {
  GetWindowText(m_strText);
  if (IsDesignMode()) return;
  const int limit = std::max(0, m_nMaxLen);
  if (orvex::CodePageLength(std::string_view(m_strText.GetString(), m_strText.GetLength())) > limit) {
    m_strText = orvex::TruncateToCodePageBytes(std::string_view(m_strText.GetString(), m_strText.GetLength()), limit);
    SetWindowTextQuiet(m_strText);
    SetSel(m_strText.GetLength(), m_strText.GetLength());
    SendMessage(EM_SCROLLCARET);
  }
  WriteField(m_strText);
  if (IsLoading()) return;
  EventCall("OnChange", nullptr, "s", &m_strText);
  if (orvex::CodePageLength(std::string_view(m_strText.GetString(), m_strText.GetLength())) == m_nMaxLen)
    EventCall("OnMaxLen", nullptr, "");
}

void CStdEditCtrl::OnSetfocus() {
  SetSel(0, -1);
  SendMessage(EM_SCROLLCARET);
  EventCall("OnSetFocus", nullptr, "");
}

void CStdEditCtrl::OnKillfocus() { EventCall("OnKillFocus", nullptr, ""); }

void CStdEditCtrl::OnMaxtext() { EventCall("OnMaxLen", nullptr, ""); }

// ---- colours and painting ----

CEditLook::State CStdEditCtrl::LookState() const {
  return {m_bEnable, m_bReadOnly, m_bEssential, m_BackColor.GetColor(), m_ForeColor.GetColor(),
          m_EssentialColor.GetColor()};
}

COLORREF CStdEditCtrl::FaceColor() const { return CEditLook::FaceColor(LookState()); }

HBRUSH CStdEditCtrl::CtlColor(CDC* dc) { return m_Look.CtlColor(dc, LookState()); }

void CStdEditCtrl::OnPaint() { CEditLook::Paint(*this, FaceColor()); }

BOOL CStdEditCtrl::OnEraseBkgnd(CDC*) { return TRUE; }
