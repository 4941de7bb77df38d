/*
 * Wraps the Windows trackbar as a form control with a range, a position and a background colour of
 * its own. Setters store their value and pass it to the window if there is one; Create passes on
 * whatever was set earlier. Movement of the thumb arrives as a scroll message in OnChildNotify,
 * which raises OnPosChanged for the script. The background brush is a member that must always
 * match m_BackColor, since both are used to answer the trackbar's colour request.
 */
#include "StdSliderCtrl.h"

#include "ControlSupport.h"
#include "MemDC.h"
#include "api/FormCtrl.h"
#include "platform/mfc.h"

namespace {
const char kClassId[] = "{790E7AD1-7A6C-4f88-B48C-BB6502EBFC41}";
const char kProgId[] = "Standard.SliderCtrl.1";
}  // namespace

CStdSliderCtrl::CStdSliderCtrl() {
  DefineClass(kClassId, kProgId);
  m_szDefault = CSize(150, 22);
  m_BackBrush.CreateSolidBrush(m_BackColor);
}

CStdSliderCtrl::~CStdSliderCtrl() {
  if (m_hWnd) DestroyWindow();
}

void CStdSliderCtrl::InitTypeLibrary() {
  CCtrlBase::InitTypeLibrary();
  using C = CStdSliderCtrl;
  AddProperty("MinPos", "Appearance", "i", EDITOR_TEXT, "", "", &C::getMinPos, &C::setMinPos, "Min Pos");
  AddProperty("MaxPos", "Appearance", "i", EDITOR_TEXT, "", "", &C::getMaxPos, &C::setMaxPos, "Max Pos");
  AddProperty("CurPos", "Appearance", "i", EDITOR_TEXT, "", "", &C::getCurPos, &C::setCurPos, "Cur Pos");
  AddEvent("OnPosChanged", "(self, nCurPos)", "Invoked when scrolled.");
}

int CStdSliderCtrl::getMinPos(std::u16string& out) { return ReturnInt(out, m_nMinPos); }
int CStdSliderCtrl::setMinPos(const std::u16string& text) {
  m_nMinPos = ToInt(text);
  if (m_hWnd) SetRange(m_nMinPos, m_nMaxPos, TRUE);
  return 1;
}

int CStdSliderCtrl::getMaxPos(std::u16string& out) { return ReturnInt(out, m_nMaxPos); }
int CStdSliderCtrl::setMaxPos(const std::u16string& text) {
  m_nMaxPos = ToInt(text);
  if (m_hWnd) SetRange(m_nMinPos, m_nMaxPos, TRUE);
  return 1;
}

int CStdSliderCtrl::getCurPos(std::u16string& out) { return ReturnInt(out, m_nCurPos); }
int CStdSliderCtrl::setCurPos(const std::u16string& text) {
  m_nCurPos = ToInt(text);
  if (m_hWnd) SetPos(m_nCurPos);
  return 1;
}

int CStdSliderCtrl::setBackColor(const std::u16string& text) {
  m_BackColor.FromPropertyString(CString(text));
  // The old brush is released first, since a CBrush object holds only one handle.
  m_BackBrush.DeleteObject();
  m_BackBrush.CreateSolidBrush(m_BackColor);
  ReDraw();
  return 1;
}

BOOL CStdSliderCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_hWnd) DestroyWindow();
  m_hCtrlWnd = nullptr;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | TBS_AUTOTICKS;
  if (!m_bEnable) style |= WS_DISABLED;
  // Design mode shows the slider even when it is set to be hidden.
  if (m_bShow || IsDesignMode()) style |= WS_VISIBLE;
  if (m_bTabStop) style |= WS_TABSTOP;
  if (!CreateControlWindow(*this, TRACKBAR_CLASS, "", style, m_rcRect, parent, id, kProgId)) return FALSE;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  m_hCtrlWnd = m_hWnd;
  // The range goes first, because the trackbar clamps a position to the range it has: 250 in a
  // range of 0 to 500 would otherwise end at the default maximum of 100. No redraw is asked for,
  // as SetPos follows at once.
  SetRange(m_nMinPos, m_nMaxPos, FALSE);
  SetPos(m_nCurPos);
  return TRUE;
}

BOOL CStdSliderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // A trackbar reports to its parent with scroll messages, horizontal or vertical by its
  // direction, and they come back here.
  if (message == WM_HSCROLL || message == WM_VSCROLL) {
    // The thumb's place goes to the script; CurPos keeps what the script last set.
    if (!IsLoading()) EventCall("OnPosChanged", nullptr, "i", GetPos());
    if (result) *result = 0;
    return TRUE;
  }
  if (message == WM_CTLCOLORSTATIC) {
    ::SetTextColor(reinterpret_cast<HDC>(wParam), m_ForeColor);
    ::SetBkColor(reinterpret_cast<HDC>(wParam), m_BackColor);
    *result = reinterpret_cast<LRESULT>(m_BackBrush.GetSafeHandle());
    // Windows uses the returned brush after this call and does not take ownership of it, so it has
    // to be a member and not a local.
    return TRUE;
  }
  return CSliderCtrl::OnChildNotify(message, wParam, lParam, result);
}

void CStdSliderCtrl::OnPaint() {
  // Needed even though the trackbar does the drawing: it marks the window as painted, without
  // which WM_PAINT would keep coming.
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  // Declared after paint and so destroyed before it, while the target context is still open.
  CMemDC mem(&paint, &client);
  // Goes to the trackbar's own procedure, not back to this handler. Given a device context in
  // wParam, it draws there and does not begin a paint of its own.
  DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(mem.GetSafeHdc()), 0);
}
