// CWinThread: a UI thread's message loop with idle processing and the PreTranslateMessage walk
// from the target window up through its parents.
#pragma once

#include "platform/cmdtarget.h"
#include "platform/win.h"

class CWnd;

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)

 public:
  CWinThread();

  CWnd* m_pMainWnd = nullptr;
  DWORD m_nThreadID = 0;
  MSG m_msgCur{};

  virtual BOOL InitInstance() { return FALSE; }
  // The message loop; returns ExitInstance's code when WM_QUIT arrives.
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* msg);
  // Idle work between messages: called with 0, 1, 2 ... while it answers TRUE and the queue is empty.
  virtual BOOL OnIdle(LONG count);
  virtual int ExitInstance();
  virtual BOOL PumpMessage();
  virtual BOOL IsIdleMessage(MSG* msg);
  virtual CWnd* GetMainWnd() { return m_pMainWnd; }

 private:
  POINT m_lastMousePos{-1, -1};
  UINT m_lastMouseMsg = 0;
};

// The thread object of the calling thread (the application object on the main thread).
CWinThread* AfxGetThread();
