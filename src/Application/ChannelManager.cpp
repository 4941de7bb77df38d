#include "ChannelManager.h"

#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "platform/error.h"
#include "platform/handle.h"
#include "platform/messagebox.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/window.h"

namespace {

const char kProgram[] = "Brevant.exe";
const char kDesigner[] = "Tarnwell.exe";
// How long the end of the application waits for a manager it started to show its window.
constexpr DWORD kStartingWaitMs = 5000;

// The manager this process started, until the application closes it.
HANDLE g_started = nullptr;

// The program is started directly with its arguments, never through a command line that a
// folder with blanks could split differently. Failures read as the program loader's codes.
UINT RunProgram(const CString& program) {
  CString arguments = "Brevant -main -run";
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  if (CreateProcess(program, arguments.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                    &process)) {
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

}  // namespace

CString CChannelManager::GetTitle() {
  const CString title = CMemoryImpl::GetValue("Application::Brevant");
  return title.IsEmpty() ? CString("Brevant") : title;
}

int CChannelManager::Start() {
  if (::FindWindow(nullptr, GetTitle())) return 1;
  const CString program = orvex::path::Join(CMemoryImpl::GetBinDir(), kProgram);
  const UINT result = RunProgram(program);
  if (result > 31) return 1;
  ORVEX_LOG(CLog::Error, "Can not start the channel manager %s (%u)", program.GetString(), result);
  if (const char* text = FailureText(result)) ::MessageBox(nullptr, text, nullptr, MB_OK | MB_ICONERROR);
  return 0;
}

namespace {

// A manager started moments before the end may not have made its window yet; it is waited for,
// so that it does not live on alone. One that never shows a window is ended.
HWND WaitForStarted(const CString& title) {
  HWND window = ::FindWindow(nullptr, title);
  for (DWORD waited = 0; !window && waited < kStartingWaitMs; waited += 20) {
    if (::WaitForSingleObject(g_started, 20) == WAIT_OBJECT_0) return nullptr;
    window = ::FindWindow(nullptr, title);
  }
  if (!window) ::TerminateProcess(g_started, 1);
  return window;
}

}  // namespace

void CChannelManager::Close() {
  const bool designer = !orvex::FindProgramFile(orvex::path::Join(CMemoryImpl::GetBinDir(), kDesigner)).IsEmpty();
  HWND window = ::FindWindow(nullptr, GetTitle());
  if (!window && g_started && !designer) window = WaitForStarted(GetTitle());
  if (g_started) {
    CloseHandle(g_started);
    g_started = nullptr;
  }
  if (!window || designer) return;
  ::SendMessage(window, WM_CLOSE, 0, 0);
}
