#include "Launcher.h"

#include "platform/commonctrl.h"
#include "platform/dynlib.h"
#include "platform/error.h"
#include "platform/installationwindow.h"
#include "platform/messagebox.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/session.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "platform/window.h"

namespace {

constexpr char kSemaphore[] = "LauncherSem";
constexpr char kBrowserClass[] = "Orvex.Glimmet.1";
constexpr char kDesignerClass[] = "Orvex.Tarnwell.1";
constexpr const char* kTitlesToClose[] = {"Brevant", "BrindlowFD", "BrindlowF"};
constexpr char kUpdater[] = "Tazzel.exe";
constexpr char kUpdaterParameters[] = " -main -run";
// A message the launcher takes off its queue without handling it.
constexpr UINT kIgnoredMessage = 874;
// A program asked to close that does not answer holds the launcher no longer than the wait itself.
constexpr UINT kCloseTimeoutMs = CLauncher::kPassLimit * CLauncher::kPassSleepMs;

// The programs of one user share the session folder whatever their installation and display;
// those of another installation, or shown on another display, are not in this one's way.
HWND FindOurs(const char* className, const char* title) {
  return orvex::FindWindowOfOurInstallation(className, title);
}

}  // namespace

CLauncher::CLauncher() : m_strFolder(orvex::GetProgramFolder()) {
  // The error boxes are drawn by the controls layer.
  InitCommonControls();
  // The launcher lies in its installation's folder: the channel manager it closes is that
  // installation's, never another's.
  orvex::session::SetInstallation(m_strFolder);
}

CLauncher::~CLauncher() {
  if (m_hSemaphore) CloseHandle(m_hSemaphore);
}

int CLauncher::Run() {
  if (!TakeSemaphore()) return -1;
  if (FindOurs(kBrowserClass, nullptr)) {
    ErrorBox("Program is already running, please close it and rerun");
    return -1;
  }
  CloseOtherPrograms();
  if (FindOurs(kDesignerClass, nullptr)) {
    ErrorBox("Designer program is already running, please close it and rerun");
    return -1;
  }
  if (!WaitUntilGone()) return -1;
  StartUpdater();
  return 0;
}

// Two launchers started at the same moment may both find no semaphore; the one whose create
// finds it made already is the second.
bool CLauncher::TakeSemaphore() {
  if (HANDLE other = ::OpenSemaphore(SEMAPHORE_MODIFY_STATE, FALSE, kSemaphore)) {
    CloseHandle(other);
    return false;
  }
  ::SetLastError(ERROR_SUCCESS);
  m_hSemaphore = ::CreateSemaphore(nullptr, 0, 1, kSemaphore);
  return m_hSemaphore && ::GetLastError() != ERROR_ALREADY_EXISTS;
}

void CLauncher::CloseOtherPrograms() {
  for (const char* title : kTitlesToClose) {
    if (HWND window = FindOurs(nullptr, title))
      ::SendMessageTimeout(window, WM_CLOSE, 0, 0, SMTO_NORMAL, kCloseTimeoutMs, nullptr);
  }
}

bool CLauncher::AnyWatchedWindow() {
  if (FindOurs(kBrowserClass, nullptr) || FindOurs(kDesignerClass, nullptr)) return true;
  for (const char* title : kTitlesToClose)
    if (FindOurs(nullptr, title)) return true;
  return false;
}

bool CLauncher::WaitUntilGone() {
  for (int passes = 0;;) {
    MSG msg;
    if (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != kIgnoredMessage) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
    if (!AnyWatchedWindow()) return true;
    if (++passes > kPassLimit) return false;
    ::Sleep(kPassSleepMs);
  }
}

void CLauncher::StartUpdater() {
  const CString program = orvex::path::Join(m_strFolder, kUpdater);
  SHELLEXECUTEINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_DDEWAIT;
  info.lpVerb = "open";
  info.lpFile = program;
  info.lpParameters = kUpdaterParameters;
  info.nShow = SW_SHOWNORMAL;
  if (!::ShellExecuteEx(&info)) ErrorBox("error");
}

void CLauncher::ErrorBox(const char* text) {
  ::MessageBox(::GetDesktopWindow(), text, "Error", MB_TOPMOST | MB_ICONERROR);
}
