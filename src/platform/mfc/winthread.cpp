#include "platform/winthread.h"

#include "platform/gdi.h"
#include "platform/wnd.h"
#include "platform/winapp.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {
thread_local CWinThread* t_thread = nullptr;
}

CWinThread::CWinThread() {
  if (!t_thread) t_thread = this;
}

CWinThread* AfxGetThread() { return t_thread ? t_thread : AfxGetApp(); }

int CWinThread::Run() {
  m_nThreadID = GetWindowThreadProcessId(nullptr, nullptr);
  bool idle = true;
  LONG idleCount = 0;
  for (;;) {
    while (idle && !::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = false;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        idle = true;
        idleCount = 0;
      }
    } while (::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinThread::PumpMessage() {
  if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) return FALSE;
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessage(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* msg) {
  if (!msg->hwnd) return FALSE;
  CWnd* main = GetMainWnd();
  HWND stop = main ? main->m_hWnd : nullptr;
  if (CWnd::WalkPreTranslateTree(stop, msg)) return TRUE;
  // A message for a window outside the main window (a modeless dialog) gets the main window's
  // translation as a last chance.
  if (main && main->m_hWnd && msg->hwnd != main->m_hWnd && !::IsChild(main->m_hWnd, msg->hwnd))
    return main->PreTranslateMessage(msg);
  return FALSE;
}

BOOL CWinThread::OnIdle(LONG count) {
  if (count <= 0) {
    if (m_pMainWnd && m_pMainWnd->m_hWnd && ::IsWindowVisible(m_pMainWnd->m_hWnd))
      ::SendMessage(m_pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    return TRUE;
  }
  CWnd::DeleteTempMap();
  CGdiObject::DeleteTempMap();
  CDC::DeleteTempMap();
  return FALSE;
}

int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

BOOL CWinThread::IsIdleMessage(MSG* msg) {
  // Mouse moves that do not move, paints and the caret's blink do not restart idle work.
  if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
    if (msg->message == m_lastMouseMsg && msg->pt.x == m_lastMousePos.x && msg->pt.y == m_lastMousePos.y) return FALSE;
    m_lastMousePos = msg->pt;
    m_lastMouseMsg = msg->message;
    return TRUE;
  }
  return msg->message != WM_PAINT && msg->message != WM_TIMER;
}
