// The application object's life, its entry points, and the operations that hand out its parts.
#include "ApplicationImpl.h"

#include <ctime>
#include <new>

#include "Application/Application.h"
#include "ApplicationType.h"
#include "ChannelManager.h"
#include "MemoryType.h"
#include "Quillon/Log.h"
#include "platform/path.h"
#include "platform/window.h"

// Static, so the tick is shared by the whole process and not tied to one application object.
int CApplicationImpl::s_nTick = 0;

namespace {

// The name is eight digits, year first, plus ".log", so the files of the log folder sort by day.
// Eight digits and the closing zero need 9 of the 16 bytes.
CString TodayLogPath() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[16] = "";
  std::strftime(date, sizeof date, "%Y%m%d", &local);
  return orvex::path::Join(CMemoryImpl::GetLogDir(), CString(date) + ".log");
}

}  // namespace

// The installation must be set before Init: the channel manager that Init may start gets that
// folder as its working folder.
CApplicationImpl::CApplicationImpl(const char* configFile) { CChannelManager::JoinInstallation(configFile); }

CApplicationImpl::~CApplicationImpl() = default;

void CApplicationImpl::Init(const char* configFile) {
  // The store is filled first because the ShowError value and the manager's title below are read
  // from it.
  m_xMemory.Init(configFile);
  // "No" in any letter case turns this off; an empty value or any other text leaves it on.
  const BOOL showError = CMemoryImpl::GetValue("Application", "ShowError").CompareNoCase("No") != 0;
  CLog::SetLogFile(TodayLogPath(), showError);
  ORVEX_LOG(CLog::Info, "Configuration : %s", configFile ? configFile : "");
  // Once the configuration is loaded: it names the manager's window, which the start looks for.
  CChannelManager::Start();
}

void CApplicationImpl::Release() {
  CChannelManager::Close();
  // The dialog is made just to receive "Clear". This has to come before m_dialogs.clear(), which
  // frees the libraries the dialogs' code lives in.
  if (IComDialog* download = CreateComDialog("Thessal.DlgFormDownload.1", 1, nullptr)) {
    download->SetValueString("Clear", "");
    DestroyComDialog("Thessal.DlgFormDownload.1", download, 1);
  }
  // Engines are destroyed through entry points of their libraries, so they must go before the loop
  // below frees those libraries.
  ReleaseScripts();
  m_dialogs.clear();
  for (auto& row : m_languages) row->library.Free();
  m_designForms.library.Free();
}

// SendMessage returns only after the window has handled the command, so texts behind wParam and
// lParam need to live no longer than this call. The window's own answer is dropped.
int CApplicationImpl::SendCommand(HWND window, WPARAM wParam, LPARAM lParam) {
  ::SendMessage(window, WM_USER + 1, wParam, lParam);
  return 0;
}

int CApplicationImpl::LoadDataManager() {
  const int menu = m_xHarnish.Load();
  if (!menu) ORVEX_LOG(CLog::Warning, "The menu of the data folder %s can not be read: no screen opens by its code",
                       CMemoryImpl::GetDataDir().c_str());
  return menu;
}

IMenuManager* CApplicationImpl::GetMenuManager() { return m_xHarnish.GetMenuManager(); }
IUserMenu* CApplicationImpl::GetUserMenu() { return m_xHarnish.GetUserMenu(); }
IToolBar* CApplicationImpl::GetToolBar() { return m_xHarnish.GetToolBar(); }
IFormLinks* CApplicationImpl::GetFormLinks() { return m_xHarnish.GetFormLinks(); }
IHotKeys* CApplicationImpl::GetHotKeys() { return m_xHarnish.GetHotKeys(); }
ICrypt* CApplicationImpl::GetCrypt(int kind) { return m_xCipher.GetCrypt(kind); }
CCompressImpl* CApplicationImpl::GetCompress() { return &m_xCompress; }
int CApplicationImpl::GetTick() { return s_nTick; }
void CApplicationImpl::SetTick(int tick) { s_nTick = tick; }

// No exception may cross the C interface, so a failure in the constructor or in Init reaches the
// caller as null.
extern "C" IApplication* CreateApplication(const char* configFile) {
  try {
    auto* application = new CApplicationImpl(configFile);
    application->Init(configFile);
    return application;
  } catch (...) {
    return nullptr;
  }
}

// Zero means either a null application or a menu that could not be read.
extern "C" int LoadDataManager(IApplication* application) {
  return application ? static_cast<CApplicationImpl*>(application)->LoadDataManager() : 0;
}

// Release runs while the members still exist, since closing the manager and destroying engines
// read the configuration and the language table. Null is ignored.
extern "C" void DestroyApplication(IApplication* application) {
  auto* impl = static_cast<CApplicationImpl*>(application);
  if (!impl) return;
  impl->Release();
  delete impl;
}
