// CWinApp: the one application object of a program. Its constructor makes it AfxGetApp();
// AfxWinMain runs InitInstance and then the message loop. Also the application-wide helpers:
// the main window, message boxes and registered window classes.
#pragma once

#include "platform/cstring.h"
#include "platform/winthread.h"

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)

 public:
  explicit CWinApp(LPCSTR appName = nullptr);
  ~CWinApp() override;

  LPCSTR m_pszAppName = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPCSTR m_lpCmdLine = "";
  int m_nCmdShow = SW_SHOWNORMAL;
  int m_argc = 0;
  char** m_argv = nullptr;

  virtual BOOL InitApplication() { return TRUE; }
  int ExitInstance() override;
  virtual int DoMessageBox(LPCSTR prompt, UINT type, UINT helpId);

 private:
  CString m_appName;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
LPCSTR AfxGetAppName();
// Runs the application object: InitApplication, InitInstance, then Run (or ExitInstance when
// InitInstance fails). Returns the exit code.
int AfxWinMain(int argc, char** argv);

int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
// A class name registered with DefWindowProc and these attributes; the same attributes give
// the same name. The string lives as long as the process.
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                           HICON icon = nullptr);
BOOL AfxRegisterClass(WNDCLASS* wc);
