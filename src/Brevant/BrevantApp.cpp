#include "BrevantApp.h"

#include <unistd.h>

#include <cstring>

#include "BrevantDlg.h"
#include "DebugLog.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "platform/path.h"
#include "platform/session.h"
#include "platform/usage.h"

using brevant::DebugLog;

namespace {

constexpr const char kConfigFile[] = "config.xml";
constexpr const char kConfigOption[] = "-config=";
constexpr const char kRefusal[] = "This program can not run directly. please use launcher program.";

}  // namespace

CBrevantApp::CBrevantApp() : CWinApp("Brevant") {}

BOOL CBrevantApp::InitInstance() {
  brevant::InstallCrashFilter();
  const char* arg1 = m_argc > 1 ? m_argv[1] : "";
  const char* arg2 = m_argc > 2 ? m_argv[2] : "";
  DebugLog("InitInstance start argc=%d arg1=%s arg2=%s", m_argc, arg1, arg2);
  // A third argument "-config=FILE" names the configuration of the program that started us,
  // when it is not config.xml of our working folder (a host program's --config).
  const char* config = m_argc == 4 && std::strncmp(m_argv[3], kConfigOption, std::strlen(kConfigOption)) == 0
                           ? m_argv[3] + std::strlen(kConfigOption)
                           : nullptr;
  if (m_argc != 3 && !(config && *config)) {
    DebugLog("InitInstance invalid argc=%d", m_argc);
    AfxMessageBox(kRefusal);
    return FALSE;
  }
  if (std::strcmp(arg1, "-main") != 0) {
    DebugLog("InitInstance invalid arg1=%s", arg1);
    AfxMessageBox(kRefusal);
    return FALSE;
  }
  if (config) {
    const CString folder = orvex::path::Folder(config);
    orvex::RequireInstallation(folder.IsEmpty() ? "." : folder.GetString(), orvex::path::FileName(config));
  } else {
    orvex::RequireInstallation(".", kConfigFile);
  }
  LoadConfiguration(config ? config : kConfigFile);
  orvex::res::AddModuleFolder("Brevant");
  // The dialog is the program's main window: its loop waits for messages, never for a person,
  // also on a display that nobody watches.
  orvex::test::SetModalLoopHook([](CWnd*) {});

  BrevantDlg dialog;
  m_pMainWnd = &dialog;
  DebugLog("DoModal enter");
  const INT_PTR response = dialog.DoModal();
  DebugLog("DoModal exit response=%d", static_cast<int>(response));
  m_pMainWnd = nullptr;
  DebugLog("InitInstance return FALSE");
  return FALSE;
}

// The same configuration file as the application that started us (its working folder is ours),
// and the same daily log. That folder is the installation whose programs this manager serves.
void CBrevantApp::LoadConfiguration(const char* configFile) {
  char folder[4096];
  if (getcwd(folder, sizeof folder)) orvex::session::SetInstallation(folder);
  static CMemoryImpl memory;
  if (!memory.Init(configFile)) DebugLog("InitInstance %s could not be loaded", configFile);
  CLog::SetLogDir(CMemoryImpl::GetLogDir());
  CLog::SetLogFile("", CMemoryImpl::GetValue("Application", "ShowError").CompareNoCase("No") != 0);
}
