/*
 * Shows an analog meter control as a bare child window that paints only its class background.
 * Create may be called again: it drops the old window, passes the rectangle through the form's
 * zoom and then makes the new window from it.
 */
#include "StdAnalogMeterCtrl.h"

#include "ControlSupport.h"
#include "api/FormCtrl.h"
#include "platform/mfc.h"

namespace {
const char kClassId[] = "{919EDC2B-0973-4f3c-B7F9-8A8BE8D56625}";
const char kProgId[] = "Standard.AnalogMeterCtrl.1";
}  // namespace

CStdAnalogMeterCtrl::CStdAnalogMeterCtrl() {
  DefineClass(kClassId, kProgId);
  RegisterControlClass(kProgId);
}

CStdAnalogMeterCtrl::~CStdAnalogMeterCtrl() {
  if (m_hWnd) DestroyWindow();
}

BOOL CStdAnalogMeterCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_hWnd) DestroyWindow();
  // Cleared before the attempt and set only at the end, so a failed Create leaves no handle to the
  // destroyed window.
  m_hCtrlWnd = nullptr;
  if (form) form->AdjustZoom(m_rcRect);
  if (!CreateControlWindow(*this, kProgId, "ACStatus", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, m_rcRect, parent, id,
                           kProgId))
    return FALSE;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  m_hCtrlWnd = m_hWnd;
  return TRUE;
}

// The window is validated and nothing is drawn: the erase left to the default handling shows the
// class background.
void CStdAnalogMeterCtrl::OnPaint() { CPaintDC paint(this); }
