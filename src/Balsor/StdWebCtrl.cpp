#include "StdWebCtrl.h"

#include <cstdlib>
#include <filesystem>

#include "ControlSupport.h"
#include "MemDC.h"
#include "Quillon/Log.h"
#include "api/FormCtrl.h"
#include "platform/mfc.h"
#include "platform/process.h"

namespace {
const char kClassId[] = "{6BC52109-E7A9-4dc4-BBAA-5623AD73D8FF}";
const char kProgId[] = "Standard.WebControl.1";
const char kHint[] = "Opens in the web browser:";

// The desktop's opener of web addresses, found on the program search path.
CString DesktopOpener() {
  const char* path = std::getenv("PATH");
  CString folders(path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
  for (int start = 0; start <= folders.GetLength();) {
    int end = folders.Find(':', start);
    if (end < 0) end = folders.GetLength();
    const std::filesystem::path folder(folders.Mid(start, end - start).GetString());
    const std::filesystem::path candidate = folder / "xdg-open";
    std::error_code ec;
    if (end > start && std::filesystem::is_regular_file(candidate, ec)) return candidate.string().c_str();
    start = end + 1;
  }
  return CString();
}

// The address as the one argument of the opener: started directly, never through a shell.
BOOL OpenWithDesktop(const CString& url) {
  const CString program = DesktopOpener();
  if (program.IsEmpty()) {
    ORVEX_LOG(CLog::Warning, "No program to open web pages with (xdg-open) was found");
    return FALSE;
  }
  CString line = "xdg-open \"" + url + "\"";
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcess(program, line.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    ORVEX_LOG(CLog::Warning, "Cannot start %s", program.c_str());
    return FALSE;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return TRUE;
}

CStdWebCtrl::Opener& TheOpener() {
  static CStdWebCtrl::Opener opener = OpenWithDesktop;
  return opener;
}
}  // namespace

void CStdWebCtrl::SetOpener(Opener opener) { TheOpener() = opener ? std::move(opener) : Opener(OpenWithDesktop); }

BOOL CStdWebCtrl::IsWebAddress(const CString& url) {
  CString lower = url;
  lower.MakeLower();
  const int scheme = lower.Find("://");
  if (lower.Left(scheme) != "http" && lower.Left(scheme) != "https") return FALSE;
  if (url.GetLength() <= scheme + 3) return FALSE;
  for (int i = 0; i < url.GetLength(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(url[i]);
    if (ch <= 0x20 || ch == 0x7F || ch == '"' || ch == '\\') return FALSE;
  }
  return TRUE;
}

CStdWebCtrl::CStdWebCtrl() {
  DefineClass(kClassId, kProgId);
  RegisterControlClass(kProgId);
  m_szDefault = CSize(200, 200);
}

CStdWebCtrl::~CStdWebCtrl() {
  if (m_hWnd) DestroyWindow();
}

void CStdWebCtrl::InitTypeLibrary() {
  CCtrlBase::InitTypeLibrary();
  using C = CStdWebCtrl;
  AddProperty("URL", "Appearance", "s", EDITOR_TEXT, "", "", &C::getURL, &C::setURL, "Text");
  AddMethod("GoBack", "()", "", &C::fnGoBack, "Call this function to go back");
  AddMethod("GoFoward", "()", "", &C::fnGoFoward, "Call this function to go foward");
  AddMethod("Reload", "()", "", &C::fnReload, "Call this function to reload");
  AddMethod("Stop", "()", "", &C::fnStop, "Call this function to stop navigation");
  AddEvent("OnNavComplete", "(self)", "Invoked when navigation is completed");
}

int CStdWebCtrl::getURL(std::u16string& out) { return ReturnStr(out, m_strURL); }

int CStdWebCtrl::setURL(const std::u16string& text) {
  m_strURL = CString(text);
  if (m_pScript && m_hWnd) {
    if (IsRunTime()) Navigate(m_strURL);
    else ShowUrl();
  }
  return 1;
}

void CStdWebCtrl::Navigate(const CString& url) {
  // A new address drops the ones ahead of the current place, as a browser's history does.
  if (m_nAt + 1 < static_cast<int>(m_history.size())) m_history.resize(static_cast<std::size_t>(m_nAt + 1));
  m_history.push_back(url);
  m_nAt = static_cast<int>(m_history.size()) - 1;
  ShowUrl();
}

void CStdWebCtrl::ShowUrl() {
  if (!m_hWnd) return;
  SetWindowText(m_strURL);
  Invalidate(FALSE);
}

int CStdWebCtrl::fnGoBack(void*, const char*, void*&) {
  if (m_nAt > 0) {
    m_strURL = m_history[static_cast<std::size_t>(--m_nAt)];
    ShowUrl();
  }
  return 1;
}

int CStdWebCtrl::fnGoFoward(void*, const char*, void*&) {
  if (m_nAt + 1 < static_cast<int>(m_history.size())) {
    m_strURL = m_history[static_cast<std::size_t>(++m_nAt)];
    ShowUrl();
  }
  return 1;
}

int CStdWebCtrl::fnReload(void*, const char*, void*&) { return 1; }
int CStdWebCtrl::fnStop(void*, const char*, void*&) { return 1; }

BOOL CStdWebCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_hWnd) DestroyWindow();
  m_hCtrlWnd = nullptr;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  if (!m_bEnable) style |= WS_DISABLED;
  if (m_bTabStop) style |= WS_TABSTOP;
  if (!CreateControlWindow(*this, kProgId, m_strURL, style, m_rcRect, parent, id, "")) return FALSE;
  m_hCtrlWnd = m_hWnd;
  if (IsRunTime()) Navigate(m_strURL);
  return TRUE;
}

BOOL CStdWebCtrl::OpenInBrowser() {
  if (!IsWebAddress(m_strURL)) {
    ORVEX_LOG(CLog::Warning, "%s is not a web address to open in the browser", m_strURL.c_str());
    return FALSE;
  }
  return TheOpener()(m_strURL);
}

void CStdWebCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  CFont* old = dc.SelectObject(m_ZoomFont.GetFont());
  const BOOL openable = IsRunTime() && IsWebAddress(m_strURL);
  DrawPlaceholder(&dc, client, IsDesignMode() ? "" : (openable ? kHint : "Web page"), m_strURL,
                  ::GetSysColor(COLOR_WINDOW), openable ? RGB(0, 0, 204) : ::GetSysColor(COLOR_WINDOWTEXT),
                  &m_rcLink);
  if (openable) {
    CPen underline(PS_SOLID, 1, RGB(0, 0, 204));
    CPen* oldPen = dc.SelectObject(&underline);
    dc.MoveTo(m_rcLink.left, m_rcLink.bottom - 1);
    dc.LineTo(m_rcLink.right, m_rcLink.bottom - 1);
    dc.SelectObject(oldPen);
  }
  if (old) dc.SelectObject(old);
}

void CStdWebCtrl::OnLButtonUp(UINT flags, CPoint pt) {
  if (IsRunTime() && m_rcLink.PtInRect(pt)) OpenInBrowser();
  CWnd::OnLButtonUp(flags, pt);
}

void CStdWebCtrl::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  if (ch == VK_RETURN && IsRunTime()) {
    OpenInBrowser();
    return;
  }
  CWnd::OnKeyDown(ch, repeat, flags);
}
