#include "ChannelManager.h"

#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "api/Channel.h"
#include "platform/error.h"
#include "platform/handle.h"
#include "platform/messagebox.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/session.h"
#include "platform/window.h"

namespace {

const char kProgram[] = "Brevant.exe";
const char kDesigner[] = "Tarnwell.exe";
// How long the application waits for a manager it started to show its window.
constexpr DWORD kStartingWaitMs = 10000;
constexpr DWORD kLookMs = 20;
// How long the end of the application waits for the manager it closes to end.
constexpr DWORD kEndingWaitMs = 10000;
// How long a manager is given to say who else uses it.
constexpr UINT kAskUsersMs = 5000;

// The manager this process started, until the application closes it.
HANDLE g_started = nullptr;

// The program is started directly with its arguments, never through a command line that a
// folder with blanks could split differently. Failures read as the program loader's codes.
UINT RunProgram(const CString& program) {
  // The manager reads the same configuration as we do, also when it is not config.xml.
  CString arguments = "Brevant -main -run";
  const CString config = CMemoryImpl::GetConfigFile();
  if (!config.IsEmpty()) arguments += " " + orvex::QuoteArgument("-config=" + config);
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  // The manager loads the configuration of its working folder and serves that installation.
  const CString installation = orvex::session::Installation();
  if (CreateProcess(program, arguments.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr,
                    installation.IsEmpty() ? nullptr : installation.GetString(), &startup, &process)) {
    CloseHandle(process.hThread);
    if (g_started) CloseHandle(g_started);
    g_started = process.hProcess;
    return 33;
  }
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND: return ERROR_FILE_NOT_FOUND;
    case ERROR_PATH_NOT_FOUND: return ERROR_PATH_NOT_FOUND;
    case ERROR_NOT_ENOUGH_MEMORY: return 0;
    default: return ERROR_BAD_FORMAT;
  }
}

const char* FailureText(UINT result) {
  struct Row {
    UINT result;
    const char* text;
  };
  static const Row rows[] = {
      {0, "The system is out of memory or resources. "},
      {ERROR_FILE_NOT_FOUND, "The specified file was not found."},
      {ERROR_PATH_NOT_FOUND, "The specified path was not found."},
      {ERROR_BAD_FORMAT, " The .EXE file is invalid (non-Win32 .EXE or error in .EXE image)."},
  };
  for (const Row& row : rows)
    if (row.result == result) return row.text;
  return nullptr;
}

// Looks every few milliseconds until the window is there; false when the program ended first or
// the time ran out.
bool WaitForWindow(HANDLE process, const CString& title, DWORD ms, HWND* window) {
  *window = ::FindWindow(nullptr, title);
  for (DWORD waited = 0; !*window && waited < ms; waited += kLookMs) {
    if (::WaitForSingleObject(process, kLookMs) == WAIT_OBJECT_0) return false;
    *window = ::FindWindow(nullptr, title);
  }
  return *window != nullptr;
}

}  // namespace

CString CChannelManager::GetTitle() {
  const CString title = CMemoryImpl::GetValue("Application::Brevant");
  return title.IsEmpty() ? CString("Brevant") : title;
}

void CChannelManager::JoinInstallation(const char* configFile) {
  const CString file = CMemoryImpl::LocateConfigFile(configFile);
  if (file.IsEmpty()) return;
  orvex::session::SetInstallation(orvex::path::Folder(file));
}

int CChannelManager::Start() {
  if (::FindWindow(nullptr, GetTitle())) return 1;
  const CString program = orvex::path::Join(CMemoryImpl::GetBinDir(), kProgram);
  const UINT result = RunProgram(program);
  if (result > 31) {
    HWND window = nullptr;
    if (!WaitForWindow(g_started, GetTitle(), kStartingWaitMs, &window))
      ORVEX_LOG(CLog::Warning, "The channel manager %s did not show its window \"%s\"", program.GetString(),
                GetTitle().GetString());
    return 1;
  }
  ORVEX_LOG(CLog::Error, "Can not start the channel manager %s (%u)", program.GetString(), result);
  if (const char* text = FailureText(result)) ::MessageBox(nullptr, text, nullptr, MB_OK | MB_ICONERROR);
  return 0;
}

namespace {

// Other programs that use the manager, as it counts them; 0 when it cannot say.
DWORD_PTR OtherUsers(HWND window) {
  DWORD_PTR users = 0;
  if (!::SendMessageTimeout(window, WM_CHANNEL_MANAGER_USERS, 0, 0, SMTO_NORMAL, kAskUsersMs, &users)) return 0;
  return users;
}

}  // namespace

void CChannelManager::Close() {
  // A manager this process did not start belongs to the program that did.
  if (!g_started) return;
  const HANDLE started = g_started;
  g_started = nullptr;
  const CString title = GetTitle();
  const bool designer = !orvex::FindProgramFile(orvex::path::Join(CMemoryImpl::GetBinDir(), kDesigner)).IsEmpty();
  HWND window = ::FindWindow(nullptr, title);
  // A manager started moments before the end may not have made its window yet; it is waited for,
  // so that it does not live on alone. One that never shows a window is ended.
  if (!window && !designer && !WaitForWindow(started, title, kStartingWaitMs, &window)) ::TerminateProcess(started, 1);
  DWORD owner = 0;
  if (window) ::GetWindowThreadProcessId(window, &owner);
  if (window && !designer && owner == ::GetProcessId(started)) {
    if (const DWORD_PTR users = OtherUsers(window)) {
      ORVEX_LOG(CLog::Info, "The channel manager is left running: %lu other programs use it",
                static_cast<unsigned long>(users));
    } else {
      ::SendMessage(window, WM_CLOSE, 0, 0);
      // Gone before the application is: a program started right after finds no manager that is
      // still closing, and starts its own.
      if (::WaitForSingleObject(started, kEndingWaitMs) != WAIT_OBJECT_0)
        ORVEX_LOG(CLog::Warning, "The channel manager did not end after WM_CLOSE");
    }
  }
  CloseHandle(started);
}
