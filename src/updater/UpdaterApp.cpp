#include "UpdaterApp.h"

#include <cstring>

#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "UpdaterDlg.h"
#include "platform/dialogtemplate.h"
#include "platform/dynlib.h"
#include "platform/path.h"
#include "platform/session.h"
#include "platform/usage.h"

namespace {

constexpr char kRefusal[] = "This program can not run directly. please use launcher program.";
constexpr char kConfigFile[] = "config.xml";

int ExitCodeOf(CUpdaterDlg::Outcome outcome) {
  switch (outcome) {
    case CUpdaterDlg::Outcome::kBrowserStarted:
    case CUpdaterDlg::Outcome::kProgramReplaced: return CUpdaterApp::kExitDone;
    case CUpdaterDlg::Outcome::kBrowserNotStarted: return CUpdaterApp::kExitNoBrowser;
    case CUpdaterDlg::Outcome::kNoServerWorked: return CUpdaterApp::kExitNoServer;
    case CUpdaterDlg::Outcome::kOpen:
    case CUpdaterDlg::Outcome::kCancelled: break;
  }
  return CUpdaterApp::kExitCancelled;
}

}  // namespace

CUpdaterApp::CUpdaterApp() : CWinApp("Tazzel") {}

BOOL CUpdaterApp::InitInstance() {
  if (m_argc != 3 || std::strcmp(m_argv[1], "-main") != 0) {
    AfxMessageBox(kRefusal, MB_OK);
    m_nExitCode = kExitRefused;
    return FALSE;
  }
  orvex::RequireInstallation(orvex::GetProgramFolder(), kConfigFile);
  LoadConfiguration();
  // The layouts travel with the installation's other resources in Bin, or beside the program.
  const CString app = orvex::GetProgramFolder();
  orvex::res::AddFolder(orvex::path::Join(app, "Bin/res/Tazzel"));
  orvex::res::AddModuleFolder("Tazzel");
  // The dialog is the program: its loop waits for messages, never for a test's answers.
  orvex::test::SetModalLoopHook([](CWnd*) {});

  CUpdaterDlg dialog;
  m_pMainWnd = &dialog;
  dialog.DoModal();
  m_pMainWnd = nullptr;
  m_nExitCode = ExitCodeOf(dialog.GetOutcome());
  ORVEX_LOG(CLog::Info, "The updater ends with %d", m_nExitCode);
  return FALSE;
}

// The installation's configuration (beside the program) names the log folder and the
// certificate authorities HTTPS servers may be vouched for by.
void CUpdaterApp::LoadConfiguration() {
  // That folder is the installation: a launcher of another one leaves this updater alone.
  orvex::session::SetInstallation(orvex::GetProgramFolder());
  static CMemoryImpl memory;
  memory.Init(orvex::path::Join(orvex::GetProgramFolder(), kConfigFile));
  CLog::SetLogDir(CMemoryImpl::GetLogDir());
  CLog::SetLogFile("", CMemoryImpl::GetValue("Application", "ShowError").CompareNoCase("No") != 0);
}
