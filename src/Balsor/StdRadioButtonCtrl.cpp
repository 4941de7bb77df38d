#include "StdRadioButtonCtrl.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Field.h"
#include "IScript.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"
#include "platform/win.h"

namespace {

// The radio button shares the button's class id; the ProgID tells them apart.
const char kClassId[] = "{109DA323-1CF7-4d1e-861F-61D363F83CCD}";
const char kProgId[] = "Standard.RadioBoxCtrl.1";
const char kTextField[] = "TextField";
const char kCheckCommand[] = "Check";

// The notices this process is sending now. The message number is open to anyone who can reach
// the window, and its parameter is an address: only an address handed out here is read.
std::vector<const RadioGroupNotice*>& NoticesInFlight() {
  static std::vector<const RadioGroupNotice*> notices;
  return notices;
}

bool IsOwnNotice(LPARAM lParam) {
  const auto& notices = NoticesInFlight();
  return std::find(notices.begin(), notices.end(), reinterpret_cast<const RadioGroupNotice*>(lParam)) !=
         notices.end();
}

UINT ButtonType(int style) { return style == RADIOSTYLE_RADIO ? BS_RADIOBUTTON : BS_AUTORADIOBUTTON; }

}  // namespace

CStdRadioButtonCtrl::CStdRadioButtonCtrl() {
  DefineClass(kClassId, kProgId);
  m_BackColor.FromID(2);
  m_Look.MakeBrush(m_BackColor.GetColor());
  AddBindable(kTextField, 1);
}

CStdRadioButtonCtrl::~CStdRadioButtonCtrl() {
  // Destroyed here, while the whole object still answers its messages.
  if (m_hWnd) DestroyWindow();
}

void CStdRadioButtonCtrl::InitTypeLibrary() {
  CCtrlBase::InitTypeLibrary();
  AddProperty("Text", "Appearance", "s", EDITOR_TEXT, "", "", &CStdRadioButtonCtrl::getText,
              &CStdRadioButtonCtrl::setText, "Text");
  AddProperty("Align", "Appearance", "i", EDITOR_LIST, "Left\nCenter\nRight", "", &CStdRadioButtonCtrl::getAlign,
              &CStdRadioButtonCtrl::setAlign, "Text Alignment");
  AddProperty("CheckState", "Appearance", "i", EDITOR_LIST, "Unchecked\nChecked", "",
              &CStdRadioButtonCtrl::getCheckState, &CStdRadioButtonCtrl::setCheckState, "RadioButton State");
  AddProperty("RadioGroup", "Appearance", "s", EDITOR_TEXT, "", "", &CStdRadioButtonCtrl::getRadioGroup,
              &CStdRadioButtonCtrl::setRadioGroup, "");
  AddProperty("CheckValue", "Appearance", "s", EDITOR_TEXT, "", "", &CStdRadioButtonCtrl::getCheckValue,
              &CStdRadioButtonCtrl::setCheckValue, "");
  AddEvent("OnClick", "(self)", "Invoked when button is clicked");
}

// ---- script accessors ----

int CStdRadioButtonCtrl::getText(std::u16string& out) { return ReturnStr(out, m_strText); }

int CStdRadioButtonCtrl::setText(const std::u16string& text) {
  m_strText = CString(text);
  if (m_hWnd) SetWindowText(m_strText);
  return 1;
}

int CStdRadioButtonCtrl::getAlign(std::u16string& out) { return ReturnInt(out, m_nAlign); }

int CStdRadioButtonCtrl::setAlign(const std::u16string& text) {
  m_nAlign = ToInt(text);
  if (m_hWnd) Invalidate(TRUE);
  return 1;
}

int CStdRadioButtonCtrl::getCheckState(std::u16string& out) { return ReturnInt(out, m_nCheckState); }

int CStdRadioButtonCtrl::setCheckState(const std::u16string& text) {
  m_nCheckState = ToInt(text);
  if (!m_hWnd) return 1;  // the form file sets it before the window exists: no notice then
  if (m_nCheckState != 0) SendGroupNotice();
  SetCheck(m_nCheckState);
  Invalidate(FALSE);
  return 1;
}

int CStdRadioButtonCtrl::getStyle(std::u16string& out) { return ReturnInt(out, m_nStyle); }

int CStdRadioButtonCtrl::setStyle(const std::u16string& text) {
  m_nStyle = ToInt(text);
  return 1;
}

int CStdRadioButtonCtrl::getRadioGroup(std::u16string& out) { return ReturnStr(out, m_strRadioGroup); }

int CStdRadioButtonCtrl::setRadioGroup(const std::u16string& text) {
  m_strRadioGroup = CString(text);
  return 1;
}

int CStdRadioButtonCtrl::getCheckValue(std::u16string& out) { return ReturnStr(out, m_strCheckValue); }

int CStdRadioButtonCtrl::setCheckValue(const std::u16string& text) {
  m_strCheckValue = CString(text);
  if (m_hWnd) SetCheck(m_nCheckState);
  if (m_nCheckState != 0) WriteCheckValue();
  return 1;
}

int CStdRadioButtonCtrl::setBackColor(const std::u16string& text) {
  m_BackColor.FromPropertyString(CString(text));
  m_Look.MakeBrush(m_BackColor.GetColor());
  if (m_hWnd) Invalidate(TRUE);
  return 1;
}

// ---- life cycle ----

BOOL CStdRadioButtonCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_hWnd) DestroyWindow();
  // Each button starts a platform group of its own: grouping is by RadioGroup, not by order.
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_GROUP | ButtonType(m_nStyle);
  if (!m_bEnable) style |= WS_DISABLED;
  if (m_bShow || IsDesignMode()) style |= WS_VISIBLE;
  if (m_bTabStop) style |= WS_TABSTOP;
  if (form) form->AdjustZoom(m_rcRect);
  if (!CreateEx(0, "BUTTON", m_strText, style, m_rcRect.left(), m_rcRect.top(), m_rcRect.Width(), m_rcRect.Height(),
                parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    ORVEX_LOG(CLog::Error, "Cannot Create StdRadioButtonCtrl");
    return FALSE;
  }
  SetCheck(m_nCheckState);
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  m_hCtrlWnd = m_hWnd;
  return TRUE;
}

void CStdRadioButtonCtrl::FindBindables() {
  CCtrlBindableBase::FindBindables();
  if (!IsRunTime()) return;
  m_pTextField = GetBind(kTextField);
  if (m_nCheckState != 0) WriteCheckValue();
}

void CStdRadioButtonCtrl::OnThemeChanged() {
  m_Look.MakeBrush(m_BackColor.GetColor());
  ReDraw();
}

void CStdRadioButtonCtrl::WriteCheckValue() {
  // The field taken at run time, as long as the item is still bound to it.
  if (!m_pTextField || GetBind(kTextField) != m_pTextField) return;
  m_pTextField->SetAtValid(0, m_strCheckValue);
}

// ---- the group ----

void CStdRadioButtonCtrl::SendGroupNotice() {
  const HWND parent = ::GetParent(m_hWnd);
  if (!parent) return;
  const CString className = GetClassName();
  const RadioGroupNotice notice{className.c_str(), kCheckCommand, m_strRadioGroup.c_str(), 0};
  // The siblings are listed first: a receiver may change the window list while it is told.
  std::vector<HWND> siblings;
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    siblings.push_back(child);
  NoticesInFlight().push_back(&notice);
  for (HWND sibling : siblings)
    if (::IsWindow(sibling))
      ::SendMessage(sibling, WM_RADIO_CHECK, reinterpret_cast<WPARAM>(m_hWnd), reinterpret_cast<LPARAM>(&notice));
  NoticesInFlight().pop_back();
}

LRESULT CStdRadioButtonCtrl::OnControlMessage(WPARAM wParam, LPARAM lParam) {
  if (reinterpret_cast<HWND>(wParam) == m_hWnd || !IsOwnNotice(lParam)) return 1;
  const auto* notice = reinterpret_cast<const RadioGroupNotice*>(lParam);
  if (!notice->className || GetClassName() != notice->className) return 1;
  const bool check = notice->command && std::strcmp(notice->command, kCheckCommand) == 0;
  if (check && m_strRadioGroup != (notice->group ? notice->group : "")) return 1;
  m_nCheckState = 0;
  SetCheck(0);
  Invalidate(TRUE);
  return 1;
}

// ---- messages ----

void CStdRadioButtonCtrl::OnClicked() {
  m_nCheckState = 1;
  SendGroupNotice();
  WriteCheckValue();
  SetCheck(m_nCheckState);
  Invalidate(FALSE);
  EventCall("OnClick", nullptr, "");
}

LRESULT CStdRadioButtonCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_RADIO_CHECK) return OnControlMessage(wParam, lParam);
  return CButton::WindowProc(message, wParam, lParam);
}

BOOL CStdRadioButtonCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    OnClicked();
    if (result) *result = 0;
    return TRUE;
  }
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    const LRESULT brush =
        m_Look.CtlColor(reinterpret_cast<HDC>(wParam), m_ForeColor.GetColor(), m_BackColor.GetColor());
    if (result) *result = brush;
    return TRUE;
  }
  return CButton::OnChildNotify(message, wParam, lParam, result);
}

void CStdRadioButtonCtrl::OnPaint() {
  m_Look.Paint(*this, m_ZoomFont, m_ForeColor.GetColor(), m_BackColor.GetColor(), m_strText, m_nAlign);
}

BOOL CStdRadioButtonCtrl::OnEraseBkgnd(CDC*) { return TRUE; }
