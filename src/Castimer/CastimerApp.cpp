/*
 * Start-up is one chain in InitInstance: arguments are checked, the working folder is required to
 * be an installation, then the window class, the document template and the main frame follow. A
 * refused command line, a failed class registration or a failed frame load ends it with FALSE, and
 * nothing after that step runs. Once running, the object offers messages to the main frame before
 * the framework sees them and answers the About command itself. The process-wide application
 * pointer lives in a helper that hands out a reference, so callers both read and set it there.
 */
#include "CastimerApp.h"

#include "Application/Application.h"
#include "CastimerDoc.h"
#include "CastimerView.h"
#include "ChildFrm.h"
#include "MainFrm.h"
#include "StartArgs.h"
#include "platform/commandlineinfo.h"
#include "platform/dialog.h"
#include "platform/dialogtemplate.h"
#include "platform/doctemplate.h"
#include "platform/menu.h"
#include "platform/usage.h"
#include "platform/window.h"

namespace castimer {

const char kRefusal[] = "This program can not run directly. please use launcher program.";
const char kWindowClass[] = "Orvex.Glimmet.1";

IApplication*& TheApplication() {
  static IApplication* application = nullptr;
  return application;
}

// The pointer stays set while DestroyApplication runs, so code called from there can still reach
// the object. Nulling it afterwards makes a second call do nothing.
void ReleaseApplication() {
  IApplication*& application = TheApplication();
  if (application) DestroyApplication(application);
  application = nullptr;
}

BOOL RegisterMainWindowClass(LPCSTR name) {
  WNDCLASS wc{};
  // Registering a name twice in one module fails, so a class that already exists counts as
  // success.
  if (::GetClassInfo(AfxGetInstanceHandle(), name, &wc)) return TRUE;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(128));
  wc.lpszClassName = name;
  return AfxRegisterClass(&wc);
}

}  // namespace castimer

namespace {

constexpr UINT kResource = 128;
constexpr UINT kAboutDialog = 100;

}  // namespace

CCastimerApp::CCastimerApp() : CWinApp("Castimer"), m_strWindowClass(castimer::kWindowClass) {}

CCastimerApp* GetCastimerApp() { return static_cast<CCastimerApp*>(AfxGetApp()); }

BOOL CCastimerApp::InitInstance() {
  const castimer::StartArgs args = castimer::ReadStartArgs(m_argc, m_argv);
  if (!args.accepted) {
    AfxMessageBox(castimer::kRefusal);
    return FALSE;
  }
  // The installation is the working folder; outside one, the log and the user data would go
  // beside the program.
  orvex::RequireInstallation(".");
  castimer::StoreStartArgs(args);
  if (!castimer::RegisterMainWindowClass(m_strWindowClass)) return FALSE;
  orvex::res::AddModuleFolder("Castimer");

  m_pDocTemplate = new CMultiDocTemplate(kResource, RUNTIME_CLASS(CCastimerDoc), RUNTIME_CLASS(CChildFrame),
                                         RUNTIME_CLASS(CCastimerView));
  m_pDocTemplate->SetDocStrings("\nScreen\n");
  AddDocTemplate(m_pDocTemplate);

  auto* frame = new CMainFrame;
  // A frame whose creation failed (the login among it) has deleted itself.
  if (!frame->LoadFrame(kResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) return FALSE;
  // Set only after the load succeeded, since a failed frame no longer exists.
  m_pMainWnd = frame;

  // Both arguments are flags the parser does not know: the new-document command, which the
  // document refuses, so no empty screen opens.
  CCommandLineInfo info;
  ParseCommandLine(info);
  ProcessShellCommand(info);
  frame->ShowWindow(m_nCmdShow);
  frame->UpdateWindow();
  return TRUE;
}

BOOL CCastimerApp::PreTranslateMessage(MSG* msg) {
  // The cast gives null before the frame is set, and the handle test skips a frame whose window is
  // gone.
  auto* main = dynamic_cast<CMainFrame*>(m_pMainWnd);
  if (main && main->m_hWnd && main->SpendsKey(msg)) return TRUE;
  return CWinApp::PreTranslateMessage(msg);
}

BOOL CCastimerApp::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  if (id == ID_APP_ABOUT && code == CN_COMMAND) {
    // With extra set the command is reported as handled, but no dialog opens.
    if (!extra) {
      CDialog about(kAboutDialog, m_pMainWnd);
      about.DoModal();
    }
    return TRUE;
  }
  return CWinApp::OnCmdMsg(id, code, extra, handlerInfo);
}
