/*
 * Wraps the Windows progress bar as a form control with a minimum, a maximum and a current
 * position. The setters always store the value and pass it on only if the window exists, so
 * properties can be set before Create, which hands over all three.
 */
#include "StdProgressCtrl.h"

#include "ControlSupport.h"
#include "api/FormCtrl.h"

namespace {
const char kClassId[] = "{62A7DDD3-4B47-4028-A63D-D2862FD274C6}";
const char kProgId[] = "Standard.ProgressCtrl.1";
}  // namespace

CStdProgressCtrl::CStdProgressCtrl() {
  DefineClass(kClassId, kProgId);
  m_szDefault = CSize(150, 22);
}

CStdProgressCtrl::~CStdProgressCtrl() {
  if (m_hWnd) DestroyWindow();
}

void CStdProgressCtrl::InitTypeLibrary() {
  CCtrlBase::InitTypeLibrary();
  using C = CStdProgressCtrl;
  AddProperty("MinPos", "Appearance", "i", EDITOR_TEXT, "", "", &C::getMinPos, &C::setMinPos, "Min Pos");
  AddProperty("MaxPos", "Appearance", "i", EDITOR_TEXT, "", "", &C::getMaxPos, &C::setMaxPos, "Max Pos");
  AddProperty("CurPos", "Appearance", "i", EDITOR_TEXT, "", "", &C::getCurPos, &C::setCurPos, "Cur Pos");
}

int CStdProgressCtrl::getMinPos(std::u16string& out) { return ReturnInt(out, m_nMinPos); }
int CStdProgressCtrl::setMinPos(const std::u16string& text) {
  m_nMinPos = ToInt(text);
  // The message sets both ends at once, so the stored maximum is sent along.
  if (m_hWnd) SetRange32(m_nMinPos, m_nMaxPos);
  return 1;
}

int CStdProgressCtrl::getMaxPos(std::u16string& out) { return ReturnInt(out, m_nMaxPos); }
int CStdProgressCtrl::setMaxPos(const std::u16string& text) {
  m_nMaxPos = ToInt(text);
  if (m_hWnd) SetRange32(m_nMinPos, m_nMaxPos);
  return 1;
}

int CStdProgressCtrl::getCurPos(std::u16string& out) { return ReturnInt(out, m_nCurPos); }
int CStdProgressCtrl::setCurPos(const std::u16string& text) {
  m_nCurPos = ToInt(text);
  if (m_hWnd) SetPos(m_nCurPos);
  return 1;
}

BOOL CStdProgressCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  // Create can be called again: the old window goes first, and m_hCtrlWnd stays null if the new
  // one fails.
  if (m_hWnd) DestroyWindow();
  m_hCtrlWnd = nullptr;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | PBS_SMOOTH;
  if (!m_bEnable) style |= WS_DISABLED;
  // A hidden control is still shown in design mode.
  if (m_bShow || IsDesignMode()) style |= WS_VISIBLE;
  if (m_bTabStop) style |= WS_TABSTOP;
  if (!CreateControlWindow(*this, PROGRESS_CLASS, "", style, m_rcRect, parent, id, kProgId)) return FALSE;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  m_hCtrlWnd = m_hWnd;
  // The range must come before the position, because the bar clamps a position to its current
  // range. With a range of 0 to 500 and a position of 300, the reverse order would stop at 100,
  // the end of the default range.
  SetRange32(m_nMinPos, m_nMaxPos);
  SetPos(m_nCurPos);
  return TRUE;
}
