/*
 * Brings one form file up to date before it is opened. UpdateForm compares the file's CRC-32 with
 * the version table and, if they differ, asks the channel manager, another process, to download a
 * copy beside the form; the copy replaces the form only after its own check. The request leaves by
 * WM_COPYDATA, and the answer comes back the same way to this dialog's window while
 * RequestDownload waits on an event. When a download fails, the next server in the list is tried.
 * The version table and the server list are shared by all dialogs of the process and are loaded by
 * the constructor.
 */
#include "FormDownloadDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "api/Channel.h"
#include "platform/crossprocess.h"
#include "platform/fileapi.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/replywait.h"
#include "platform/sync.h"
#include "platform/win.h"

using orvex::update::UpdateServer;

namespace {

constexpr char kSource[] = "FormDownloadDlg";
constexpr char kDesigner[] = "Tarnwell.exe";
// The downloaded copy waits under this name beside the form until it is checked.
constexpr char kDownloadSuffix[] = ".download";

#define FORM_LOG(level, ...) (CLog::SetInfo(__LINE__, kSource, (level)), CLog::Log(__VA_ARGS__))

// Read once per process, by the first dialog that needs them; used on the UI thread only.
struct Caches {
  std::map<CString, std::uint32_t> versions;  // "FORM/SUB/A.XML" -> CRC-32
  // While this is false, IsCurrent lets each form open as it is.
  bool versionTableFound = false;
  bool missingFilesLogged = false;  // a missing file is looked for again, but said once
  std::map<CString, UpdateServer> servers;
  // The map sorts by name, so the order in which servers are tried has to be kept apart from it.
  std::vector<CString> serverNames;  // in document order
};

Caches& Cache() {
  static Caches caches;
  return caches;
}

// Both the loading and the lookups must build their keys here, or they would miss each other:
// "Form\Sub\a.xml" and "form/sub/A.xml" both become "FORM/SUB/A.XML".
CString VersionKey(const CString& relative) {
  CString key = relative;
  key.Replace('\\', '/');
  key.MakeUpper();
  return key;
}

void LoadVersions() {
  Caches& cache = Cache();
  // Emptiness is the test, so a table that was missing or had no forms is read again by the next
  // dialog.
  if (!cache.versions.empty()) return;
  const CString path = CMemoryImpl::GetMainDir() + "/MainVerTbl.xml";
  std::vector<orvex::update::VersionEntry> entries;
  CString error;
  const auto isForm = [](const orvex::update::VersionEntry& e) {
    return e.path.GetLength() > 3 && e.path.Left(4).CompareNoCase("Form") == 0;
  };
  cache.versionTableFound = orvex::update::ReadVersionTable(path, isForm, &entries, &error);
  if (!cache.versionTableFound) {
    if (!cache.missingFilesLogged)
      FORM_LOG(CLog::Info, "No version table (%s): forms open as they are", error.c_str());
    return;
  }
  // The CRC is hexadecimal text: "1A2B" is stored as 6699. If a key occurs twice, the later entry
  // wins.
  for (const auto& entry : entries)
    cache.versions[VersionKey(entry.path + "/" + entry.name)] =
        static_cast<std::uint32_t>(std::strtoul(entry.crc, nullptr, 16));
}

void LoadServers() {
  Caches& cache = Cache();
  if (!cache.servers.empty()) return;
  const CString path = CMemoryImpl::GetDataDir() + "/AutoUpdate.xml";
  std::vector<UpdateServer> servers;
  CString error;
  if (!orvex::update::ReadServerList(path, &servers, &error)) {
    if (!cache.missingFilesLogged) FORM_LOG(CLog::Warning, "No server list (%s)", error.c_str());
    return;
  }
  for (UpdateServer& server : servers) {
    // The name is the key that the "FTPServer" setting is matched against, so a record without one
    // could not be chosen.
    if (server.name.IsEmpty()) continue;
    FORM_LOG(CLog::Info, "strName=%s", server.name.c_str());
    // This has to be asked before the record is stored. A repeated name replaces the record but
    // keeps its first place in the list.
    if (!cache.servers.count(server.name)) cache.serverNames.push_back(server.name);
    cache.servers[server.name] = std::move(server);
  }
}

bool DesignerPresent() {
  return !orvex::FindProgramFile(orvex::path::Join(CMemoryImpl::GetBinDir(), kDesigner)).IsEmpty();
}

// Copies `text` into a field with its terminating zero; false when it does not fit.
template <std::size_t N>
bool Put(char (&field)[N], const CString& text) {
  // The terminating zero needs a place too: a field of 16 takes at most 15 characters. Text that
  // is too long is refused, not cut.
  if (static_cast<std::size_t>(text.GetLength()) >= N) return false;
  std::memcpy(field, text.c_str(), static_cast<std::size_t>(text.GetLength()) + 1);
  return true;
}

}  // namespace

CFormDownloadDlg::CFormDownloadDlg(CWnd* parent) : CComDialogBase(IDD, parent) {
  // Manual reset: once set, the event stays set until RequestDownload resets it for the next
  // request.
  m_hReplyEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  if (parent) m_hParent = parent->m_hWnd;
  LoadVersions();
  LoadServers();
  // Set after both loaders have run, so that each can report its own missing file once.
  Cache().missingFilesLogged = true;
}

CFormDownloadDlg::~CFormDownloadDlg() {
  // The window goes first, because a reply arriving there would set the event that is closed next.
  if (m_hWnd) DestroyWindow();
  if (m_hReplyEvent) CloseHandle(m_hReplyEvent);
}

// A dialog that already exists does not reload; the next one constructed reads both files again
// and may log a missing one anew.
void CFormDownloadDlg::ResetCaches() { Cache() = Caches(); }

int CFormDownloadDlg::SetValuePtr(const char* name, void* value) {
  // The value points to a window handle and is not the handle itself; the handle is copied out at
  // once.
  if (name && value && std::strcmp(name, "Parent") == 0) m_hParent = *static_cast<HWND*>(value);
  return 0;
}

int CFormDownloadDlg::SetValueString(const char* name, const char* value) {
  if (!name) return 0;
  if (std::strcmp(name, "UpdateForm") == 0) {
    // The whole download runs inside this call, and TRUE comes back whatever its outcome.
    UpdateForm(value ? value : "");
    return TRUE;
  }
  if (std::strcmp(name, "Clear") == 0) {
    // The names go with the records, so that the next reading does not list them twice.
    Cache().servers.clear();
    Cache().serverNames.clear();
  }
  return 0;
}

// Collects components from the end until the tail starts with a "Form" folder.
// "C:\App\Form\Sub\a.xml" gives "a.xml", "Sub/a.xml" and then "Form/Sub/a.xml", which is returned.
// With several such folders the innermost one counts.
CString CFormDownloadDlg::RelativeFormPath(const char* fullPath) {
  CString path(fullPath ? fullPath : "");
  CString tail;
  for (;;) {
    const int separator = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    const CString component = separator < 0 ? path : path.Mid(separator + 1);
    tail = tail.IsEmpty() ? component : component + "/" + tail;
    // The length test comes first so that tail[4] exists. The separator there keeps "Forms/a.xml"
    // from matching.
    if (tail.GetLength() > 4 && tail.Left(4).CompareNoCase("Form") == 0 && (tail[4] == '\\' || tail[4] == '/'))
      return tail;
    if (separator < 0) return "";
    path = path.Left(separator);
  }
}

bool CFormDownloadDlg::IsCurrent() const {
  const bool designer = DesignerPresent();
  // A path outside any "Form" folder names nothing the servers hold, and an installation the
  // updater has never filled has no table to compare with: such forms open as they are.
  if (m_strRelative.IsEmpty() || !Cache().versionTableFound) return true;
  const auto found = Cache().versions.find(VersionKey(m_strRelative));
  // A form the table does not list is fetched, unless the designer is installed.
  if (found == Cache().versions.end()) return designer;
  std::uint32_t crc = 0;
  orvex::update::FileCrc32(m_strFullPath, &crc);
  // Zero stands for a file that gave no checksum, such as a missing one; it is fetched even where
  // the designer is installed.
  if (crc == 0) return false;
  // With the designer installed a form that is there counts as current whatever its CRC, so local
  // work on it is not overwritten.
  if (designer) return true;
  return crc == found->second;
}

void CFormDownloadDlg::ChooseServer() {
  const Caches& cache = Cache();
  m_strServer = CMemoryImpl::GetValue("Application", "FTPServer");
  m_nServer = 0;
  for (std::size_t i = 0; i < cache.serverNames.size(); ++i)
    if (cache.serverNames[i] == m_strServer) m_nServer = static_cast<int>(i);
  // A configured name that is not in the list gives way to the first server. With an empty list
  // the name stays empty, and RequestDownload then ends with kNotSent.
  if (!cache.servers.count(m_strServer)) {
    m_strServer = cache.serverNames.empty() ? CString() : cache.serverNames.front();
    m_nServer = 0;
  }
}

void CFormDownloadDlg::UpdateForm(const char* fullPath) {
  // Working offline there is no server to ask.
  if (CMemoryImpl::GetValue("Application", "OffLine") == "1") return;
  m_strFullPath = fullPath;
  m_strRelative = RelativeFormPath(fullPath);
  if (IsCurrent()) return;
  ChooseServer();
  CString failure;
  for (;;) {
    const Outcome outcome = RequestDownload();
    if (outcome == Outcome::kNoAnswer) break;  // the caller opens what there is
    if (outcome == Outcome::kNotSent) {
      failure = CMemoryImpl::I18N("Download fail");
      break;
    }
    // A copy that arrived but failed its check is treated like a failed download.
    if (outcome == Outcome::kDone && InstallDownload()) break;
    failure = outcome == Outcome::kFailed ? m_strMessage : CMemoryImpl::I18N("Download fail");
    // A failed download goes on with the next server of the list.
    const int next = m_nServer + 1;
    // The list is not started over: with A, B, C and B configured, B and then C are tried.
    if (next >= static_cast<int>(Cache().serverNames.size())) break;
    m_nServer = next;
    m_strServer = Cache().serverNames[next];
    // The text must not outlive its attempt, or a later success or missing answer would still show
    // it below.
    failure.Empty();
  }
  if (m_hWnd) DestroyWindow();
  if (!failure.IsEmpty()) ::MessageBox(m_hParent, failure, nullptr, MB_OK);
}

void CFormDownloadDlg::ShowWindowOnce() {
  // One window serves all the attempts of an UpdateForm call, which destroys it at the end.
  if (m_hWnd) return;
  if (!CDialog::Create(IDD, m_hParent ? CWnd::FromHandle(m_hParent) : nullptr)) return;
  ShowWindow(SW_SHOW);
  // Paints at once, because the SendMessage that follows can hold this thread up before it gets to
  // WM_PAINT.
  UpdateWindow();
}

bool CFormDownloadDlg::FillRequest(const UpdateServer& server, FormDownloadRequest* request) const {
  // The whole structure is sent to another process, so unused bytes are cleared rather than left
  // with stack contents.
  std::memset(request, 0, sizeof *request);
  request->mode = 1;
  request->port = server.port;
  const CString remote = server.root + "/" + m_strRelative;
  const CString local = CMemoryImpl::GetMainDir() + "/" + m_strRelative + kDownloadSuffix;
  // The fields are filled in turn and the chain stops at the first that does not fit. Its
  // description serves the log, which thus never shows the value, a password included.
  const char* tooLong = !Put(request->server, server.address) ? "server address"
                        : !Put(request->user, server.user)    ? "user"
                        : !Put(request->password, server.password) ? "password"
                        : !Put(request->remote, remote)       ? "remote path"
                        : !Put(request->local, local)         ? "local path"
                                                              : nullptr;
  if (!tooLong) return true;
  FORM_LOG(CLog::Error, "FormDownloadDlg: the %s of server %s does not fit the download request", tooLong,
           m_strServer.c_str());
  return false;
}

CFormDownloadDlg::Outcome CFormDownloadDlg::RequestDownload() {
  ShowWindowOnce();
  // The reply comes to this window: without it nothing could answer.
  if (!m_hWnd) {
    FORM_LOG(CLog::Error, "FormDownloadDlg: the window of template %d cannot be made", IDD);
    return Outcome::kNotSent;
  }
  CString title = CMemoryImpl::GetValue("Application::Brevant");
  if (title.IsEmpty()) title = "Brevant";
  const HWND manager = ::FindWindow(nullptr, title);
  if (!manager) {
    FORM_LOG(CLog::Error, "FormDownloadDlg: Can't find Brevant.");
    return Outcome::kNotSent;
  }
  FORM_LOG(CLog::Info, "[(%s)UpdateForm-%s]downloading....", title.c_str(), m_strRelative.c_str());

  // The form's folders, from the main folder down.
  CString folder = CMemoryImpl::GetMainDir();
  CString relative = m_strRelative;
  relative.Replace('\\', '/');
  // For "Form/Sub/a.xml" this makes "Form" and then "Form/Sub"; the file name has no slash after
  // it and is left out. A folder that exists makes the call fail, which does not matter.
  for (int at = relative.Find('/'); at >= 0; at = relative.Find('/', at + 1)) {
    folder = CMemoryImpl::GetMainDir() + "/" + relative.Left(at);
    ::CreateDirectory(folder, nullptr);
  }

  const auto server = Cache().servers.find(m_strServer);
  if (server == Cache().servers.end()) {
    FORM_LOG(CLog::Warning, "FormDownloadDlg: No ftp server information.");
    return Outcome::kNotSent;
  }
  FormDownloadRequest request;
  if (!FillRequest(server->second, &request)) return Outcome::kNotSent;

  ResetEvent(m_hReplyEvent);
  ::GetWindowThreadProcessId(manager, &m_dwManagerProcess);
  // Set before sending, along with the process id, because the reply can be delivered while
  // SendMessage has not yet returned; OnReply would drop it otherwise.
  m_bWaiting = true;
  COPYDATASTRUCT data{CHANNEL_DOWNLOAD, sizeof request, &request};
  if (!::SendMessage(manager, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hWnd), reinterpret_cast<LPARAM>(&data))) {
    // No answer will come: the manager has no download channel, or refused the request.
    m_bWaiting = false;
    FORM_LOG(CLog::Error, "FormDownloadDlg: the channel manager did not take the request for %s",
             m_strRelative.c_str());
    return Outcome::kNotSent;
  }
  const HWND self = m_hWnd;
  orvex::ReplyWait wait;
  wait.event = m_hReplyEvent;
  wait.timeoutMs = m_dwWaitMs;
  wait.blocked = m_hParent;
  // The small window can be neither cancelled nor clicked.
  wait.alsoDrop = [self](const MSG& msg) {
    const bool mine = msg.hwnd && (msg.hwnd == self || ::IsChild(self, msg.hwnd));
    return mine && ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_LBUTTONDOWN ||
                    msg.message == WM_LBUTTONUP);
  };
  const bool replied = orvex::WaitForReply(wait);
  // After a timeout this makes OnReply drop a late answer, so that it cannot pass for the reply to
  // a later request.
  m_bWaiting = false;
  if (!replied) {
    FORM_LOG(CLog::Warning, "FormDownloadDlg: no answer for %s", m_strRelative.c_str());
    return Outcome::kNoAnswer;
  }
  // Zero and positive results both count as done; InstallDownload still has to find and check the
  // copy.
  return m_nResult < 0 ? Outcome::kFailed : Outcome::kDone;
}

bool CFormDownloadDlg::InstallDownload() {
  const CString copy = CMemoryImpl::GetMainDir() + "/" + m_strRelative + kDownloadSuffix;
  const CString target = CMemoryImpl::GetMainDir() + "/" + m_strRelative;
  // A message along with result 0 is only a warning, and the installation goes on.
  if (m_nResult == 0 && !m_strMessage.IsEmpty())
    FORM_LOG(CLog::Warning, "FormDownloadDlg: %s: %s", m_strRelative.c_str(), m_strMessage.c_str());
  std::uint32_t crc = 0;
  if (orvex::update::FileCrc32(copy, &crc) != 0) {
    FORM_LOG(CLog::Error, "FormDownloadDlg: %s did not arrive", m_strRelative.c_str());
    return false;
  }
  const auto listed = Cache().versions.find(VersionKey(m_strRelative));
  // A form that the table does not list has no CRC to compare with and goes straight to the
  // rename.
  if (listed != Cache().versions.end() && listed->second != crc) {
    FORM_LOG(CLog::Error, "FormDownloadDlg: %s arrived with CRC %X, the version table says %X; the old form stays",
             m_strRelative.c_str(), crc, listed->second);
    std::remove(copy);
    return false;
  }
  // The form itself is untouched up to here. On false, UpdateForm goes on to the next server.
  if (std::rename(copy, target) != 0) {
    FORM_LOG(CLog::Error, "FormDownloadDlg: %s cannot replace the form", copy.c_str());
    std::remove(copy);
    return false;
  }
  return true;
}

void CFormDownloadDlg::OnReply(const COPYDATASTRUCT* data) {
  // Only the manager asked answers, and only the request in flight.
  const DWORD sender = orvex::GetMessageSender().processId;
  if (!m_bWaiting || sender != m_dwManagerProcess) {
    FORM_LOG(CLog::Warning, "FormDownloadDlg: a reply from process %lu dropped (%s)", static_cast<unsigned long>(sender),
             m_bWaiting ? "not the channel manager" : "no request in flight");
    return;
  }
  ChannelPacketHeader header{};
  // A reply shorter than the header leaves the remaining fields zero, and a longer one is cut to
  // the header's size.
  if (data->lpData) std::memcpy(&header, data->lpData, std::min<std::size_t>(data->cbData, sizeof header));
  // The text comes from another process and may fill the field, so it is ended here before it is
  // read as a string.
  header.message[sizeof header.message - 1] = '\0';
  m_nResult = header.result;
  m_strMessage = header.message;
  // Clearing the flag makes a second reply to the same request drop out above.
  m_bWaiting = false;
  // Comes last: the event ends the wait, and RequestDownload then reads the result stored above.
  SetEvent(m_hReplyEvent);
}

LRESULT CFormDownloadDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // Other WM_COPYDATA messages go to the base class. A reply gets TRUE even when OnReply drops
    // it.
    if (data && data->dwData == COPYDATA_CHANNEL_REPLY) {
      OnReply(data);
      return TRUE;
    }
  }
  return CComDialogBase::WindowProc(message, wParam, lParam);
}
