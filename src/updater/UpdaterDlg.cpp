/*
 * Runs the update engine from the window's message handlers. OnInitDialog fills the combo and its
 * parallel vectors and posts a click on the upgrade button; OnUpgrade then has RunSelected hand
 * one entry at a time to the engine, moving down the list while runs fail. The engine reports
 * through IUpdateOwner, and StepProgress pumps messages, so other handlers can run while OnUpgrade
 * is still on the stack. m_bRunning and m_cancel keep such nested calls in order, and m_outcome
 * holds the result.
 */
#include "UpdaterDlg.h"

#include <algorithm>
#include <cstring>

#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "ThessalDialog/DialogTexts.h"
#include "ThessalDialog/UpdateFiles.h"
#include "XmlDomDocument.h"
#include "platform/crossprocess.h"
#include "platform/ddx.h"
#include "platform/hostaddress.h"
#include "platform/icon.h"
#include "platform/menu.h"
#include "platform/messagebox.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/thread.h"
#include "platform/windowdc.h"

namespace {

// The low four bits must be zero, because OnSysCommand masks them off before comparing: 0x12 &
// 0xFFF0 gives 0x10.
constexpr UINT kAboutCommand = 0x10;
constexpr UINT kAboutDialog = 100;
constexpr UINT kProgramIcon = 128;
constexpr char kAboutItem[] = "&About BrindlowF...";
constexpr char kServerSeparator[] = " : ";
constexpr char kBrowser[] = "Castimer.exe";
constexpr char kRemoteProgram[] = "QuelbyRemote.exe";
constexpr char kCannotRun[] = "The specified file can not run.";
constexpr int kMaxProgress = 65535;
#ifndef WM_QUERYDRAGICON
constexpr UINT WM_QUERYDRAGICON = 0x0037;
#endif

CString BinFile(const CString& appFolder, const char* name) {
  return orvex::path::Join(orvex::path::Join(appFolder, "Bin"), name);
}

// The about box, in the installation's language.
class CUpdaterAboutDlg : public CDialog {
 public:
  explicit CUpdaterAboutDlg(CWnd* parent) : CDialog(kAboutDialog, parent) {}

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    orvex::LoadDialogTexts(m_hWnd, "CUpdaterAboutDlg");
    return TRUE;
  }
};

}  // namespace

CUpdaterDlg::CUpdaterDlg(const CString& appFolder, CWnd* parent)
    : CDialog(IDD, parent), m_engine(appFolder) {
  m_hIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(kProgramIcon));
}

CUpdaterDlg::~CUpdaterDlg() {
  if (m_hWnd) DestroyWindow();
}

BOOL CUpdaterDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  orvex::LoadDialogTexts(m_hWnd, "CUpdaterDlg");
  if (CMenu* system = GetSystemMenu(FALSE)) {
    system->AppendMenu(MF_SEPARATOR);
    system->AppendMenu(MF_STRING, kAboutCommand, CMemoryImpl::I18N(kAboutItem));
  }
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  m_server.SubclassDlgItem(IDC_SERVER, this);
  m_log.SubclassDlgItem(IDC_LOG, this);
  m_progress.SubclassDlgItem(IDC_PROGRESS, this);
  m_cancel = false;
  LoadServerList();
  // The first run starts as soon as the window shows.
  const HWND upgrade = ::GetDlgItem(m_hWnd, IDC_UPGRADE);
  // Posted rather than sent, so OnInitDialog returns before the run begins; it reaches OnCommand
  // like a real click.
  PostMessage(WM_COMMAND, MAKEWPARAM(IDC_UPGRADE, BN_CLICKED), reinterpret_cast<LPARAM>(upgrade));
  return TRUE;
}

void CUpdaterDlg::DoDataExchange(CDataExchange* dx) { DDX_CBString(dx, IDC_SERVER, m_strServer); }

void CUpdaterDlg::LoadServerList() {
  const CString app = GetAppFolder();
  const CString paths[] = {app + "/Data/AutoUpdate.xml", app + "/AutoUpdate.xml"};
  CXmlDomDocument document;
  bool loaded = false;
  // The first file that loads wins, so the list under Data hides the one in the installation
  // folder itself.
  for (const CString& path : paths)
    if ((loaded = document.Load(path))) break;
  if (!loaded) {
    ORVEX_LOG(CLog::Error, "No server list: neither %s nor %s can be read", paths[0].c_str(), paths[1].c_str());
    return;
  }
  std::vector<orvex::update::UpdateServer> servers;
  orvex::update::ReadServerEntries(document.GetDocumentElement(), &servers);
  // Each pass appends to the combo and to six vectors, so index k means the same server in all of
  // them; a new per-server field needs its own push_back here.
  for (const auto& server : servers) {
    m_server.AddString(server.name + kServerSeparator + server.address);
    m_names.push_back(server.name);
    m_users.push_back(server.user);
    m_passwords.push_back(server.password);
    m_roots.push_back(server.root);
    m_ports.push_back(server.port);
    m_versionFiles.push_back(server.versionFile);
  }
  m_server.SetCurSel(0);
}

BOOL CUpdaterDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case IDC_UPGRADE: OnUpgrade(); return TRUE;
    case IDC_REMOTE_SUPPORT: OnRemoteSupport(); return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Goes from the selected entry downwards and does not wrap: with three entries and index 1
// selected, only index 2 is left to try. With no selection GetCurSel gives -1, so index 0 comes
// next. kNoAddress leaves the loop at once.
void CUpdaterDlg::OnUpgrade() {
  // StepProgress pumps messages during a run, so a second click can arrive here before the first
  // call has returned.
  if (m_bRunning) return;
  m_bRunning = true;
  GetDlgItem(IDC_UPGRADE)->EnableWindow(FALSE);
  // On failure the next entry of the list is tried, down to the last.
  RunResult result = RunSelected();
  while (result == RunResult::kFailed && !m_cancel) {
    const int next = m_server.GetCurSel() + 1;
    if (next >= m_server.GetCount()) break;
    m_server.SetCurSel(next);
    result = RunSelected();
  }
  m_bRunning = false;
  // OnCancel has already ended the dialog and set the outcome; going on could start the browser
  // after a cancel or overwrite kCancelled.
  if (m_cancel) return;
  if (result == RunResult::kSucceeded) {
    // EndDialog only marks the dialog as ended; the window lives until this handler returns, so
    // LaunchBrowser can still read the combo's selection.
    EndDialog(IDOK);
    if (m_engine.GetEnd() != CUpdateEngine::End::kNone) {
      m_outcome = Outcome::kProgramReplaced;
      ORVEX_LOG(CLog::Info, "A program of the installation was replaced: the browser is started by the next run");
      return;
    }
    m_outcome = LaunchBrowser() ? Outcome::kBrowserStarted : Outcome::kBrowserNotStarted;
    return;
  }
  GetDlgItem(IDC_UPGRADE)->EnableWindow(TRUE);
  if (orvex::Unattended() && !orvex::ActionQueued()) {
    ORVEX_LOG(CLog::Error, "No server brought the installation up to date, and nobody can choose another: the "
                           "updater ends");
    m_outcome = Outcome::kNoServerWorked;
    EndDialog(IDCANCEL);
  }
}

CUpdaterDlg::RunResult CUpdaterDlg::RunSelected() {
  UpdateData(TRUE);
  if (m_strServer.IsEmpty()) {
    Say("No server address.");
    return RunResult::kNoAddress;
  }
  // For "East : hostA" Find gives 4 and the separator is 3 long, so Mid(7) leaves "hostA". Text
  // without a separator is taken whole as the address.
  const int separator = m_strServer.Find(kServerSeparator);
  const CString address =
      separator < 0 ? m_strServer : m_strServer.Mid(separator + static_cast<int>(std::strlen(kServerSeparator)));
  Say("download server : " + m_strServer);
  const int k = m_server.GetCurSel();
  if (k < 0 || k >= static_cast<int>(m_names.size())) {
    ShowMessage("No Server Selected", nullptr, MB_OK);
    m_engine.SetServer("", "", "", "", 21);
  } else {
    m_engine.SetVersionFile(m_versionFiles[k]);
    m_engine.SetServer(address, m_users[k], m_passwords[k], m_roots[k], m_ports[k]);
  }
  m_engine.SetOwner(this);
  return m_engine.Run() ? RunResult::kSucceeded : RunResult::kFailed;
}

// Raises the flag and ends the dialog, but does not wait for a run in progress: the engine can
// read the flag through CancelFlag, and OnUpgrade checks it once RunSelected returns.
void CUpdaterDlg::OnCancel() {
  m_cancel = true;
  m_outcome = Outcome::kCancelled;
  EndDialog(IDCANCEL);
}

// The browser gets the server's name as one argument, whatever blanks or colons it holds.
BOOL CUpdaterDlg::LaunchBrowser() {
  const CString program = BinFile(GetAppFolder(), kBrowser);
  const int k = m_server.GetCurSel();
  // A server named East gives -main and then -East as the second argument; without a valid
  // selection the browser gets no arguments.
  const CString parameters =
      k >= 0 && k < static_cast<int>(m_names.size()) ? "-main " + orvex::QuoteArgument("-" + m_names[k]) : CString();
  SHELLEXECUTEINFO info{};
  info.cbSize = sizeof info;
  // This program ends soon after the call, so the launch must be complete when ShellExecuteEx
  // returns.
  info.fMask = SEE_MASK_NOASYNC;
  info.lpVerb = "open";
  info.lpFile = program;
  info.lpParameters = parameters;
  info.lpDirectory = GetAppFolder();
  info.nShow = SW_SHOWNORMAL;
  if (!::ShellExecuteEx(&info)) {
    ORVEX_LOG(CLog::Error, "The browser %s cannot be started", program.c_str());
    ShowMessage(kCannotRun, nullptr, MB_OK);
    return FALSE;
  }
  ORVEX_LOG(CLog::Info, "The browser is started: %s %s", program.c_str(), parameters.c_str());
  return TRUE;
}

// Only this program and our own may ask for remote support: the button is never shown.
void CUpdaterDlg::OnRemoteSupport() {
  const orvex::MessageSender sender = orvex::GetMessageSender();
  if (sender.processId != GetCurrentProcessId() && !orvex::IsOwnProgram(sender)) {
    ORVEX_LOG(CLog::Warning, "Remote support refused: asked for by process %lu", static_cast<unsigned long>(sender.processId));
    return;
  }
  ShowMessage(CString("Your Ip Address is : ") + orvex::GetFirstIPv4Address(), nullptr, MB_OK);
  const HINSTANCE started =
      ::ShellExecute(m_hWnd, nullptr, BinFile(GetAppFolder(), kRemoteProgram), nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecute reports success as a value above 32; lower values are error codes.
  if (reinterpret_cast<INT_PTR>(started) <= 32) ShowMessage(kCannotRun, nullptr, MB_OK);
}

void CUpdaterDlg::OnSysCommand(UINT id, LPARAM lParam) {
  if ((id & 0xFFF0) != kAboutCommand) {
    CDialog::OnSysCommand(id, lParam);
    return;
  }
  CUpdaterAboutDlg about(this);
  about.DoModal();
}

void CUpdaterDlg::OnPaint() {
  if (!IsIconic()) {
    CDialog::OnPaint();
    return;
  }
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  const int x = (client.Width() - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.Height() - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
  ::DrawIcon(dc.m_hDC, x, y, m_hIcon);
}

LRESULT CUpdaterDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUERYDRAGICON) return reinterpret_cast<LRESULT>(m_hIcon);
  return CDialog::WindowProc(message, wParam, lParam);
}

// The line is kept in m_lines even when the list control is not attached. Selecting the new entry
// scrolls it into view.
void CUpdaterDlg::AddLogLine(const char* text) {
  m_lines.emplace_back(text);
  if (!m_log.m_hWnd) return;
  const int index = m_log.AddString(text);
  m_log.SetCurSel(index);
}

// A line of the dialog's own: shown, and written to the log file as the engine's lines are.
void CUpdaterDlg::Say(const char* text) {
  ORVEX_LOG(CLog::Info, "%s", text);
  AddLogLine(text);
}

// A count of 70000 is cut to 65535 and a negative one to 0; without an attached control nothing
// happens.
void CUpdaterDlg::SetProgressRange(int count) {
  if (m_progress.m_hWnd) m_progress.SetRange32(0, std::clamp(count, 0, kMaxProgress));
}

void CUpdaterDlg::StepProgress(int position) {
  if (m_progress.m_hWnd) m_progress.SetPos(position);
  PumpMessages();
}

// Empties the queue without blocking, so the window repaints and takes clicks during a run. A
// handler called from here may set m_cancel.
void CUpdaterDlg::PumpMessages() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_KICKIDLE) continue;
    // PeekMessage has removed the quit message, so it is posted again for the outer loop;
    // returning at once keeps this loop from fetching the same message forever.
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    CWinThread* thread = AfxGetThread();
    // Dialog keys such as Tab and Escape get their handling here; a message consumed by it must
    // not be dispatched as well.
    if (thread && thread->PreTranslateMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

int CUpdaterDlg::ShowMessage(const char* text, const char* caption, UINT type) {
  return ::MessageBox(m_hWnd, text, caption, type);
}
