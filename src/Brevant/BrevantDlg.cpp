#include "BrevantDlg.h"

#include <netdb.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <vector>

#include "BitmapRes.h"
#include "DebugLog.h"
#include "DumpList.h"
#include "Memory/MemoryImpl.h"
#include "PlugInList.h"
#include "Quillon/Log.h"
#include "ThessalDialog/DialogTexts.h"
#include "XMLParser.h"
#include "api/ConnectionStatus.h"
#include "platform/crossprocess.h"
#include "platform/dynlib.h"
#include "platform/error.h"
#include "platform/installationwindow.h"
#include "platform/menu.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/thread.h"

using brevant::DebugLog;
using brevant::ProgramWatch;

const char* const BrevantDlg::kDesignerClass = "Orvex.Tarnwell.1";
const char* const BrevantDlg::kBrowserClasses[2] = {"Orvex.Glimmet-RB2023A.1", "Orvex.Glimmet.1"};

namespace {

constexpr UINT kProgramIcon = 128;
constexpr const char kDefaultTitle[] = "Brevant";
constexpr const char kAboutItem[] = "&About Brevant...";
constexpr const char kDownloadProgId[] = "Channel.FTP.1";
constexpr const char kRemoteProgram[] = "QuelbyRemote.exe";
constexpr const char kClosingReply[] = "The channel manager is closing";
constexpr const char kNotRoutedReply[] = "The channel did not take the request";
// A requester that does not take an error reply within this time is given up.
constexpr UINT kReplyTimeoutMs = 2000;
// Windows of one class looked at for a client of our installation.
constexpr int kMaxClientWindows = 64;
// A browser that does not answer in this time misses the tip; the requests wait no longer.
constexpr UINT kTipHandOnMs = 1000;
#ifndef ICON_SMALL
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;
#endif

// The first IPv4 address of the host's name, or "" when it does not resolve.
CString LocalAddress() {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) return "";
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return "";
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
  freeaddrinfo(found);
  return text;
}

// The about box, in the installation's language.
class CBrevantAboutDlg : public CDialog {
 public:
  explicit CBrevantAboutDlg(CWnd* parent) : CDialog(100u, parent) {}

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    orvex::LoadDialogTexts(m_hWnd, "CBrevantAboutDlg");
    return TRUE;
  }
};

}  // namespace

BrevantDlg::BrevantDlg(CWnd* parent) : CDialog(IDD, parent), m_channels(17) {
  // The program icon is a picture of the program's resources, magenta where it is clear.
  CBitmapRes picture;
  const CString file = orvex::res::Find(MAKEINTRESOURCE(kProgramIcon), "bmp");
  if (!file.IsEmpty() && picture.FromPropertyString(file)) m_hIcon = picture.MakeIcon(32, 32, RGB(255, 0, 255));
  if (!m_hIcon) m_hIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(kProgramIcon));
}

BrevantDlg::~BrevantDlg() {
  UnloadPlugIns();
  m_tray.Remove();
  if (m_hIcon) ::DestroyIcon(m_hIcon);
}

BOOL BrevantDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ORVEX_LOG(1, "OnInitDialog()-2");
  // Before it has a title another program could look for: programs of other installations never
  // find this manager.
  orvex::KeepToInstallation(m_hWnd);
  orvex::AcceptFromOtherProcesses(m_hWnd, WM_CHANNEL_MANAGER_USERS);

  CString title = CMemoryImpl::GetValue("Application::Brevant");
  if (title.IsEmpty()) title = kDefaultTitle;
  ORVEX_LOG(1, "OnInitDialog()-1");

  if (CMenu* system = GetSystemMenu(FALSE)) {
    system->AppendMenu(MF_SEPARATOR);
    system->AppendMenu(MF_STRING, kAboutCommand, CMemoryImpl::I18N(kAboutItem));
  }

  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  m_statusList.SubclassDlgItem(IDC_STATUS_LIST, this);
  m_dumpList.SubclassDlgItem(IDC_DUMP_LIST, this);
  m_tray.SetOwner(m_hWnd);
  m_tray.SetTip(kDefaultTitle);
  m_tray.SetIcon(m_hIcon);
  m_tray.Add();

  DebugLog("OnInitDialog before LoadPlugIn");
  const int result = LoadPlugIn();
  DebugLog("OnInitDialog after LoadPlugIn result=%d mapCount=%d", result, static_cast<int>(m_channels.size()));

  AddClient(brevant::StartingProcess());
  m_timer = SetTimer(kWatchTimer, ProgramWatch::kTickMs);
  // The title is what requesters look for: it is set once the channels are there to take their
  // requests, so that a request sent as the manager starts is never one it cannot route.
  SetWindowText(title);
  m_ready = true;
  DebugLog("OnInitDialog complete timer=%u", static_cast<unsigned>(m_timer));
  return TRUE;
}

// Enter and OK only hide the manager; it keeps serving requests.
void BrevantDlg::OnOK() {
  m_hidden = true;
  ShowWindow(SW_HIDE);
}

void BrevantDlg::OnCancel() {
  m_closing = true;
  CDialog::OnCancel();
}

LRESULT BrevantDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COPYDATA:
      return OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_SETTEXT:
      // Before the dialog is ready this sets its title; afterwards it is a channel's status text.
      if (m_ready) return OnStatusText(reinterpret_cast<const char*>(lParam));
      break;
    case TrayIcon::kCallbackMessage:
      OnTrayNotify(lParam);
      return 0;
    case WM_CHANNEL_MANAGER_USERS: return CountOtherUsers();
    case kWatchClose:
      OnWatchClose();
      return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL BrevantDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kRemoteSupportStart: RemoteSupport(true); return TRUE;
    case kRemoteSupportEnd: RemoteSupport(false); return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

int BrevantDlg::LoadPlugIn() {
  ORVEX_LOG(1, "%s:%d", "BrevantDlg.cpp", __LINE__);
  const CString file = brevant::PlugInListPath();
  DebugLog("LoadPlugIn start file=%s", file.GetString());
  if (file.IsEmpty()) {
    ORVEX_LOG(2, "No channel plug-in list is configured (File ChannelPlugIn); no channel is loaded");
    return 0;
  }
  CXMLParser parser;
  if (!parser.Open(file, 1)) {
    DebugLog("LoadPlugIn parser.Open failed file=%s gle=%lu", file.GetString(),
             static_cast<unsigned long>(::GetLastError()));
    ORVEX_LOG(4, "Channel plug-in list %s could not be read: %s", file.GetString(), parser.GetErrorText().GetString());
    return 0;
  }
  const orvex::XmlNode root = parser.GetRoot();
  if (root.IsNull()) {
    DebugLog("LoadPlugIn root node is NULL file=%s", file.GetString());
    return 0;
  }
  int groups = 0, nodes = 0, ok = 0, failed = 0;
  for (orvex::XmlNode group = root.GetFirstChild(); group; group = group.GetNextSibling()) {
    ++groups;
    DebugLog("LoadPlugIn group=%s", group.GetNodeName().GetString());
    for (orvex::XmlNode node = group.GetFirstChild(); node; node = node.GetNextSibling()) {
      if (node.GetNodeType() != orvex::XML_NODE_ELEMENT) continue;
      const CString name = node.GetNodeName();
      DebugLog("LoadPlugIn node[%d]=%s begin", nodes, name.GetString());
      const bool loaded = LoadOnePlugIn(node);
      DebugLog("LoadPlugIn node[%d]=%s %s", nodes, name.GetString(), loaded ? "ok" : "fail");
      if (loaded) {
        ++ok;
      } else {
        ++failed;
      }
      ++nodes;
    }
  }
  DebugLog("LoadPlugIn done groups=%d nodes=%d ok=%d fail=%d mapCount=%d", groups, nodes, ok, failed,
           static_cast<int>(m_channels.size()));
  return failed == 0 ? 1 : 0;
}

bool BrevantDlg::LoadOnePlugIn(const orvex::XmlNode& node) {
  const CString name = node.GetNodeName();
  const brevant::PlugInElement element = brevant::ReadPlugInElement(node);
  if (element.attributeCount == 0) {
    DebugLog("LoadOnePlugIn attributes is NULL node=%s", name.GetString());
    return false;
  }
  const CString binDir = CMemoryImpl::GetBinDir();
  DebugLog("LoadOnePlugIn begin node=%s attrCount=%d binDir=%s", name.GetString(), element.attributeCount,
           binDir.GetString());
  const int channel = static_cast<int>(element.channel);
  const char* progId = element.progId;
  const char* module = element.module;

  HMODULE library = nullptr;
  if (!element.module.IsEmpty()) {
    CString path;
    if (!brevant::ModulePath(binDir, element.module, &path)) {
      ORVEX_LOG(4, "Channel plug-in module \"%s\" refused: only a file name in the bin folder may be loaded", module);
    } else {
      DebugLog("LoadOnePlugIn LoadLibrary begin channel=%d progID=%s module=%s path=%s", channel, progId, module,
               path.GetString());
      library = ::LoadLibrary(path);
      if (!library) {
        DebugLog("LoadOnePlugIn LoadLibrary failed channel=%d progID=%s module=%s gle=%lu", channel, progId, module,
                 static_cast<unsigned long>(::GetLastError()));
        ORVEX_LOG(4, "Can not load Channel PlugIn %s: %s", path.GetString(), orvex::GetLibraryErrorText().GetString());
      }
    }
    if (!library) {
      CString text;
      text.Format("Can not load Channel PlugIn : %s", module);
      AfxMessageBox(text);
    }
  }
  if (!library) {
    DebugLog("LoadOnePlugIn failed: dll not loaded channel=%d progID=%s module=%s", channel, progId, module);
    return false;
  }
  auto create = reinterpret_cast<PFN_CreatePlugIn>(::GetProcAddress(library, "CreatePlugIn"));
  if (!create) {
    ORVEX_LOG(4, "Channel plug-in %s has no CreatePlugIn", module);
    AfxMessageBox("Channel PlugIn Has no CreatePlugIn Function");
    return false;
  }
  IChannelPlugIn* plugIn = create(progId);
  if (!plugIn) {
    DebugLog("LoadOnePlugIn CreatePlugIn returned NULL channel=%d progID=%s module=%s", channel, progId, module);
    return false;
  }
  m_plugIns.push_back({plugIn, reinterpret_cast<PFN_DestroyPlugIn>(::GetProcAddress(library, "DestroyPlugIn")),
                       element.channel});
  m_channels[element.channel] = plugIn;
  const BOOL initialised = plugIn->Init(this);
  DebugLog("LoadOnePlugIn Init end channel=%d progID=%s result=%d hwnd=0x%p", channel, progId, initialised,
           static_cast<void*>(plugIn->GetHwnd()));
  if (!initialised) {
    m_channels.erase(element.channel);
    DebugLog("LoadOnePlugIn Init failed channel=%d progID=%s module=%s", channel, progId, module);
    return false;
  }
  AddStatusLine(progId, true);
  return true;
}

// Every object goes back to the library that made it; the libraries stay loaded until the
// process ends.
void BrevantDlg::UnloadPlugIns() {
  m_channels.clear();
  for (const PlugIn& plugIn : m_plugIns) {
    if (!plugIn.destroy) {
      DebugLog("UnLoadOnePlugIn DestroyPlugIn missing channel=%d gle=%lu", static_cast<int>(plugIn.channel),
               static_cast<unsigned long>(ERROR_PROC_NOT_FOUND));
      continue;
    }
    DebugLog("UnLoadOnePlugIn DestroyPlugIn channel=%d plugin=0x%p", static_cast<int>(plugIn.channel),
             static_cast<void*>(plugIn.object));
    plugIn.destroy(plugIn.object);
  }
  m_plugIns.clear();
}

void BrevantDlg::OnDestroy() {
  m_closing = true;
  AnswerUntakenRequests();
  CDialog::OnDestroy();
  UnloadPlugIns();
}

void BrevantDlg::AnswerUntakenRequests() {
  MSG msg;
  while (::PeekMessage(&msg, m_hWnd, WM_CHANNEL_REQUEST, WM_CHANNEL_REQUEST, PM_REMOVE)) {
    auto* request = reinterpret_cast<ChannelRequest*>(msg.wParam);
    if (!request) continue;
    const HWND requester = request->requester;
    FreeChannelRequest(request);
    if (!requester) continue;
    ORVEX_LOG(2, "Request from window %08lx answered: the channel manager is closing",
              static_cast<unsigned long>(HandleToULong(requester)));
    AnswerWithError(requester, kClosingReply);
  }
}

// A header and the closing zero byte, as the channels' header-only replies.
void BrevantDlg::AnswerWithError(HWND requester, const char* text) {
  if (!requester) return;
  std::vector<BYTE> block(sizeof(ChannelPacketHeader) + 1, 0);
  auto* header = reinterpret_cast<ChannelPacketHeader*>(block.data());
  header->result = -1;
  std::snprintf(header->message, sizeof header->message, "%s", text);
  COPYDATASTRUCT reply{COPYDATA_CHANNEL_REPLY, static_cast<DWORD>(block.size()), block.data()};
  DWORD_PTR answer = 0;
  ::SendMessageTimeout(requester, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hWnd), reinterpret_cast<LPARAM>(&reply),
                       SMTO_NORMAL, kReplyTimeoutMs, &answer);
}

LRESULT BrevantDlg::OnCopyData(HWND requester, const COPYDATASTRUCT* data) {
  if (!data) {
    DropRequest(0, "no copy-data record");
    return 0;
  }
  // Any process of our user can reach this window; only our own programs may use the channels.
  const orvex::MessageSender sender = orvex::GetMessageSender();
  if (!orvex::IsOwnProgram(sender)) {
    CString why;
    why.Format("sender pid %lu (%s) is not one of our programs", static_cast<unsigned long>(sender.processId),
               sender.programPath.GetString());
    DropRequest(data->dwData, why);
    return 0;
  }
  if (requester && !orvex::IsWindowOfSender(requester)) {
    CString why;
    why.Format("requester window %08lx is not a window of the sender (pid %lu)",
               static_cast<unsigned long>(HandleToULong(requester)), static_cast<unsigned long>(sender.processId));
    DropRequest(data->dwData, why);
    return 0;
  }
  if (!m_ready || m_closing) {
    DropRequest(data->dwData, m_closing ? "the channel manager is closing" : "the channels are not loaded yet");
    return 0;
  }
  AddClient(sender.processId);
  if (data->dwData >= COPYDATA_REGISTER_PUSH) {
    RegisterPush(requester);
    return 1;
  }
  return RouteRequest(static_cast<DWORD>(data->dwData), requester, data->lpData, data->cbData);
}

LRESULT BrevantDlg::RouteRequest(DWORD tag, HWND requester, const void* data, DWORD size) {
  const auto found = m_channels.find(tag);
  if (found == m_channels.end()) {
    AddStatusLine("Invalid Channel", true);
    DropRequest(tag, "no channel of that number is loaded");
    return 0;
  }
  if (size > static_cast<DWORD>(INT32_MAX)) {
    DropRequest(tag, "the data is too large for a request");
    return 0;
  }
  IChannelPlugIn* plugIn = found->second;
  if (!plugIn->GetHwnd()) {
    DropRequest(tag, "the channel has no window");
    return 0;
  }
  CString line;
  line.Format("Channel=%d,HWND %x, Len %d", static_cast<int>(tag), static_cast<unsigned>(HandleToULong(requester)),
              static_cast<int>(size));

  auto* request = new ChannelRequest;
  request->length = static_cast<std::int32_t>(size);
  request->requester = requester;
  if (size > 0 && data) {
    request->data = static_cast<BYTE*>(std::malloc(size));
    if (!request->data) {
      FreeChannelRequest(request);
      AddStatusLine(line, true);
      DropRequest(tag, "out of memory for the request's copy");
      return 0;
    }
    std::memcpy(request->data, data, size);
  } else {
    request->length = 0;
  }
  const bool download = tag == CHANNEL_DOWNLOAD || std::strcmp(plugIn->GetProgID(), kDownloadProgId) == 0;
  const std::vector<BYTE> shown =
      brevant::MaskCredentials(static_cast<const BYTE*>(request->data), request->length, download);
  // The manager holds its own copy now: the requester's send returns and the requester goes on
  // while its request travels. A channel that can write the request out without waiting on the
  // network takes it here, without a turn of this thread's message loop; one that would wait (a
  // first connect can take seconds) gets it posted. The channel takes none at once while one it
  // left is still on its way, so the order stays. The lists, for whoever looks at the manager,
  // come last.
  const bool answered = ::ReplyMessage(1);
  const HWND channel = plugIn->GetHwnd();
  const bool taken = ::SendMessage(channel, WM_CHANNEL_REQUEST_NOW, reinterpret_cast<WPARAM>(request), 0) == 1;
  if (!taken && !::PostMessage(channel, WM_CHANNEL_REQUEST, reinterpret_cast<WPARAM>(request), 0)) {
    FreeChannelRequest(request);
    AddStatusLine(line, true);
    AddDump(shown);
    DropRequest(tag, "the channel's window does not take messages");
    // Its send was answered already: the requester learns of the loss from a reply.
    if (answered) AnswerWithError(requester, kNotRoutedReply);
    return 0;
  }
  AddStatusLine(line, true);
  AddDump(shown);
  return 1;
}

void BrevantDlg::AddStatusLine(const char* text, bool atTop) {
  const int added = atTop ? m_statusList.InsertString(0, text) : m_statusList.AddString(text);
  if (added < 0) return;
  m_statusList.SetItemData(added, ++m_statusLinesAdded);
  if (atTop) ++m_topStatusLines;
  const int count = m_statusList.GetCount();
  if (count > brevant::kStatusMaxLines) {
    // Lines inserted at the top stand newest first above those added at the end, oldest first:
    // the oldest line of all is the last of the first group or the first of the second.
    const int lastTop = m_topStatusLines - 1, firstEnd = m_topStatusLines;
    int oldest = lastTop;
    if (lastTop < 0 || (firstEnd < count && m_statusList.GetItemData(firstEnd) < m_statusList.GetItemData(lastTop)))
      oldest = firstEnd;
    m_statusList.DeleteString(oldest);
    if (oldest < m_topStatusLines) --m_topStatusLines;
  }
  if (!atTop) m_statusList.SetCurSel(m_statusList.GetCount() - 1);
}

void BrevantDlg::RegisterPush(HWND window) {
  for (const auto& [channel, plugIn] : m_channels) plugIn->SetRealHandle(window);
}

void BrevantDlg::DropRequest(DWORD_PTR tag, const char* why) {
  ORVEX_LOG(2, "Request with tag %lu dropped: %s", static_cast<unsigned long>(tag), why);
}

void BrevantDlg::AddDump(const std::vector<BYTE>& shown) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  int last = -1;
  for (const CString& line : brevant::FormatDump(shown.data(), static_cast<int>(shown.size()), local))
    last = m_dumpList.AddString(line);
  m_dumpList.SetCurSel(last);
  while (m_dumpList.GetCount() >= brevant::kDumpMaxLines) m_dumpList.DeleteString(0);
}

LRESULT BrevantDlg::OnStatusText(const char* text) {
  if (!text) text = "";
  AddStatusLine(text, false);
  constexpr char kTray[] = "TRAY:";
  if (std::strncmp(text, kTray, sizeof kTray - 1) == 0) {
    m_tray.SetTip(text + sizeof kTray - 1);
    m_lastTip = text + sizeof kTray - 1;
    HandTipOn(m_lastTip.c_str());
  }
  return 1;
}

// The browser shows the tip (the connection's state) in its status bar as well.
void BrevantDlg::HandTipOn(const char* tip) {
  const HWND browser = FindBrowser();
  if (!browser) return;
  char text[kConnectionTipSize] = {};
  std::strncpy(text, tip, sizeof text - 1);
  COPYDATASTRUCT data{COPYDATA_CONNECTION_STATUS, static_cast<DWORD>(std::strlen(text) + 1), text};
  DWORD_PTR answer = 0;
  ::SendMessageTimeout(browser, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hWnd), reinterpret_cast<LPARAM>(&data),
                       SMTO_ABORTIFHUNG, kTipHandOnMs, &answer);
}

void BrevantDlg::OnTrayNotify(LPARAM event) {
  if (event != WM_LBUTTONDBLCLK) return;
  m_hidden = !m_hidden;
  ShowWindow(m_hidden ? SW_HIDE : SW_SHOWNORMAL);
  if (!m_hidden) SetForegroundWindow();
}

void BrevantDlg::OnWindowPosChanging(WINDOWPOS* pos) {
  if (m_hidden) pos->flags &= ~SWP_SHOWWINDOW;
  CDialog::OnWindowPosChanging(pos);
}

void BrevantDlg::OnSysCommand(UINT id, LPARAM lParam) {
  if ((id & 0xFFF0) == kAboutCommand) {
    CBrevantAboutDlg about(this);
    about.DoModal();
    return;
  }
  CDialog::OnSysCommand(id, lParam);
}

HWND BrevantDlg::FindClientWindow(const char* windowClass) {
  return orvex::FindWindowOfOurInstallation(windowClass, nullptr);
}

HWND BrevantDlg::FindBrowser() {
  for (const char* windowClass : kBrowserClasses)
    if (HWND found = FindClientWindow(windowClass)) return found;
  return nullptr;
}

void BrevantDlg::OnTimer(UINT_PTR id) {
  if (id == kRecheckTimer) {
    Recheck();
    return;
  }
  if (id != kWatchTimer) {
    CDialog::OnTimer(id);
    return;
  }
  const HWND designer = FindClientWindow(kDesignerClass);
  const HWND browser = FindBrowser();
  // Written when the browser window changes, not every tick.
  if (browser != m_lastBrowser) {
    ORVEX_LOG(1, "hWndMain=%08x", static_cast<unsigned>(HandleToULong(browser)));
    // A browser whose window came after the connection's news learns the state now.
    if (browser && !m_lastTip.empty()) HandTipOn(m_lastTip.c_str());
  }
  m_lastBrowser = browser;
  const bool clients = m_clients.AnyAlive();
  if (m_watch.OnTick(designer != nullptr, browser != nullptr || clients) != ProgramWatch::Step::kRecheck) return;
  // The re-checks run on a timer of their own, so requests keep flowing meanwhile.
  KillTimer(kWatchTimer);
  Recheck();
}

void BrevantDlg::AddClient(DWORD processId) {
  if (processId == ::GetCurrentProcessId() || !m_clients.Add(processId)) return;
  ORVEX_LOG(1, "client program %lu uses the manager", static_cast<unsigned long>(processId));
  m_watch.SawClient();
}

void BrevantDlg::Recheck() {
  switch (m_watch.Recheck(FindBrowser() != nullptr || m_clients.AnyAlive())) {
    case ProgramWatch::Step::kWait:
      SetTimer(kRecheckTimer, ProgramWatch::kRecheckMs);
      return;
    case ProgramWatch::Step::kResume:
      KillTimer(kRecheckTimer);
      ORVEX_LOG(1, "FOUND AGAIN!!!, NOT WM_CLOSE!!!(%d)", m_watch.Misses());
      ORVEX_LOG(1, "NOT WM_CLOSE!!!(%d,%d)", m_watch.Seen() ? 1 : 0, m_watch.Misses());
      m_timer = SetTimer(kWatchTimer, ProgramWatch::kTickMs);
      return;
    case ProgramWatch::Step::kClose:
      KillTimer(kRecheckTimer);
      ORVEX_LOG(1, "WM_CLOSE!!!(%d)", m_watch.Misses());
      PostMessage(kWatchClose);
      return;
    default: return;
  }
}

// Requests are served ahead of posted messages: a program that came since the watch gave up keeps
// the manager, which watches on.
void BrevantDlg::OnWatchClose() {
  if (FindBrowser() || FindClientWindow(kDesignerClass) || m_clients.AnyAlive()) {
    ORVEX_LOG(1, "NOT WM_CLOSE!!!(%d,%d)", m_watch.Seen() ? 1 : 0, m_watch.Misses());
    m_watch.SawClient();
    m_timer = SetTimer(kWatchTimer, ProgramWatch::kTickMs);
    return;
  }
  SendMessage(WM_CLOSE);
}

LRESULT BrevantDlg::CountOtherUsers() {
  const DWORD asker = orvex::GetMessageSender().processId;
  std::set<DWORD> others;
  for (DWORD client : m_clients.Alive())
    if (client != asker) others.insert(client);
  for (const char* windowClass : {kDesignerClass, kBrowserClasses[0], kBrowserClasses[1]}) {
    HWND window = nullptr;
    for (int looked = 0; looked < kMaxClientWindows; ++looked) {
      window = ::FindWindowEx(nullptr, window, windowClass, nullptr);
      if (!window) break;
      DWORD owner = 0;
      if (::GetWindowThreadProcessId(window, &owner) && owner != asker && owner != ::GetCurrentProcessId() &&
          orvex::IsOfOurInstallation(window))
        others.insert(owner);
    }
  }
  ORVEX_LOG(1, "program %lu asks who else uses the manager: %d", static_cast<unsigned long>(asker),
            static_cast<int>(others.size()));
  return static_cast<LRESULT>(others.size());
}

// Nothing in the manager raises these commands; they come from other programs. A posted command
// cannot be traced to its sender, so only one sent by one of our own programs is carried out.
void BrevantDlg::RemoteSupport(bool start) {
  if (!::InSendMessage() || !orvex::IsOwnProgram(orvex::GetMessageSender())) {
    ORVEX_LOG(2, "Remote support command %u refused: not sent by one of our programs",
              start ? kRemoteSupportStart : kRemoteSupportEnd);
    return;
  }
  if (start) {
    const CString text = CString("Your Ip Address is : ") + LocalAddress();
    AfxMessageBox(text);
  }
  const CString program = orvex::path::Join(CMemoryImpl::GetBinDir(), kRemoteProgram);
  const HINSTANCE started =
      ::ShellExecute(m_hWnd, nullptr, program, start ? nullptr : "-kill", nullptr, SW_SHOWNORMAL);
  if (reinterpret_cast<INT_PTR>(started) <= 32) AfxMessageBox("The specified file can not run.");
}
