/*
 * Runs the script's OnTimer event at an interval given in seconds, using a static window that is
 * visible only in design mode. Create, setInterval and setEnable decide whether the timer should
 * run; StartTimer and StopTimer do the switching and keep m_nTimerId nonzero while it does.
 */
#include "StdTimerCtrl.h"

#include <algorithm>

#include "IScript.h"
#include "Quillon/Log.h"
#include "ScriptBudget.h"
#include "api/FormCtrl.h"
#include "platform/win.h"

namespace {
const char kClassId[] = "{6B2F0C41-7A3E-4E55-9D1C-2F8A4B7C9E10}";
const char kProgId[] = "Standard.TimerCtrl.1";
}  // namespace

CStdTimerCtrl::CStdTimerCtrl() {
  DefineClass(kClassId, kProgId);
  // Off by default: Create starts no timer until Enable has been set.
  m_bEnable = 0;
}

CStdTimerCtrl::~CStdTimerCtrl() {
  // Destroyed here, while the whole object still answers its messages.
  if (m_hWnd) DestroyWindow();
}

void CStdTimerCtrl::InitTypeLibrary() {
  CCtrlBase::InitTypeLibrary();
  AddProperty("Interval", "Appearance", "s", EDITOR_TEXT, "", "", &CStdTimerCtrl::getInterval,
              &CStdTimerCtrl::setInterval, "Timer Interval");
  AddEvent("OnTimer", "(self)", "tiemr event");
}

int CStdTimerCtrl::getInterval(std::u16string& out) { return ReturnInt(out, m_nInterval); }

int CStdTimerCtrl::setInterval(const std::u16string& text) {
  if (m_nInterval > 0 && m_hWnd) StopTimer();
  m_nInterval = ToInt(text);
  if (!m_hWnd) return 1;
  // A script that sets an interval wants the timer running, whatever Enable says.
  if (m_nInterval > 0) StartTimer();
  else StopTimer();
  return 1;
}

int CStdTimerCtrl::setEnable(const std::u16string& text) {
  // Stopped first in every case, so setting Enable again while the timer runs begins a full new
  // period.
  StopTimer();
  m_bEnable = ToBool(text);
  if (m_nInterval > 0 && m_bEnable && IsRunTime() && m_hWnd) StartTimer();
  return 1;
}

BOOL CStdTimerCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_hWnd) DestroyWindow();
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER;
  if (IsDesignMode()) style |= WS_VISIBLE;
  if (form) form->AdjustZoom(m_rcRect);
  if (!CreateEx(0, "STATIC", "Timer", style, m_rcRect.left(), m_rcRect.top(), m_rcRect.Width(), m_rcRect.Height(),
                parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    ORVEX_LOG(CLog::Error, "Cannot Create CStdTimerCtrl");
    return FALSE;
  }
  if (m_nInterval > 0 && m_bEnable && IsRunTime()) StartTimer();
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  m_hCtrlWnd = m_hWnd;
  return TRUE;
}

void CStdTimerCtrl::OnTimer(UINT_PTR id) {
  CStatic::OnTimer(id);
  // Ticks that arrive while the form loads are dropped: its controls are not all there yet.
  if (IsLoading()) return;
  const CScriptBudget::CPass pass(CScriptBudget::Update);
  EventCall("OnTimer", nullptr, "");
}

void CStdTimerCtrl::OnDestroy() {
  // Stopped here because the timer belongs to the window, which still exists at this point.
  if (m_nInterval > 0) StopTimer();
  CStatic::OnDestroy();
}

void CStdTimerCtrl::StartTimer() {
  if (!m_hWnd || m_nInterval <= 0) return;
  // Seconds become milliseconds: 5 gives 5000. The product is formed in 64 bits because 3000000
  // seconds would overflow an int; it is then capped at 2147483647.
  const long long period = std::min<long long>(static_cast<long long>(m_nInterval) * 1000, 0x7FFFFFFF);
  m_nTimerId = SetTimer(kTimerId, static_cast<UINT>(period));
}

void CStdTimerCtrl::StopTimer() {
  // m_nTimerId is 0 when no timer was started or SetTimer failed, so stopping twice does no harm.
  if (!m_nTimerId) return;
  if (m_hWnd) KillTimer(kTimerId);
  m_nTimerId = 0;
}
