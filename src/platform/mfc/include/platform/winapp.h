// CWinApp: the one application object of a program. Its constructor makes it AfxGetApp();
// AfxWinMain runs InitInstance and then the message loop. Also the application-wide helpers:
// the main window, message boxes and registered window classes.
#pragma once

#include <memory>

#include "platform/cstring.h"
#include "platform/winthread.h"

class CCommandLineInfo;
class CDocManager;
class CDocTemplate;
class CDocument;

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

  // The arguments after the program name, each to info.ParseParam.
  void ParseCommandLine(CCommandLineInfo& info);

  // Documents. Defined with the document classes (platform_frame), so only programs that link
  // them call these. The templates added here belong to the application from then on.
  void AddDocTemplate(CDocTemplate* tmpl);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  CDocument* OpenDocumentFile(LPCSTR path);
  void OnFileNew();
  BOOL SaveAllModified();
  void CloseAllDocuments(BOOL endSession);
  // FileNew makes a new document, FileOpen opens m_strFileName; FALSE when that failed.
  BOOL ProcessShellCommand(CCommandLineInfo& info);

  CDocManager* m_pDocManager = nullptr;
  std::unique_ptr<CObject> m_docManagerOwner;  // the same object as m_pDocManager, owned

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
