#include "platform/winapp.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/commandlineinfo.h"
#include "platform/wnd.h"

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp(LPCSTR appName) {
  if (!g_app) g_app = this;
  m_appName = appName ? appName : "Orvex";
  m_pszAppName = m_appName.GetString();
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

int CWinApp::ExitInstance() { return CWinThread::ExitInstance(); }

int CWinApp::DoMessageBox(LPCSTR prompt, UINT type, UINT) {
  CWnd* main = m_pMainWnd;
  return ::MessageBox(main ? main->m_hWnd : nullptr, prompt, m_pszAppName, type);
}

// Flags begin with '-' only: here a leading '/' starts a path.
void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  for (int i = 1; i < m_argc; ++i) {
    const char* param = m_argv[i] ? m_argv[i] : "";
    bool flag = param[0] == '-';
    info.ParseParam(flag ? param + 1 : param, flag, i + 1 == m_argc);
  }
}

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() {
  CWinThread* thread = AfxGetThread();
  return thread ? thread->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetInstanceHandle() { return g_app ? g_app->m_hInstance : nullptr; }
LPCSTR AfxGetAppName() { return g_app ? g_app->m_pszAppName : "Orvex"; }

int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  app->m_argc = argc;
  app->m_argv = argv;
  if (!app->InitApplication() || !app->InitInstance()) return app->ExitInstance();
  return app->Run();
}

int AfxMessageBox(LPCSTR text, UINT type, UINT helpId) {
  if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(text, type, helpId);
  return ::MessageBox(nullptr, text, AfxGetAppName(), type);
}

// Class names are numbered, not made of the handles: other processes can read class names, and
// handles here are addresses.
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  using Key = std::tuple<UINT, HCURSOR, HBRUSH, HICON>;
  static std::mutex m;
  static auto* names = new std::map<Key, std::string>;
  std::lock_guard<std::mutex> lock(m);
  auto [it, inserted] = names->emplace(Key{classStyle, cursor, background, icon}, std::string());
  if (inserted) {
    it->second = "Orvex:" + std::to_string(names->size());
    WNDCLASS wc{};
    wc.style = classStyle;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = it->second.c_str();
    ::RegisterClass(&wc);
  }
  return it->second.c_str();
}

BOOL AfxRegisterClass(WNDCLASS* wc) {
  if (!wc) return FALSE;
  WNDCLASS existing;
  if (::GetClassInfo(wc->hInstance, wc->lpszClassName, &existing)) return TRUE;
  return ::RegisterClass(wc) != 0;
}
