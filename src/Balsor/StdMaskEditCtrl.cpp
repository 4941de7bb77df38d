#include "StdMaskEditCtrl.h"

#include <algorithm>

#include "EditMenu.h"
#include "Field.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"
#include "platform/codepage.h"
#include "platform/win.h"

namespace {
const char kClassId[] = "{18D41D7D-4D98-4e8e-8426-92E9DCD25845}";
const char kProgId[] = "Standard.MaskEditCtrl.1";
constexpr int kEssentialColorId = 17;
constexpr int kFocusColorId = 18;

int Bytes(const CString& text) { return orvex::CodePageLength(std::string_view(text.GetString(), text.GetLength())); }
}  // namespace

CStdMaskEditCtrl::CStdMaskEditCtrl() {
  DefineClass(kClassId, kProgId);
  AddBindable("TextField", 1);
  m_szDefault.cx = 80;
  m_EssentialColor.FromID(kEssentialColorId);
  m_FocusColor.FromID(kFocusColorId);
}

CStdMaskEditCtrl::~CStdMaskEditCtrl() {
  if (m_hWnd) DestroyWindow();
}

void CStdMaskEditCtrl::InitTypeLibrary() {
  CCtrlBindableBase::InitTypeLibrary();
  using C = CStdMaskEditCtrl;
  const char* kCat = "Appearance";
  AddProperty("Text", kCat, "s", EDITOR_TEXT, "", "", &C::getText, &C::setText, "Text");
  AddProperty("Mask", kCat, "s", EDITOR_TEXT, "", "", &C::getMask, &C::setMask,
              "#:0-9\nA:0-9 and a-Z\n?:a-Z\n>:A-Z\n<:a-z\n\\:Escape");
  AddProperty("Align", kCat, "i", EDITOR_LIST, "Left\nCenter\nRight", "", &C::getAlign, &C::setAlign, "Text Alignment");
  AddProperty("Case", kCat, "i", EDITOR_LIST, "Any\nUpper\nLower", "", &C::getCase, &C::setCase,
              "Letter case the input is turned into");
  AddProperty("MaxLen", kCat, "i", EDITOR_TEXT, "", "", &C::getMaxLen, &C::setMaxLen, "Max Length");
  AddProperty("Border", kCat, "b", EDITOR_CHECK, "", "", &C::getBorder, &C::setBorder, "Border");
  AddProperty("ReadOnly", kCat, "b", EDITOR_CHECK, "", "", &C::getReadOnly, &C::setReadOnly, "ReadOnly");
  AddProperty("SpaceTrim", kCat, "b", EDITOR_CHECK, "", "", &C::getSpaceTrim, &C::setSpaceTrim, "trim space");
  AddProperty("IMEMode", kCat, "i", EDITOR_LIST, "Don't care\nEnglish\nKorean", "", &C::getIMEMode, &C::setIMEMode,
              "IME when focused");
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

CString CStdMaskEditCtrl::Trimmed(const CString& text) const {
  CString trimmed = text;
  if (m_bSpaceTrim) trimmed.Trim(' ');
  return trimmed;
}

int CStdMaskEditCtrl::getText(std::u16string& out) {
  if (m_hWnd) GetWindowText(m_strText);
  m_strText = Trimmed(m_strText);
  return ReturnStr(out, m_strText);
}

int CStdMaskEditCtrl::setText(const std::u16string& text) {
  m_strText = Trimmed(CString(text));
  const CString value = m_strText;
  if (m_hWnd) FillText(value);
  WriteField(m_strText);
  return 1;
}

int CStdMaskEditCtrl::getMask(std::u16string& out) { return ReturnStr(out, MaskText()); }
int CStdMaskEditCtrl::setMask(const std::u16string& text) {
  ApplyMask(CString(text));
  return 1;
}

int CStdMaskEditCtrl::getAlign(std::u16string& out) { return ReturnInt(out, m_nAlign); }
int CStdMaskEditCtrl::setAlign(const std::u16string& text) {
  m_nAlign = ToInt(text);
  return 1;
}

int CStdMaskEditCtrl::getCase(std::u16string& out) { return ReturnInt(out, m_nCase); }
int CStdMaskEditCtrl::setCase(const std::u16string& text) {
  m_nCase = ToInt(text);
  return 1;
}

int CStdMaskEditCtrl::getMaxLen(std::u16string& out) { return ReturnInt(out, m_nMaxLen); }
int CStdMaskEditCtrl::setMaxLen(const std::u16string& text) {
  m_nMaxLen = ToInt(text);
  if (m_hWnd) SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(std::max(0, m_nMaxLen)));
  return 1;
}

int CStdMaskEditCtrl::getBorder(std::u16string& out) { return ReturnBool(out, m_bBorder); }
int CStdMaskEditCtrl::setBorder(const std::u16string& text) {
  m_bBorder = ToBool(text);
  if (m_hWnd)
    ModifyStyleEx(m_bBorder ? 0 : WS_EX_CLIENTEDGE, m_bBorder ? WS_EX_CLIENTEDGE : 0, SWP_FRAMECHANGED);
  return 1;
}

int CStdMaskEditCtrl::getPassword(std::u16string& out) { return ReturnBool(out, m_bPassword); }
int CStdMaskEditCtrl::setPassword(const std::u16string& text) {
  m_bPassword = ToBool(text);
  return 1;
}

int CStdMaskEditCtrl::getReadOnly(std::u16string& out) { return ReturnBool(out, m_bReadOnly); }
int CStdMaskEditCtrl::setReadOnly(const std::u16string& text) {
  m_bReadOnly = ToBool(text);
  ReDraw();
  return 1;
}

int CStdMaskEditCtrl::getSpaceTrim(std::u16string& out) { return ReturnBool(out, m_bSpaceTrim); }
int CStdMaskEditCtrl::setSpaceTrim(const std::u16string& text) {
  m_bSpaceTrim = ToBool(text);
  return 1;
}

int CStdMaskEditCtrl::getIMEMode(std::u16string& out) { return ReturnInt(out, m_nIMEMode); }
int CStdMaskEditCtrl::setIMEMode(const std::u16string& text) {
  m_nIMEMode = ToInt(text);
  return 1;
}

int CStdMaskEditCtrl::getEssential(std::u16string& out) { return ReturnBool(out, m_bEssential); }
int CStdMaskEditCtrl::setEssential(const std::u16string& text) {
  m_bEssential = ToBool(text);
  ReDraw();
  return 1;
}

int CStdMaskEditCtrl::getMultiLine(std::u16string& out) { return ReturnBool(out, m_bMultiLine); }
int CStdMaskEditCtrl::setMultiLine(const std::u16string& text) {
  m_bMultiLine = ToBool(text);
  return 1;
}

int CStdMaskEditCtrl::getFocusColor(std::u16string& out) { return ReturnStr(out, m_FocusColor.ToPropertyString()); }
int CStdMaskEditCtrl::setFocusColor(const std::u16string& text) {
  m_FocusColor.FromPropertyString(CString(text));
  ReDraw();
  return 1;
}

int CStdMaskEditCtrl::getEssentialColor(std::u16string& out) {
  return ReturnStr(out, m_EssentialColor.ToPropertyString());
}
int CStdMaskEditCtrl::setEssentialColor(const std::u16string& text) {
  m_EssentialColor.FromPropertyString(CString(text));
  ReDraw();
  return 1;
}

int CStdMaskEditCtrl::getWhenEnterMoveToNext(std::u16string& out) { return ReturnBool(out, m_bWhenEnterMoveToNext); }
int CStdMaskEditCtrl::setWhenEnterMoveToNext(const std::u16string& text) {
  m_bWhenEnterMoveToNext = ToBool(text);
  return 1;
}

int CStdMaskEditCtrl::setBackColor(const std::u16string& text) {
  m_BackColor.FromPropertyString(CString(text));
  ReDraw();
  return 1;
}

// ---- window ----

BOOL CStdMaskEditCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_hWnd) DestroyWindow();
  m_hCtrlWnd = nullptr;

  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | ES_AUTOHSCROLL;
  if (m_nAlign == 1) style |= ES_CENTER;
  if (m_nAlign == 2) style |= ES_RIGHT;
  if (m_nCase == 1) style |= ES_UPPERCASE;
  if (m_nCase == 2) style |= ES_LOWERCASE;
  if (m_bPassword) {
    style |= ES_PASSWORD;
  } else {
    style |= ES_MULTILINE;
    if (m_bMultiLine) style |= ES_WANTRETURN | ES_AUTOVSCROLL;
  }
  if (m_bReadOnly) style |= ES_READONLY;
  if (!m_bEnable) style |= WS_DISABLED;
  if (m_bShow || IsDesignMode()) style |= WS_VISIBLE;
  if (m_bTabStop) style |= WS_TABSTOP;

  // Taken first: the new window reports its empty mask as a change.
  const CString stored = Trimmed(m_strText);
  const CRect& r = m_rcRect;  // refreshes the rounded copy
  if (!CreateEx(0, WC_EDIT, "", style, r.left, r.top, r.Width(), r.Height(), parent,
                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    ORVEX_LOG(CLog::Error, "StdMaskEditCtrl: cannot create the edit window of %s", m_strName.c_str());
    return FALSE;
  }
  if (m_bBorder) ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  VerticalAlign();
  SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(std::max(0, m_nMaxLen)));
  m_hCtrlWnd = m_hWnd;
  m_strText = stored;
  FillText(stored);
  return TRUE;
}

void CStdMaskEditCtrl::ReposWindow(const CRealRect& rect) {
  CCtrlBase::ReposWindow(rect);
  VerticalAlign();
}

void CStdMaskEditCtrl::VerticalAlign() {
  if (!m_hWnd) return;
  const CRect line = CEditLook::CenteredLine(*this, m_ZoomFont);
  SetRectNP(&line);
}

CString CStdMaskEditCtrl::FieldText() const {
  CString text = InputText();
  if (m_nCase == 1) text.MakeUpper();
  if (m_nCase == 2) text.MakeLower();
  return Trimmed(text);
}

void CStdMaskEditCtrl::WriteField(const CString& text) {
  if (m_pField) m_pField->SetAtValid(0, text);
}

void CStdMaskEditCtrl::FindBindables() {
  CCtrlBindableBase::FindBindables();
  if (!IsRunTime()) return;
  m_pField = GetBind("TextField");
  WriteField(FieldText());
}

int CStdMaskEditCtrl::Update() {
  if (!m_hWnd || !m_pField) return 1;
  if (m_pField->GetCount() <= 0) {
    SetWindowText("");
    return 1;
  }
  FillText(m_pField->GetAtStr(0));
  return 1;
}

// ---- keys ----

BOOL CStdMaskEditCtrl::PreTranslateMessage(MSG* msg) {
  if (!m_hWnd || msg->hwnd != m_hWnd || msg->message != WM_KEYDOWN) return COXMaskedEdit::PreTranslateMessage(msg);
  const BOOL ctrl = ::GetKeyState(VK_CONTROL) < 0;
  switch (msg->wParam) {
    case VK_RETURN:
      if (ctrl && !m_bMultiLine) return TRUE;
      EventCall("OnEnter", nullptr, "");
      if (m_bWhenEnterMoveToNext && m_pFormCtrl) m_pFormCtrl->GoNextTab();
      return TRUE;
    case 'A':
      if (!ctrl) break;
      SetSel(0, -1);
      SendMessage(EM_SCROLLCARET);
      break;
    // The clipboard keys act once, here: the window's own Ctrl+C, Ctrl+V and Ctrl+X would act
    // a second time.
    case 'C':
      if (!ctrl) break;
      if (!m_bPassword) SendMessage(WM_COPY);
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
  return COXMaskedEdit::PreTranslateMessage(msg);
}

void CStdMaskEditCtrl::OnChar(UINT ch, UINT repeat, UINT flags) {
  COXMaskedEdit::OnChar(ch, repeat, flags);
  if (!HasMask() || IsLoading()) return;
  if (Bytes(Trimmed(InputText())) >= m_nMaxLen) EventCall("OnMaxLen", nullptr, "");
}

// ---- notifications ----

void CStdMaskEditCtrl::OnContextMenu(CContextMenu* menu, CPoint& point) {
  CCtrlBindableBase::OnContextMenu(menu, point);
  if (IsRunTime()) AddEditMenuEntries(menu, m_hWnd, this);
}

BOOL CStdMaskEditCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    switch (HIWORD(wParam)) {
      case EN_CHANGE: OnChange(); return TRUE;
      case EN_KILLFOCUS: EventCall("OnKillFocus", nullptr, ""); return TRUE;
      case EN_MAXTEXT:
        if (!IsLoading()) EventCall("OnMaxLen", nullptr, "");
        return TRUE;
      case EN_SETFOCUS: OnSetfocus(); return TRUE;
      default: break;
    }
  } else if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
    *result = reinterpret_cast<LRESULT>(m_Look.CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), LookState()));
    return TRUE;
  }
  return COXMaskedEdit::OnChildNotify(message, wParam, lParam, result);
}

void CStdMaskEditCtrl::OnChange() {
  m_strText = FieldText();
  if (IsDesignMode()) return;
  WriteField(m_strText);
  EventCall("OnChange", nullptr, "s", &m_strText);
}

void CStdMaskEditCtrl::OnSetfocus() {
  if (HIMC imc = ::ImmGetContext(m_hWnd)) {
    ::ImmSetOpenStatus(imc, TRUE);
    DWORD conversion = 0, sentence = 0;
    ::ImmGetConversionStatus(imc, &conversion, &sentence);
    if (m_nIMEMode == IME_ENGLISH && (conversion & IME_CMODE_NATIVE))
      ::ImmSetConversionStatus(imc, conversion & ~IME_CMODE_NATIVE, sentence);
    if (m_nIMEMode == IME_KOREAN && !(conversion & IME_CMODE_NATIVE))
      ::ImmSetConversionStatus(imc, conversion | IME_CMODE_NATIVE, sentence);
    ::ImmReleaseContext(m_hWnd, imc);
  }
  SetSel(0, -1);
  SendMessage(EM_SCROLLCARET);
  if (!IsLoading()) EventCall("OnSetFocus", nullptr, "");
}

// ---- painting ----

CEditLook::State CStdMaskEditCtrl::LookState() const {
  return {m_bEnable, m_bReadOnly, m_bEssential, m_BackColor.GetColor(), m_ForeColor.GetColor(),
          m_EssentialColor.GetColor()};
}

void CStdMaskEditCtrl::OnPaint() { CEditLook::Paint(*this, CEditLook::FaceColor(LookState())); }
